// The expression tree: its shape check, its local evaluation beside the
// evaluator library the model uses, and its postfix texts.
#include "ExpressionNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BinaryOperator.h"
#include "CalculatorEvaluation.h"
#include "FunctionOperator.h"
#include "Operand.h"
#include "UnaryOperator.h"
#include "support/CalculatorTestSupport.h"

namespace {

using calculate::Decimal;

// An expression that counts how often it is asked about itself.
class CountingExpression final : public Expression {
  public:
    // Validity and value are set apart, so an expression can be invalid and still have a value;
    // that lets a test see which of the two a node asked for.
    CountingExpression(bool valid, std::optional<Decimal> value) : valid_(valid), value_(value) {}

    std::optional<Decimal> evaluate() const override {
        ++evaluations;
        return value_;
    }
    bool isValidExpression() const override {
        ++checks;
        return valid_;
    }
    std::string description() const override { return "counted"; }

    // Mutable because the counted methods are const, and public so that a test can read them
    // directly.
    mutable int checks = 0;
    mutable int evaluations = 0;

  private:
    bool valid_;
    std::optional<Decimal> value_;
};

// The text is not checked here: "abc" also makes an operand, one that reports itself invalid.
std::shared_ptr<const Expression> number(const char* text) {
    return std::make_shared<Operand>(text);
}

// Op is deduced from the argument, so callers must pass an operator object. A bare enumerator such
// as B::Add would make Op the enumeration type, and the node would be handed a pointer to that;
// hence the B(...) and F(...) wrappers in the tests.
template <class Op>
std::shared_ptr<const Expression> node(Op op, ExpressionList operands) {
    return std::make_shared<ExpressionNode>(std::make_shared<Op>(op), std::move(operands));
}

TEST(ExpressionNode, ShapeCheckCountsOperandsAndStopsAtTheFirstInvalidOne) {
    auto invalid = std::make_shared<CountingExpression>(false, Decimal(1.0));
    auto valid = std::make_shared<CountingExpression>(true, Decimal(1.0));
    // The invalid operand comes first, so the check ends there and the valid one is never asked.
    EXPECT_FALSE(node(BinaryOperator(BinaryOperator::Add), {invalid, valid})->isValidExpression());
    EXPECT_EQ(invalid->checks, 1);
    EXPECT_EQ(valid->checks, 0);
    // In the other order both are asked. The counters carry over from the check above, so the
    // invalid operand now stands at 2.
    EXPECT_FALSE(node(BinaryOperator(BinaryOperator::Add), {valid, invalid})->isValidExpression());
    EXPECT_EQ(valid->checks, 1);
    EXPECT_EQ(invalid->checks, 2);

    UnaryOperator negative = UnaryOperator::Negative;
    EXPECT_TRUE(node(negative, {number("5")})->isValidExpression());
    // The count must match exactly: one operand too many fails here just as one too few does
    // below, although every operand is valid.
    EXPECT_FALSE(node(negative, {number("5"), number("6")})->isValidExpression());
    EXPECT_FALSE(
        node(BinaryOperator(BinaryOperator::Multiply), {number("5")})->isValidExpression());
    // Validity reaches through nested nodes to their operands.
    auto nested =
        node(BinaryOperator(BinaryOperator::Add), {number("1"), node(negative, {number("abc")})});
    EXPECT_FALSE(nested->isValidExpression());
    // The same function with a single operand is not tried here; Power takes two, and "pi" counts
    // as a valid operand text.
    EXPECT_TRUE(node(FunctionOperator(FunctionOperator::Power), {number("2"), number("pi")})
                    ->isValidExpression());
}

// Adds nothing to the base fixture; it only gives the suite a name of its own.
class ExpressionTreeEvaluation : public calculator_testing::CalculatorTest {};

// Each node beside the text the model would send the evaluator for the same
// calculation: the tree's double functions and decimal arithmetic agree with
// it at double precision.
TEST_F(ExpressionTreeEvaluation, AgreesWithTheModelsEvaluatorAtDoublePrecision) {
    using B = BinaryOperator;
    using F = FunctionOperator;
    struct Row {
        std::shared_ptr<const Expression> tree;
        // Holds the text that the evaluator returned for the calculation, not the expression sent
        // to it; the loop below parses it as a number.
        std::string expression;
    };
    // The same two operand texts go to the tree and to the evaluator, so a row cannot compare
    // different inputs.
    auto binary = [](B::Value op, const char* left, const char* right) {
        return Row{node(B(op), {number(left), number(right)}),
                   calculatorEvaluateOperator(B(op), left, right)};
    };
    // The evaluator's text is passed separately because the two sides may spell a function
    // differently: the base-10 and base-2 logarithms are written there as quotients, and
    // log(8)/log(2) is 3 whichever base log itself has.
    auto function = [](F::Value op, const char* x, std::string text) {
        return Row{node(F(op), {number(x)}), calculatorEvaluateExpression(text)};
    };
    // The forms differ in places. The tree's Root takes one operand and means the square root,
    // while the evaluator's operator is given the degree 2. Percentage matches a division by 100,
    // so 5 gives 0.05. A fractional exponent appears only with the Power function; the binary
    // Power rows keep to whole ones. The evaluator is already called while this array is being
    // filled, before the loop starts.
    const Row rows[] = {
        binary(B::Add, "2", "3.5"),
        binary(B::Subtract, "10", "0.1"),
        binary(B::Multiply, "1.5", "-4"),
        binary(B::Divide, "1", "3"),
        binary(B::Power, "2", "10"),
        binary(B::Power, "-1.5", "3"),
        {node(F(F::Power), {number("2"), number("0.5")}),
         calculatorEvaluateExpression("pow(2,0.5)")},
        {node(F(F::Root), {number("9")}), calculatorEvaluateOperator(B(B::Root), "9", "2")},
        {node(F(F::Root), {number("2")}), calculatorEvaluateOperator(B(B::Root), "2", "2")},
        function(F::LogNatural, "10", "ln(10)"),
        function(F::LogBase10, "1000", "log(1000)/log(10)"),
        function(F::LogBase2, "8", "log(8)/log(2)"),
        function(F::Sin, "0.5", "sin(0.5)"),
        function(F::Cos, "2", "cos(2)"),
        function(F::Tan, "1", "tan(1)"),
        function(F::InvSin, "0.5", "asin(0.5)"),
        function(F::InvCos, "0.25", "acos(0.25)"),
        function(F::InvTan, "3", "atan(3)"),
        function(F::Sinh, "1", "sinh(1)"),
        function(F::Cosh, "1", "cosh(1)"),
        function(F::Tanh, "0.5", "tanh(0.5)"),
        function(F::InvSinh, "2", "asinh(2)"),
        function(F::InvCosh, "2", "acosh(2)"),
        function(F::InvTanh, "0.5", "atanh(0.5)"),
        {node(UnaryOperator(UnaryOperator::Negative), {number("5")}),
         calculatorEvaluateExpression("-5")},
        {node(UnaryOperator(UnaryOperator::Percentage), {number("5")}),
         calculatorEvaluateOperator(B(B::Divide), "5", "100")},
        {node(B(B::Add), {number("2"), node(B(B::Multiply), {number("3"), number("4")})}),
         calculatorEvaluateExpression("2+3*4")},
        {node(F(F::Sin), {node(B(B::Divide), {number("pi"), number("6")})}),
         calculatorEvaluateExpression("sin(3.141592653589793/6)")},
    };
    for (const Row& row : rows) {
        // Names the failing row by its postfix text.
        SCOPED_TRACE(row.tree->description());
        auto value = row.tree->evaluate();
        // Stops before the empty optional would be dereferenced. A fatal failure leaves the whole
        // test, so the rows after it are not run.
        ASSERT_TRUE(value);
        double expected = Decimal::fromString(row.expression).doubleValue();
        // NaN equals nothing, itself included, so an unusable evaluator result is reported here
        // with its text rather than as a mismatch of the tree.
        ASSERT_FALSE(std::isnan(expected)) << row.expression;
        // Allows a difference of up to four units in the last place, since the two sides may round
        // differently on the way.
        EXPECT_DOUBLE_EQ(value->doubleValue(), expected) << row.expression;
    }
}

TEST(ExpressionNode, GivesNoValueForAWrongShapeOrAnOperandWithoutOne) {
    using B = BinaryOperator;
    // Operators only the evaluator library writes have no local value.
    for (B::Value op : {B::ReversePower, B::Root, B::Exponent, B::Logarithm})
        EXPECT_FALSE(node(B(op), {number("8"), number("2")})->evaluate()) << B(op).rawValue();
    // evaluate() refuses a wrong operand count by itself; no call to isValidExpression() comes
    // first.
    EXPECT_FALSE(
        node(UnaryOperator(UnaryOperator::Negative), {number("5"), number("6")})->evaluate());
    // A well-formed node without a value, used below to show that its absence passes up to the
    // parent: 1 plus nothing is nothing, not 1.
    auto noValue = node(B(B::Root), {number("8"), number("3")});
    EXPECT_FALSE(node(B(B::Add), {number("1"), noValue})->evaluate());

    // The values are read in order and the first without one ends the walk.
    auto after = std::make_shared<CountingExpression>(true, Decimal(1.0));
    EXPECT_FALSE(evaluateExpressions({number("1"), noValue, after}));
    // The counter shows that the third expression was never evaluated, which the empty result
    // alone would not tell.
    EXPECT_EQ(after->evaluations, 0);
    // With the gap removed, the same counting expression is reached and contributes the second
    // value.
    auto values = evaluateExpressions({number("1"), after});
    ASSERT_TRUE(values);
    EXPECT_EQ(values->size(), 2u);

    // Decimal division by zero raises nothing: the value is not a number.
    auto quotient = node(B(B::Divide), {number("1"), number("0")})->evaluate();
    // Two kinds of failure are kept apart: an empty optional means there was nothing to compute,
    // while a present value may itself be NaN. A caller has to check both.
    ASSERT_TRUE(quotient);
    EXPECT_TRUE(quotient->isNaN());
    // The text form carries no padding: the root of 9 is "3", with no decimal point or zeros.
    EXPECT_EQ(node(FunctionOperator(FunctionOperator::Root), {number("9")})->evaluate()->text(),
              "3");
    EXPECT_EQ(node(UnaryOperator(UnaryOperator::Negative), {number("5")})->evaluate()->text(),
              "-5");
    // Power takes the whole part of its exponent.
    EXPECT_EQ(node(B(B::Power), {number("2"), number("3.9")})->evaluate()->text(), "8");
}

TEST(ExpressionNode, PostfixTexts) {
    using B = BinaryOperator;
    using F = FunctionOperator;
    // Operands are written in order and their operator after them. The sum writes 2, then its
    // right operand as "3 4 *", then "+", so the nesting needs no parentheses.
    auto sum = node(B(B::Add), {number("2"), node(B(B::Multiply), {number("3"), number("4")})});
    EXPECT_EQ(postfixNotationStringForExpression(*sum), "2 3 4 * +");
    EXPECT_EQ(sum->description(), "2 3 4 * +");
    // Negation has a word of its own, because "-" already stands for subtraction and a postfix
    // reader could not tell how many operands to take.
    EXPECT_EQ(node(UnaryOperator(UnaryOperator::Negative), {number("5")})->description(), "5 neg");
    EXPECT_EQ(node(UnaryOperator(UnaryOperator::Percentage), {number("5")})->description(), "5 %");
    // The minus in "-2" belongs to the operand's text; the separate "-" after it is the
    // subtraction.
    EXPECT_EQ(node(F(F::Sin), {node(B(B::Subtract), {number("1.5"), number("-2")})})->description(),
              "1.5 -2 - sin");
    EXPECT_EQ(node(F(F::Power), {number("2"), number("pi")})->description(), "2 pi pow");
    // An operand is its own postfix text and keeps the digits it was given, trailing zero
    // included.
    EXPECT_EQ(postfixNotationStringForExpression(Operand("12.50")), "12.50");

    EXPECT_EQ(operatorPostfixStringValue(UnaryOperator(UnaryOperator::Negative)), "neg");
    EXPECT_EQ(operatorPostfixStringValue(B(B::Subtract)), "-");
    // The escape is the subscript two, a single character and not the digit 2.
    EXPECT_EQ(operatorPostfixStringValue(F(F::LogBase2)), "log\u2082");
    // Exponent has a postfix text although a node with it gives no local value.
    EXPECT_EQ(operatorPostfixStringValue(B(B::Exponent)), "EE");
}

}  // namespace
