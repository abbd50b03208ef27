// The evaluator through its exported C entry point, as the calculator calls it:
// (text, 100, 1, a 101-byte buffer).
#include "calculate/CalculatePerformExpression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Runs one expression with the limits the calculator uses and gives back the text, or nullopt when
// the evaluator returns false. The buffer is filled with 'x' first, so that nothing in it passes
// for an answer or a terminator by accident.
std::optional<std::string> perform(const std::string& expression) {
    char buffer[101];
    std::memset(buffer, 'x', sizeof buffer);
    if (!CalculatePerformExpression(expression.c_str(), 100, 1, buffer))
        return std::nullopt;
    // A zero byte among these 101 can only have been written by the evaluator, so finding one
    // shows that the answer was terminated inside the buffer.
    EXPECT_NE(std::memchr(buffer, '\0', sizeof buffer), nullptr) << expression;
    return std::string(buffer);
}

struct Case {
    const char* expression;
    const char* answer;  // nullptr: a failure
};

// Compares the answers as exact text, so 0.50 would not pass for 0.5. The checks are EXPECTs: one
// failing row is reported with its expression and the rows after it still run.
void expectCases(const std::vector<Case>& cases) {
    for (const auto& row : cases) {
        auto answer = perform(row.expression);
        if (row.answer) {
            EXPECT_EQ(answer, std::optional<std::string>(row.answer)) << "row " << row.expression;
        } else {
            EXPECT_EQ(answer, std::nullopt) << "row " << row.expression;
        }
    }
}

// Subtraction and division group from the left: 10-4-3 is (10-4)-3 = 3, where grouping from the
// right would give 9, and 8/4/2 is 1, not 4. An odd root of a negative number is written with the
// minus outside, as in -pow(27,(1.0/3)), because a negative base with a fractional exponent fails.
TEST(CalculatePerformExpression, ArithmeticWithPrecedenceAndTheCalculatorsTexts) {
    expectCases({
        {"2+3*4", "14"},
        {"2*(3+4)", "14"},
        {"10-4-3", "3"},
        {"8/4/2", "1"},
        {"(12)+(3.5)", "15.5"},
        {"(2)-(-3)", "5"},
        {"0.1+0.2", "0.3"},
        {"(0.1)+(0.2)", "0.3"},
        {"(1)/(3)", "0.3333333333333333333333333333333333"},
        {"(2)/(3)", "0.6666666666666666666666666666666667"},
        {"(5 / 100) * 200", "10"},
        {"(5)/(100)", "0.05"},
        {"(3) * -200", "-600"},
        {"  ( 2 )  +  ( 3 )  ", "5"},
        {"pow(10,3)*(1.5)", "1500"},
        {"pow(3,2)", "9"},
        {"pow(2, 10)", "1024"},
        {"pow(2,(1.0/2))", "1.414213562373095048801688724209698"},
        {"-pow(27,(1.0/3))", "-3"},
        {"-pow(8,(1.0/3))", "-2"},
        {"pow(-8,3)", "-512"},
        {"log(8)/log(2)", "3"},
        {"log(1000)/log(10)", "3"},
        {"log(1024)/log(2)", "10"},
        {"--5", "5"},
        {"-(2+3)", "-5"},
    });
}

// Whole numbers of up to 34 digits are written out, and longer ones are rounded to 34 digits and
// take an exponent: the 35-digit row ends in e34. On the small side 0.00001 is still written
// plainly and 0.000001 becomes 1e-6. The exponent has no plus sign and no leading zeros, whatever
// the input had.
TEST(CalculatePerformExpression, LiteralsInEveryFormTheCalculatorWritesOrTypes) {
    expectCases({
        {"12.", "12"},
        {"0.", "0"},
        {"-0", "0"},
        {".5", "0.5"},
        {"1.50", "1.5"},
        {"1.5e-05", "0.000015"},
        {"1e+300", "1e300"},
        {"1E300", "1e300"},
        {"1e40", "1e40"},
        {"(1e40)*(10)", "1e41"},
        {"0.00001", "0.00001"},
        {"0.000001", "1e-6"},
        {"-2.5e-12", "-2.5e-12"},
        {"123456789012345678901234567890123", "123456789012345678901234567890123"},
        {"1234567890123456789012345678901234", "1234567890123456789012345678901234"},
        {"12345678901234567890123456789012345", "1.234567890123456789012345678901234e34"},
        {"0.12345678901234567890123456789012345", "0.1234567890123456789012345678901234"},
    });
}

