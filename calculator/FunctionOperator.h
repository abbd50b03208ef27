#pragma once
// A function written before its argument: pow, sqrt, the logarithms and the
// circular and hyperbolic functions with their inverses. A value.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Operator.h"

class FunctionOperator final : public Operator {
  public:
    enum Value : int {
        Power,
        Root,
        LogNatural,
        LogBase10,
        LogBase2,
        Sin,
        Cos,
        Tan,
        InvSin,
        InvCos,
        InvTan,
        Sinh,
        Cosh,
        Tanh,
        InvSinh,
        InvCosh,
        InvTanh,
    };

    FunctionOperator(Value value) : value_(value) {}
    // "pow", "sqrt", "ln", "log", "log₂", "sin" … "atanh"; anything else none.
    static std::optional<FunctionOperator> fromRawValue(std::string_view text);
    // All 17, in declaration order.
    static const std::vector<FunctionOperator>& allValues();

    Value value() const { return value_; }
    std::string rawValue() const;

    bool operator==(const FunctionOperator& other) const { return value_ == other.value_; }

    // Token:
    TokenType tokenType() const override { return TokenType::Operator; }
    std::string stringValue() const override { return rawValue(); }
    bool isEqualToToken(const Token* other) const override { return isSameToken(*this, other); }

    // Operator:
    Associativity associativity() const override { return Associativity::None; }
    Arity arity() const override { return value_ == Power ? Arity::Binary : Arity::Unary; }
    NotationStyle notationStyle() const override { return NotationStyle::Prefix; }
    int64_t precedence() const override { return 10; }
    std::string formatString() const override { return {}; }

  private:
    Value value_;
};

template <>
struct std::hash<FunctionOperator> {
    size_t operator()(const FunctionOperator& op) const noexcept {
        return static_cast<size_t>(op.value());
    }
};
