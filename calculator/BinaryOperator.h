#pragma once
// An infix operator with two operands (+, -, *, /, powers, roots, EE, log
// base y), with its precedence and the format of its evaluator text. A value.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Operator.h"

class BinaryOperator final : public Operator {
  public:
    enum Value : int {
        Add,
        Subtract,
        Multiply,
        Divide,
        Power,
        ReversePower,
        Root,
        Exponent,
        Logarithm
    };

    BinaryOperator(Value value) : value_(value) {}
    // "+", "-", "*", "/", "^", "r^", "root", "EE", "logy"; anything else none.
    static std::optional<BinaryOperator> fromRawValue(std::string_view text);
    // Add, Subtract, Multiply, Divide, Power, Root, Exponent.
    static const std::vector<BinaryOperator>& allValues();

    Value value() const { return value_; }
    std::string rawValue() const;

    bool operator==(const BinaryOperator& other) const { return value_ == other.value_; }

    // Token:
    TokenType tokenType() const override { return TokenType::Operator; }
    std::string stringValue() const override { return rawValue(); }
    bool isEqualToToken(const Token* other) const override { return isSameToken(*this, other); }

    // Operator:
    Associativity associativity() const override;
    Arity arity() const override { return Arity::Binary; }
    NotationStyle notationStyle() const override { return NotationStyle::Infix; }
    int64_t precedence() const override;
    std::string formatString() const override;

  private:
    Value value_;
};

template <>
struct std::hash<BinaryOperator> {
    size_t operator()(const BinaryOperator& op) const noexcept {
        return static_cast<size_t>(op.value());
    }
};