// The factorial binds tighter than the minus, so -3! is -(3!) = -6, while (-3)! is a failure in
// the domain test below. It also takes fractions through the gamma function: 0.5! is gamma(1.5),
// half the square root of pi.
TEST(CalculatePerformExpression, FunctionsAndConstants) {
    expectCases({
        {"pi", "3.141592653589793238462643383279503"},
        {"exp(1)", "2.718281828459045235360287471352662"},
        {"ln(1)", "0"},
        {"ln(exp(2))", "2"},
        {"5!", "120"},
        {"0!", "1"},
        {"-0!", "-1"},  // the minus applies to 0!
        {"-3!", "-6"},
        {"0.5!", "0.8862269254527580136490837416705726"},
        {"170!", "7.257415615307998967396728211129263e306"},
        {"sin(0)", "0"},
        {"cos(0)", "1"},
        {"tanh(1)", "0.7615941559557648881194582826047936"},
        {"sinh(0)", "0"},
        {"cosh(0)", "1"},
        {"asinh(0)", "0"},
        {"acosh(1)", "0"},
        {"atanh(0)", "0"},
        {"atan(1)*4", "3.141592653589793238462643383279503"},
    });
}

// Converting to radians with a rounded pi would leave a tiny residue at sind(180) and a huge
// finite number at tand(90). These rows demand an exact 0 and a failure instead. Whole turns drop
// out first: 390 is 360+30, so sind(390) is 0.5.
TEST(CalculatePerformExpression, DegreeFormsAreExactAtTheAnglesThatMatter) {
    expectCases({
        {"sind(30)", "0.5"},
        {"sind(150)", "0.5"},
        {"sind(-30)", "-0.5"},
        {"sind(390)", "0.5"},
        {"sind(90)", "1"},
        {"sind(180)", "0"},
        {"sind(360)", "0"},
        {"sind(45)", "0.707106781186547524400844362104849"},
        {"cosd(90)", "0"},
        {"cosd(60)", "0.5"},
        {"cosd(180)", "-1"},
        {"cosd(270)", "0"},
        {"cosd(-90)", "0"},
        {"tand(45)", "1"},
        {"tand(135)", "-1"},
        {"tand(180)", "0"},
        {"tand(-45)", "-1"},
        {"tand(90)", nullptr},
        {"tand(270)", nullptr},
        {"tand(-90)", nullptr},
        {"asind(0.5)", "30"},
        {"asind(1)", "90"},
        {"acosd(0)", "90"},
        {"acosd(-1)", "180"},
        {"atand(1)", "45"},
        {"sind(1e308)",
         "0.8660254037844386467637231707529362"},  // 1e308 at 160 bits is 120 modulo 360
    });
}

// Answers must fit a double, whose largest value is about 1.798e308. 170! is about 7.26e306 and
// passes above, while 171! is about 1.24e309 and fails here; exp(710), about 2.2e308, fails too.
// pow(-8,(1.0/3)) fails because the exponent is not an integer, so the power has no real value.
TEST(CalculatePerformExpression, DomainErrorsDivisionByZeroAndOverflowFail) {
    expectCases({
        {"(1)/(0)", nullptr},
        {"(0)/(0)", nullptr},
        {"ln(0)", nullptr},
        {"ln(-1)", nullptr},
        {"log(0)", nullptr},
        {"asin(2)", nullptr},
        {"acosd(1.5)", nullptr},
        {"acosh(0.5)", nullptr},
        {"atanh(1)", nullptr},
        {"pow(-8,(1.0/3))", nullptr},
        {"pow(-16,(1.0/2))", nullptr},
        {"pow(0,-1)", nullptr},
        {"(-3)!", nullptr},
        {"171!", nullptr},
        {"(1e308)*(10)", nullptr},
        {"1e309", nullptr},
        {"pow(10,309)", nullptr},
        {"exp(710)", nullptr},
        {"sinh(1000)", nullptr},
        {"cosh(-1000)", nullptr},
    });
}

