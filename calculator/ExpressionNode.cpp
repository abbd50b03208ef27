/*
 * Evaluates expression trees from the leaves up and writes them in postfix order. A node hands its
 * operator and operands to evaluateOperator, which checks the count, has evaluateExpressions
 * evaluate each operand, recursing through nested nodes, and then picks the arithmetic by the
 * operator's class. Functions and unary operators go through double, while binary operators work
 * on decimals. A missing value anywhere below makes the whole result none.
 */
#include "ExpressionNode.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "BinaryOperator.h"
#include "DecimalArithmetic.h"
#include "FunctionOperator.h"
#include "UnaryOperator.h"

namespace {

using calculate::Decimal;

// Indexes the values unchecked, relying on evaluateOperator having matched their count to the
// arity; Power reads a second one. Angles are in radians. Arguments outside a function's domain do
// not give none: the logarithm of -1 is a NaN that goes on into the Decimal.
std::optional<Decimal> evaluateFunction(FunctionOperator::Value function,
                                        const std::vector<Decimal>& values) {
    double x = values[0].doubleValue();
    // A function added to the enumeration needs its own case below, or this 0 becomes its result.
    double result = 0;
    switch (function) {
        case FunctionOperator::Power:
            result = std::pow(x, values[1].doubleValue());
            break;
        case FunctionOperator::Root:
            result = std::sqrt(x);
            break;
        case FunctionOperator::LogNatural:
            result = std::log(x);
            break;
        case FunctionOperator::LogBase10:
            result = std::log10(x);
            break;
        case FunctionOperator::LogBase2:
            result = std::log2(x);
            break;
        case FunctionOperator::Sin:
            result = std::sin(x);
            break;
        case FunctionOperator::Cos:
            result = std::cos(x);
            break;
        case FunctionOperator::Tan:
            result = std::tan(x);
            break;
        case FunctionOperator::InvSin:
            result = std::asin(x);
            break;
        case FunctionOperator::InvCos:
            result = std::acos(x);
            break;
        case FunctionOperator::InvTan:
            result = std::atan(x);
            break;
        case FunctionOperator::Sinh:
            result = std::sinh(x);
            break;
        case FunctionOperator::Cosh:
            result = std::cosh(x);
            break;
        case FunctionOperator::Tanh:
            result = std::tanh(x);
            break;
        case FunctionOperator::InvSinh:
            result = std::asinh(x);
            break;
        case FunctionOperator::InvCosh:
            result = std::acosh(x);
            break;
        case FunctionOperator::InvTanh:
            result = std::atanh(x);
            break;
    }
    return Decimal(result);
}

// Needs two values, which the arity check in evaluateOperator has to ensure.
std::optional<Decimal> evaluateBinary(BinaryOperator::Value op,
                                      const std::vector<Decimal>& values) {
    const Decimal& left = values[0];
    const Decimal& right = values[1];
    switch (op) {
        case BinaryOperator::Add:
            return no_exception_decimal::adding(left, right);
        case BinaryOperator::Subtract:
            return no_exception_decimal::subtracting(left, right);
        case BinaryOperator::Multiply:
            return no_exception_decimal::multiplying(left, right);
        case BinaryOperator::Divide:
            return no_exception_decimal::dividing(left, right);
        case BinaryOperator::Power: {
            // The whole part of the exponent, saturated to the integer range.
            double power = std::trunc(right.doubleValue());
            // Must come before the clamp, which lets a NaN through; converting a NaN to an integer
            // is undefined.
            if (std::isnan(power))
                return Decimal::notANumber();
            // Converting a double outside the int64_t range is undefined too, and ±9.2e18 lies
            // just inside it. An exponent of 2.9 arrives here as 2, and -2.9 as -2.
            auto whole = static_cast<int64_t>(std::clamp(power, -9.2e18, 9.2e18));
            return no_exception_decimal::raisingToPower(left, whole);
        }
        case BinaryOperator::ReversePower:
        case BinaryOperator::Root:
        case BinaryOperator::Exponent:
        case BinaryOperator::Logarithm:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

// Takes any number of operands without checking; a mismatch shows up later, as false from
// isValidExpression or none from evaluate. The operator must not be null, since both dereference
// it.
ExpressionNode::ExpressionNode(std::shared_ptr<const Operator> op, ExpressionList operands)
    : op_(std::move(op)), operands_(std::move(operands)) {}

std::optional<Decimal> ExpressionNode::evaluate() const {
    return evaluateOperator(*op_, operands_);
}

bool ExpressionNode::isValidExpression() const {
    if (operands_.size() != static_cast<size_t>(op_->arity()))
        return false;
    return std::all_of(operands_.begin(), operands_.end(),
                       [](const auto& operand) { return operand->isValidExpression(); });
}

std::string ExpressionNode::description() const {
    return postfixNotationStringForExpression(*this);
}

// An empty list gives an empty vector, which is distinct from none.
std::optional<std::vector<Decimal>> evaluateExpressions(const ExpressionList& expressions) {
    std::vector<Decimal> values;
    values.reserve(expressions.size());
    for (const auto& expression : expressions) {
        auto value = expression->evaluate();
        if (!value)
            return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

std::optional<Decimal> evaluateOperator(const Operator& op, const ExpressionList& operands) {
    // Comes before any operand is evaluated, and guards the unchecked indexing in the branches
    // below.
    if (operands.size() != static_cast<size_t>(op.arity()))
        return std::nullopt;
    auto values = evaluateExpressions(operands);
    if (!values)
        return std::nullopt;
    if (auto* function = dynamic_cast<const FunctionOperator*>(&op))
        return evaluateFunction(function->value(), *values);
    if (auto* unary = dynamic_cast<const UnaryOperator*>(&op)) {
        double x = (*values)[0].doubleValue();
        // Percentage turns 50 into 0.5; any other unary operator negates. Both pass through
        // double, so digits beyond its precision are lost.
        return Decimal(unary->value() == UnaryOperator::Percentage ? x / 100 : -x);
    }
    if (auto* binary = dynamic_cast<const BinaryOperator*>(&op))
        return evaluateBinary(binary->value(), *values);
    // An operator of none of these three classes has no local evaluation.
    return std::nullopt;
}

// Recurses through nodes only; anything else supplies its own description. That split ends the
// recursion, because a node's description calls back into this function.
std::string postfixNotationStringForExpression(const Expression& expression) {
    auto* node = dynamic_cast<const ExpressionNode*>(&expression);
    if (!node)
        return expression.description();  // an operand's text
    std::string text;
    for (const auto& operand : node->operands()) {
        text += postfixNotationStringForExpression(*operand);
        // Each operand brings its own trailing space, so the operator is appended directly. For 2
        // + 3 × 4 the pieces are "2 ", then "3 4 * ", then "+".
        text += ' ';
    }
    return text + operatorPostfixStringValue(*node->op());
}

// Postfix has no brackets, so a sign shared with subtraction would not show how many operands it
// takes.
std::string operatorPostfixStringValue(const Operator& op) {
    auto* unary = dynamic_cast<const UnaryOperator*>(&op);
    if (unary && unary->value() == UnaryOperator::Negative)
        return "neg";
    return op.stringValue();
}
