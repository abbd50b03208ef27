#pragma once
// A one-operand operator written before or after its operand: the sign
// change and the percentage. Its token kind is Operand, as the calculator's
// token references record it. A value.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Operator.h"

class UnaryOperator final : public Operator {
  public:
    enum Value : int { Negative, Percentage };

    UnaryOperator(Value value) : value_(value) {}
    // "-" or "%"; anything else none.
    static std::optional<UnaryOperator> fromRawValue(std::string_view text);
    static const std::vector<UnaryOperator>& allValues();

    Value value() const { return value_; }
    std::string rawValue() const { return value_ == Negative ? "-" : "%"; }

    bool operator==(const UnaryOperator& other) const { return value_ == other.value_; }

    // Token:
    TokenType tokenType() const override { return TokenType::Operand; }
    std::string stringValue() const override { return rawValue(); }
    bool isEqualToToken(const Token* other) const override { return isSameToken(*this, other); }

    // Operator:
    Associativity associativity() const override { return Associativity::Left; }
    Arity arity() const override { return Arity::Unary; }
    NotationStyle notationStyle() const override {
        return value_ == Negative ? NotationStyle::Prefix : NotationStyle::Postfix;
    }
    int64_t precedence() const override { return 4; }
    std::string formatString() const override { return {}; }

  private:
    Value value_;
};

template <>
struct std::hash<UnaryOperator> {
    size_t operator()(const UnaryOperator& op) const noexcept {
        return static_cast<size_t>(op.value());
    }
};
