/*
 * Folds operator strength and parenthesis depth into one stored number.
 */
#include "CalculatorStackItem.h"

#include <limits>
#include <utility>

#include "base/Assert.h"

CalculatorStackItem::CalculatorStackItem(std::string operand,
                                         std::shared_ptr<const Operator> op,
                                         uint64_t openParentheses)
    : operand_(std::move(operand)), op_(std::move(op)) {
    BASE_ASSERT(op_ != nullptr);
    BASE_ASSERT(op_->precedence() >= 0);
    constexpr uint64_t kLimit = std::numeric_limits<uint64_t>::max();
    // Arranged as a division so that the check itself cannot wrap.
    BASE_ASSERT(openParentheses <=
                (kLimit - static_cast<uint64_t>(op_->precedence())) / kMaximumPrecedence);
    // A + inside one parenthesis gets 1 + 3 = 4, above the 3 of the strongest operator outside it.
    precedence_ = static_cast<uint64_t>(op_->precedence()) + kMaximumPrecedence * openParentheses;
}
