#pragma once
// One pending operation of the calculator model: the left operand's text, the
// binary operator and the precedence it was pushed with, raised by one band
// for every parenthesis open at the time. A value kept on the model's stacks.

#include <cstdint>
#include <memory>
#include <string>

#include "Operator.h"

// The lowest precedence of a binary operator (+ and -).
inline constexpr uint64_t kMinimumPrecedence = 1;
// The highest precedence of a binary operator, and the step of one level of parentheses.
inline constexpr uint64_t kMaximumPrecedence = 3;

class CalculatorStackItem {
  public:
    // precedence = the operator's precedence + kMaximumPrecedence x openParentheses.
    CalculatorStackItem(std::string operand,
                        std::shared_ptr<const Operator> op,
                        uint64_t openParentheses);

    const std::string& operand() const { return operand_; }
    const std::shared_ptr<const Operator>& op() const { return op_; }
    uint64_t precedence() const { return precedence_; }

  private:
    std::string operand_;
    std::shared_ptr<const Operator> op_;
    uint64_t precedence_;
};