// Only the final answer is cut to zero, not the steps on the way. (1e-300)*(1e-300) alone is
// 1e-600 and reads 0, but multiplied by 1e300 it comes back as 1e-300, so the intermediate value
// has to keep a wider range than a double.
TEST(CalculatePerformExpression, TinyAnswersAreZeroAndTheEdgesOfTheDoubleRangeHold) {
    expectCases({
        {"pow(10,308)", "1e308"},
        {"1.797693134862315708e308", "1.797693134862315708e308"},
        {"pow(10,-307)", "1e-307"},
        {"pow(10,-308)", "0"},  // below the smallest normal double
        {"pow(10,-400)", "0"},
        {"exp(-1000)", "0"},
        {"(1e-300)*(1e-300)", "0"},
        {"(1e-300)*(1e-300)*(1e300)", "1e-300"},
    });
}

// Function names are case sensitive and need parentheses and the right number of arguments. A
// leading plus is refused here although Decimal::fromLiteral accepts "+5", and e is not a
// constant: it has to be written exp(1).
TEST(CalculatePerformExpression, TextsThatAreNotExpressionsFail) {
    expectCases({
        {"", nullptr},           {"   ", nullptr},       {"NaN", nullptr},
        {"(NaN)+(1)", nullptr},  {"(5)*(NaN)", nullptr}, {"nan", nullptr},
        {"inf", nullptr},        {"infinity", nullptr},  {"0x10", nullptr},
        {"1e", nullptr},         {"1e+", nullptr},       {"2+", nullptr},
        {"(2", nullptr},         {"2)", nullptr},        {"2 3", nullptr},
        {"1,5", nullptr},        {"+5", nullptr},        {"pow(2)", nullptr},
        {"pow(2,3,4)", nullptr}, {"sin 30", nullptr},    {"sin()", nullptr},
        {"Sin(1)", nullptr},     {"e", nullptr},         {"euler", nullptr},
        {"sqrt(4)", nullptr},    {"2^3", nullptr},       {"1..2", nullptr},
        {"\xc3\xa9", nullptr},
    });
}

// The last three of an answer's 34 digits are guard digits: a sum, or a
// circular function in radians, below what the first 31 of its operands can
// tell is what rounding left, and is 0. Small numbers of their own stay.
TEST(CalculatePerformExpression, ResiduesOfRoundingAreZeroAndSmallNumbersStay) {
    // The cut-off is relative to the operands. 1.000000000000000000000000000000001 minus 1 leaves
    // 1e-33, below the 31st digit of 1, which stands for 1e-30, so the answer is 0. The 1e-14 row
    // is far above that and stays, and 1e-35 minus 2e-35 stays because its operands are just as
    // small.
    expectCases({
        {"(0.9999999999999999999999999999999999)-(1)", "0"},
        {"(1)-(0.9999999999999999999999999999999999)", "0"},
        {"(2.999999999999999999999999999999999)+(-3)", "0"},
        {"(1.000000000000000000000000000000001)-(1)", "0"},
        {"0.1+0.2-0.3", "0"},
        {"sin(3.141592653589793238462643383279503)", "0"},
        {"sin(pi)", "0"},
        {"tan(-3.141592653589793238462643383279503)", "0"},
        {"cos(1.570796326794896619231321691639751)", "0"},
        {"sin(6.283185307179586476925286766559006)", "0"},
        {"cos(3.141592653589793238462643383279503)", "-1"},
        {"sind(180)", "0"},
        {"(1.00000000000001)-(1)", "1e-14"},
        {"(1e-35)+(0)", "1e-35"},
        {"(1e-35)-(2e-35)", "-1e-35"},
        {"pow(10,-35)*(1)", "1e-35"},
        {"sin(1e-35)", "1e-35"},
        {"tan(1e-300)", "1e-300"},
    });
}

