// The decimal number type shared by the evaluator and the calculator.
#include "calculate/Decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using calculate::Decimal;

// The check is about form, not size: an exponent too large for any double is still a literal.
// Spaces, digit separators and the names of NaN and infinity are not.
TEST(Decimal, ReadsLiteralsOnly) {
    for (const char* text : {"0", "-0", "+5", "12.", "0.", ".5", "-12.50", "1e5", "1.5E-05",
                             "1e+300", "00012", "1e99999999999999999999"}) {
        EXPECT_TRUE(Decimal::fromLiteral(text)) << text;
    }
    for (const char* text : {"", "-", ".", "e5", "1e", "1e+", "1.2.3", " 1", "1 ", "NaN", "nan",
                             "inf", "-infinity", "0x10", "1,5", "--1", "12abc", "@inf@", "1_000"}) {
        EXPECT_FALSE(Decimal::fromLiteral(text)) << text;
    }
    // fromString reports bad text as NaN, where fromLiteral gives an empty result.
    EXPECT_TRUE(Decimal::fromString("abc").isNaN());
    EXPECT_TRUE(Decimal().isNaN());
}

// An e counts only when digits follow it, so 2exp(1) yields the 2 and leaves exp for the caller. A
// sign is not part of the length, which is why -1 gives 0.
TEST(Decimal, LiteralLengthStopsAtTheFirstCharacterThatIsNotPartOfTheNumber) {
    EXPECT_EQ(Decimal::literalLength("12.5)+1"), 4u);
    EXPECT_EQ(Decimal::literalLength("2e"), 1u);
    EXPECT_EQ(Decimal::literalLength("2exp(1)"), 1u);
    EXPECT_EQ(Decimal::literalLength("1e-7*"), 4u);
    EXPECT_EQ(Decimal::literalLength(".e1"), 0u);
    EXPECT_EQ(Decimal::literalLength("-1"), 0u);
}

// Rounding can carry all the way up: 35 nines become 1. In the last row the digits after the 34th
// are 56789, so the final 4 becomes 5.
TEST(Decimal, WritesThirtyFourSignificantDigitsWithoutTrailingZeros) {
    struct Row {
        const char* in;
        const char* out;
    } rows[] = {
        {"0.1", "0.1"},
        {"-0", "0"},
        {"12.500", "12.5"},
        {"100", "100"},
        {"0.00001", "0.00001"},
        {"0.0000012", "1.2e-6"},
        {"1e33", "1000000000000000000000000000000000"},
        {"1e34", "1e34"},
        {"-2.5e-12", "-2.5e-12"},
        {"0.99999999999999999999999999999999999", "1"},
        {"1.23456789012345678901234567890123456789", "1.234567890123456789012345678901235"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Decimal::fromString(row.in).text(), row.out) << row.in;
    EXPECT_EQ(Decimal().text(), "NaN");
}

// Changing a in place through raw() must leave the earlier copy b at 12.5. The double view of
// 1e400 is infinite, and -0 keeps its sign in isNegative() although its text is 0.
TEST(Decimal, DoubleViewAndCopies) {
    Decimal a = Decimal::fromString("12.5");
    Decimal b = a;
    mpfr_neg(a.raw(), a.raw(), MPFR_RNDN);
    EXPECT_EQ(a.doubleValue(), -12.5);
    EXPECT_EQ(b.doubleValue(), 12.5);
    b = a;
    EXPECT_EQ(b.text(), "-12.5");
    EXPECT_TRUE(std::isinf(Decimal::fromString("1e400").doubleValue()));
    EXPECT_TRUE(Decimal::fromString("-0").isNegative());
    EXPECT_FALSE(Decimal().isNegative());
    EXPECT_EQ(Decimal(static_cast<int64_t>(-42)).text(), "-42");
    EXPECT_EQ(Decimal(0.25).text(), "0.25");
}

}  // namespace
