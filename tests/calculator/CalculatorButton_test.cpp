// Key identities: raw values, identifier texts, partners and typed characters.
#include "CalculatorButton.h"

#include <gtest/gtest.h>

#include "BinaryOperator.h"
#include "FunctionOperator.h"
#include "Operator.h"
#include "UnaryOperator.h"

namespace {

using B = CalculatorButton;

// Pins down the fixed tables behind CalculatorButton: raw number to key and back, key to texts,
// key to partner keys, typed character to key, and key to operator token. The class wraps the
// enumeration B::Value, so an enumerator is wrapped as B(...) before a method is called on it,
// while a comparison takes it bare. A lookup without an answer gives an empty optional, or null
// from operatorValue, and callers have to check for that.
TEST(CalculatorButton, RawValuesAreFixed) {
    for (int raw = 0; raw < B::kCount; ++raw) {
        auto button = B::fromRawValue(raw);
        ASSERT_TRUE(button) << raw;
        EXPECT_EQ(button->rawValue(), raw);
    }
    // 63 is the last raw value, so 64 is the first number past the end; neither it nor a negative
    // number may yield a key.
    EXPECT_FALSE(B::fromRawValue(64));
    EXPECT_FALSE(B::fromRawValue(-1));
    // The loop above would still pass if the enumerators changed places. These anchors near the
    // start, later on and at the end catch a key that was inserted or moved before them.
    EXPECT_EQ(B(B::Digit0).rawValue(), 11);
    EXPECT_EQ(B(B::Random).rawValue(), 50);
    EXPECT_EQ(B(B::InverseHyperbolicTangent).rawValue(), 63);
}

TEST(CalculatorButton, IdentifierTextsAndTitles) {
    EXPECT_FALSE(B(B::None).stringValue());
    EXPECT_FALSE(B(B::Delete).stringValue());
    // Having an identifier is decided key by key: the cube root has none, although the square root
    // below does.
    EXPECT_FALSE(B(B::CubeRoot).stringValue());
    EXPECT_EQ(B(B::SquareRoot).stringValue(), "sqrt");
    EXPECT_EQ(B(B::Digit7).stringValue(), "7");
    EXPECT_EQ(B(B::InverseHyperbolicCosine).stringValue(), "acosh");
    EXPECT_EQ(B(B::Invert).stringValue(), "+-");
    EXPECT_FALSE(B(B::None).title());
    // Titles are for the screen and differ from identifiers: this one has the true minus sign
    // U+2212 where the identifier is plain "+-", and the reciprocal uses the fraction slash
    // U+2044. Comparing with ASCII look-alikes fails.
    EXPECT_EQ(B(B::Invert).title(), "+/\u2212");
    EXPECT_EQ(B(B::Reciprocal).title(), "1\u2044x");
    EXPECT_EQ(B(B::InverseSine).title(), "sin-1");
    EXPECT_EQ(B(B::LogarithmBase10).title(), "log10");
}

TEST(CalculatorButton, PartnersAreSymmetricAndTogglesAreNotShifts) {
    // Applying either partner twice must lead back to the start. A key without a partner returns
    // itself, as Add does below, so callers need no special case.
    for (int raw = 0; raw < B::kCount; ++raw) {
        B button = *B::fromRawValue(raw);
        EXPECT_EQ(button.alternateButton().alternateButton(), button) << raw;
        EXPECT_EQ(button.shiftedButton().shiftedButton(), button) << raw;
    }
    // The two relations are separate: Clear and Decimal stay as they are under shift but swap with
    // AllClear and Comma as alternates.
    EXPECT_EQ(B(B::Clear).shiftedButton(), B::Clear);
    EXPECT_EQ(B(B::Clear).alternateButton(), B::AllClear);
    EXPECT_EQ(B(B::Decimal).shiftedButton(), B::Decimal);
    EXPECT_EQ(B(B::Decimal).alternateButton(), B::Comma);
    EXPECT_EQ(B(B::Radians).alternateButton(), B::Degrees);
    EXPECT_EQ(B(B::Exponential).shiftedButton(), B::ReversePower);
    EXPECT_EQ(B(B::LogarithmBase2).alternateButton(), B::LogarithmBase10);
    EXPECT_EQ(B(B::Add).alternateButton(), B::Add);

    // The order counts, since vectors compare element by element. Only one side of each pair is
    // listed: Exponential is here, its shifted partner ReversePower is not.
    std::vector<B> expected = {B::Exponential,
                               B::ExponentialBase10,
                               B::LogarithmNatural,
                               B::LogarithmBase10,
                               B::Sine,
                               B::Cosine,
                               B::Tangent,
                               B::HyperbolicSine,
                               B::HyperbolicCosine,
                               B::HyperbolicTangent};
    EXPECT_EQ(B::shiftableButtons(), expected);
    EXPECT_EQ(B::groupingButtons(), (std::vector<B>{B::OpenParenthesis, B::CloseParenthesis}));
}

TEST(CalculatorButton, TypedCharacters) {
    const std::pair<const char*, B::Value> rows[] = {
        {"0", B::Digit0},          {"9", B::Digit9},
        {"c", B::Clear},           {"+", B::Add},
        {"-", B::Subtract},        {"x", B::Multiply},
        {"*", B::Multiply},        {"/", B::Divide},
        {".", B::Decimal},         {",", B::Comma},
        {"=", B::Equals},          {"\n", B::Equals},
        {"(", B::OpenParenthesis}, {")", B::CloseParenthesis},
        {"%", B::Percent},         {"!", B::Factorial},
        {"e", B::EulerNumber},
    };
    for (const auto& [text, button] : rows)
        EXPECT_EQ(B::fromString(text), B(button)) << text;
    // Matching is exact and takes one character: "c" clears but "C" is unknown, a line feed means
    // equals but a carriage return does not, and "12" is not split into two digits.
    for (const char* text : {"C", "X", "E", "\r", "", "12", "^"})
        EXPECT_FALSE(B::fromString(text)) << text;
}

TEST(CalculatorButton, OperatorValues) {
    struct Row {
        B::Value button;
        const char* text;
        TokenType type;
        Arity arity;
    } rows[] = {
        {B::Invert, "-", TokenType::Operand, Arity::Unary},
        {B::Percent, "%", TokenType::Operand, Arity::Unary},
        {B::Divide, "/", TokenType::Operator, Arity::Binary},
        {B::Subtract, "-", TokenType::Operator, Arity::Binary},
        {B::Power, "^", TokenType::Operator, Arity::Binary},
        {B::Root, "root", TokenType::Operator, Arity::Binary},
        {B::TimesPowerOfTen, "EE", TokenType::Operator, Arity::Binary},
        {B::ReversePower, "r^", TokenType::Operator, Arity::Binary},
        {B::Logarithm, "logy", TokenType::Operator, Arity::Binary},
        {B::LogarithmNatural, "ln", TokenType::Operator, Arity::Unary},
        {B::LogarithmBase2, "log\u2082", TokenType::Operator, Arity::Unary},
        {B::InverseHyperbolicTangent, "atanh", TokenType::Operator, Arity::Unary},
    };
    // The text alone does not identify an operator: Invert and Subtract both read "-", but the
    // first is a unary operand token and the second a binary operator. Percent is an operand token
    // too, while ln is a unary operator.
    for (const auto& row : rows) {
        auto op = B(row.button).operatorValue();
        ASSERT_NE(op, nullptr) << row.text;
        EXPECT_EQ(op->stringValue(), row.text);
        EXPECT_EQ(op->tokenType(), row.type);
        EXPECT_EQ(op->arity(), row.arity);
    }
    EXPECT_TRUE(
        B(B::Subtract)
            .operatorValue()
            ->isEqualToToken(std::make_shared<BinaryOperator>(BinaryOperator::Subtract).get()));
    // Equality must look beyond the text, or changing the sign would be taken for a subtraction.
    EXPECT_FALSE(B(B::Invert).operatorValue()->isEqualToToken(
        std::make_shared<BinaryOperator>(BinaryOperator::Subtract).get()));
    // Null is not limited to digits and control keys: Square, SquareRoot, Factorial and Reciprocal
    // calculate as well, yet have no operator token of their own.
    for (B::Value none : {B::Digit5,
                          B::Decimal,
                          B::Equals,
                          B::Clear,
                          B::MemoryAdd,
                          B::OpenParenthesis,
                          B::Shift,
                          B::Square,
                          B::Cube,
                          B::Exponential,
                          B::ExponentialBase10,
                          B::ExponentialBase2,
                          B::Reciprocal,
                          B::SquareRoot,
                          B::CubeRoot,
                          B::Factorial,
                          B::EulerNumber,
                          B::Pi,
                          B::Random,
                          B::Radians,
                          B::Degrees,
                          B::Comma})
        EXPECT_EQ(B(none).operatorValue(), nullptr) << B(none).rawValue();
}

}  // namespace