// Huge arguments must be settled without doing the work step by step. The sign rules still hold:
// 1e308 is an even integer, so pow(-1,1e308) is 1, and pow(-2,-1e9) is 0. Adding 0.5 makes the
// exponent fractional, so that row fails even though its size would also vanish.
TEST(CalculatePerformExpression, WorkIsBoundedWhateverTheText) {
    expectCases({
        {"999999999!", nullptr},
        {"1e300!", nullptr},
        {"pow(10,1e9)", nullptr},
        {"pow(10,-1e9)", "0"},
        {"pow(1e308,1e308)", nullptr},
        {"pow(0.5,1e308)", "0"},
        {"pow(1,1e308)", "1"},
        {"pow(-1,1e308)", "1"},
        {"pow(-2,-1e9)", "0"},
        {"pow(-2,-1e9+0.5)", nullptr},
        {"exp(1e300)", nullptr},
        {"exp(-1e300)", "0"},
        {"sinh(1e300)", nullptr},
        {"sin(1e308)", "-0.6399647261699059305210496613924272"},
        {"1e99999999999999999999", nullptr},
        {"1e-99999999999999999999", "0"},
        {"170!!", nullptr},
    });

    // Wraps a 1 in the given number of parenthesis pairs: nested(2) is ((1)).
    auto nested = [](int depth) {
        return std::string(static_cast<size_t>(depth), '(') + "1" +
               std::string(static_cast<size_t>(depth), ')');
    };
    // 99 levels must work and 101 must fail. The 100000 levels below must come back as an ordinary
    // failure, not exhaust the stack.
    EXPECT_EQ(perform(nested(99)), std::optional<std::string>("1"));
    EXPECT_EQ(perform(nested(101)), std::nullopt);
    EXPECT_EQ(perform(nested(100000)), std::nullopt);
    // Signs can pile up like parentheses: --5 is accepted above, but a run of 100000 has to be
    // refused.
    EXPECT_EQ(perform(std::string(100000, '-') + "1"), std::nullopt);
    EXPECT_EQ(perform("1" + std::string(2000, '0')), std::nullopt);  // longer than the limit
}

// An answer can be typed back in as the next operand, so its text has to be a fixed point: parsing
// the 34 digits and writing them again must give the same digits, without drift.
TEST(CalculatePerformExpression, EveryAnswerReadsBackAsTheSameAnswerAndFitsTheBuffer) {
    const char* expressions[] = {"(1)/(3)",  "pi",         "170!",       "pow(10,-307)/(3)",
                                 "-(1)/(7)", "exp(100)",   "pow(2,-20)", "1.797693134862315708e308",
                                 "sind(45)", "(7)/(1e30)", "pow(2,100)", "-2.5e-12"};
    for (const char* expression : expressions) {
        auto answer = perform(expression);
        ASSERT_TRUE(answer) << expression;
        EXPECT_LE(answer->size(), 100u) << expression;
        EXPECT_EQ(perform(*answer), answer) << expression;
        // strtod has to consume the whole text, so the answer is also a number to the C library,
        // and one that stays finite as a double.
        char* end = nullptr;
        double value = std::strtod(answer->c_str(), &end);
        EXPECT_EQ(*end, '\0') << *answer;
        EXPECT_TRUE(std::isfinite(value)) << *answer;
    }
}

// Null pointers, a length of 0 and a third argument of 2 are refused with false.
TEST(CalculatePerformExpression, RefusesBadArgumentsAndAnswersThatDoNotFit) {
    char buffer[101];
    EXPECT_FALSE(CalculatePerformExpression(nullptr, 100, 1, buffer));
    EXPECT_FALSE(CalculatePerformExpression("1+1", 100, 1, nullptr));
    EXPECT_FALSE(CalculatePerformExpression("1+1", 100, 2, buffer));
    EXPECT_FALSE(CalculatePerformExpression("1+1", 0, 1, buffer));

    // One third is written with 36 characters, which do not fit a limit of 10. The answer must not
    // be cut short: the call fails, and the 'x' shows that nothing was written.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_FALSE(CalculatePerformExpression("(1)/(3)", 10, 1, buffer));
    EXPECT_EQ(buffer[0], 'x');  // untouched on failure
    // The limit does not count the terminator: 0.25 has four characters and passes with a limit of
    // 4, although five bytes are written.
    ASSERT_TRUE(CalculatePerformExpression("(1)/(4)", 4, 1, buffer));
    EXPECT_STREQ(buffer, "0.25");
}

}  // namespace
