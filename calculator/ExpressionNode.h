#pragma once
// A node of an expression tree: an operator over its operand expressions
// (operands or further nodes). It checks its own shape, evaluates itself
// locally (double-precision functions, decimal arithmetic that raises no
// error) and writes itself in postfix notation. Not the app's way of
// calculating: the model's operator stack and the evaluator library do that.
// A value; its operator and operands are shared and never change.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Expression.h"
#include "Operator.h"
#include "calculate/Decimal.h"

using ExpressionList = std::vector<std::shared_ptr<const Expression>>;

class ExpressionNode final : public Expression {
  public:
    ExpressionNode(std::shared_ptr<const Operator> op, ExpressionList operands);

    const std::shared_ptr<const Operator>& op() const { return op_; }
    const ExpressionList& operands() const { return operands_; }

    // Expression:
    std::optional<calculate::Decimal> evaluate() const override;
    // As many operands as the operator's arity, each valid; the check stops
    // at the first invalid operand.
    bool isValidExpression() const override;
    // The postfix text.
    std::string description() const override;

  private:
    std::shared_ptr<const Operator> op_;
    ExpressionList operands_;
};

// The values of the expressions in order, or none as soon as one has none.
std::optional<std::vector<calculate::Decimal>> evaluateExpressions(
    const ExpressionList& expressions);

// The operator applied to the operands' values: none for a count of operands
// other than the arity, an operand without a value, and the binary operators
// that only the evaluator library writes (ReversePower, Root, Exponent,
// Logarithm).
std::optional<calculate::Decimal> evaluateOperator(const Operator& op,
                                                   const ExpressionList& operands);

// The operands' postfix texts in order, then the operator's, joined with
// spaces: "2 3 4 * +". An operand writes its text.
std::string postfixNotationStringForExpression(const Expression& expression);

// "neg" for UnaryOperator::Negative, else the operator's text.
std::string operatorPostfixStringValue(const Operator& op);
