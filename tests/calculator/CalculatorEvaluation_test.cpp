// Expression texts of binary operations, the odd-root sign rule, the root
// snap check and the failure answers of the evaluator link.
#include "CalculatorEvaluation.h"

#include <gtest/gtest.h>

#include <vector>

#include "BinaryOperator.h"
#include "UnaryOperator.h"
#include "support/CalculatorTestSupport.h"

namespace {

// Compares the text sent to the evaluator for an operation with the answer that comes back. The
// fixture's expressions record holds the sent texts in call order, so a test can check both the
// request and its result. The record grows during a test, so it is cleared wherever a later check
// counts from the start.
class CalculatorEvaluationTest : public calculator_testing::CalculatorTest {};

// Operands are texts because their spelling matters: "3" and "3.0" are the same number but lead to
// different root texts.
struct Row {
    BinaryOperator::Value op;
    const char* left;
    const char* right;
    const char* text;
    const char* answer;
};

// A negative radicand has its minus moved in front of pow only when the whole degree text is an
// odd integer, sign and leading zero allowed. So -8 root -3 sends -pow(8,(1.0/-3)) and gives -0.5,
// while degree 3.0 leaves pow(-8,...) and gives NaN.
TEST_F(CalculatorEvaluationTest,
       BinaryOperatorsWriteTheirTextsAndTheOddRootRuleReadsTheWholeOperand) {
    const Row rows[] = {
        {BinaryOperator::Add, "12", "3.5", "(12)+(3.5)", "15.5"},
        {BinaryOperator::Subtract, "12", "-3.5", "(12)-(-3.5)", "15.5"},
        {BinaryOperator::Multiply, "1e40", "10", "(1e40)*(10)", "1e41"},
        {BinaryOperator::Divide, "1", "0", "(1)/(0)", "NaN"},
        {BinaryOperator::Power, "2", "10", "pow(2, 10)", "1024"},
        {BinaryOperator::ReversePower, "2", "3", "pow(3,2)", "9"},
        {BinaryOperator::Exponent, "1.5", "3", "pow(10,3)*(1.5)", "1500"},
        {BinaryOperator::Logarithm, "8", "2", "log(8)/log(2)", "3"},
        {BinaryOperator::Root, "27", "3", "pow(27,(1.0/3))", "3"},
        {BinaryOperator::Root, "-27", "3", "-pow(27,(1.0/3))", "-3"},
        {BinaryOperator::Root, "-8", "3", "-pow(8,(1.0/3))", "-2"},
        {BinaryOperator::Root, "-8", "-3", "-pow(8,(1.0/-3))", "-0.5"},
        {BinaryOperator::Root, "-32", "05", "-pow(32,(1.0/05))", "-2"},
        {BinaryOperator::Root, "-16", "2", "pow(-16,(1.0/2))", "NaN"},
        {BinaryOperator::Root, "-8", "3.0", "pow(-8,(1.0/3.0))", "NaN"},
        // An answer in exponent form is not an odd integer: "1e40" is even.
        {BinaryOperator::Root, "-8", "1e40", "pow(-8,(1.0/1e40))", "NaN"},
        {BinaryOperator::Root, "-8", "3e0", "pow(-8,(1.0/3e0))", "NaN"},
        {BinaryOperator::Root, "-8", "NaN", "pow(-8,(1.0/NaN))", "NaN"},
        {BinaryOperator::Root, "-8", "-", "pow(-8,(1.0/-))", "NaN"},
        {BinaryOperator::Root, "2", "2", "pow(2,(1.0/2))", "1.414213562373095048801688724209698"},
    };
    for (const auto& row : rows) {
        expressions.clear();
        std::string answer =
            calculatorEvaluateOperator(BinaryOperator(row.op), row.left, row.right);
        // front() on an empty vector is undefined, so the test must stop here when nothing was
        // sent.
        ASSERT_FALSE(expressions.empty()) << row.text;
        // Only the first text is compared, because a root that lands close to an integer may send
        // a second pow as its check.
        EXPECT_EQ(expressions.front(), row.text);
        EXPECT_EQ(answer, row.answer) << row.text;
    }
}

TEST_F(CalculatorEvaluationTest, ANearlyIntegralRootIsCheckedByItsPowerAndKeptWhenTheCheckFails) {
    // The cube root of 27.0000000001 lies within 1e-10 of 3, but 3^3 is 27, not the operand.
    std::string answer =
        calculatorEvaluateOperator(BinaryOperator(BinaryOperator::Root), "27.0000000001", "3");
    EXPECT_EQ(expressions, (std::vector<std::string>{"pow(27.0000000001,(1.0/3))", "pow(3,3)"}));
    // 1e-10/27 is about 3.7e-12, so the twelfth decimal is the first nonzero one and 14 characters
    // just reach it. An answer snapped to 3 would fail.
    EXPECT_EQ(answer.substr(0, 14), "3.000000000003");  // 3 + 1e-10/27

    // An answer without "." is never checked; nor is an answer far from an integer.
    expressions.clear();
    calculatorEvaluateOperator(BinaryOperator(BinaryOperator::Root), "27", "3");
    calculatorEvaluateOperator(BinaryOperator(BinaryOperator::Root), "2", "2");
    // Two calls, two texts: a power check on either root would add a third.
    EXPECT_EQ(expressions.size(), 2u);
}

TEST_F(CalculatorEvaluationTest, FailuresAndTextsThatAreNotAscii) {
    EXPECT_EQ(calculatorEvaluateExpression(std::nullopt), "Error");
    // A missing text is answered without reaching the evaluator, hence "Error" here and "NaN" for
    // texts that were tried.
    EXPECT_TRUE(expressions.empty());
    // The bytes are the UTF-8 minus sign U+2212. The literal is split because a hex escape would
    // otherwise take in the following digit 1.
    EXPECT_EQ(calculatorEvaluateExpression("(1)+(\xe2\x88\x92"
                                           "1)"),
              "NaN");
    EXPECT_EQ(calculatorEvaluateExpression("NaN"), "NaN");
    EXPECT_EQ(calculatorEvaluateExpression(""), "NaN");
    // Deep nesting, and below it a huge factorial and a huge power, must come back as NaN instead
    // of exhausting the stack or running on.
    EXPECT_EQ(calculatorEvaluateExpression(std::string(5000, '(')), "NaN");
    EXPECT_EQ(calculatorEvaluateExpression("999999999!"), "NaN");
    EXPECT_EQ(calculatorEvaluateExpression("pow(10,1e9)"), "NaN");
    // Operators without a format string write nothing, which fails.
    expressions.clear();
    EXPECT_EQ(calculatorEvaluateOperator(UnaryOperator(UnaryOperator::Negative), "5", "3"), "NaN");
    EXPECT_EQ(expressions, std::vector<std::string>{""});
}

}  // namespace
