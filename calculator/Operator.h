#pragma once
// An operator token: what the model's precedence machinery and the writer of
// evaluator texts need to know about it. Implemented by BinaryOperator,
// UnaryOperator and FunctionOperator.

#include <cstdint>
#include <optional>
#include <string>

#include "Token.h"

enum class Associativity { None, Left, Right };

// The number of operands.
enum class Arity : int { Unary = 1, Binary = 2 };
// 1 and 2 give their arity; anything else none.
std::optional<Arity> arityFromRawValue(int64_t rawValue);

enum class NotationStyle { Prefix, Infix, Postfix };

class Operator : public Token {
  public:
    virtual Associativity associativity() const = 0;
    virtual Arity arity() const = 0;
    virtual NotationStyle notationStyle() const = 0;
    // A larger value binds tighter.
    virtual int64_t precedence() const = 0;
    // For binary operators the evaluator text with "%@" (or "%1$@", "%2$@")
    // for the left and right operands; empty for the others.
    virtual std::string formatString() const = 0;
};
