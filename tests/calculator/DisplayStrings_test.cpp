// The number formatter's budget of digits and the display texts of tokens,
// in en_US, de_DE and a region that writes Arabic digits.
#include <gtest/gtest.h>

#include "AttributedStringExtensions.h"
#include "BinaryOperator.h"
#include "CalculatorNumberFormatter.h"
#include "DisplayStringForToken.h"
#include "GroupToken.h"
#include "Operand.h"
#include "base/Bundle.h"
#include "base/Locale.h"
#include "support/TempDir.h"

namespace {

using calculate::Decimal;

// Formats numbers and tokens and compares the visible text, first through the number formatter
// alone and then through displayStringForToken. The formatter picks decimal or scientific form
// from a budget of digits; token display adds typed digits, symbols and the region's separators.
// The current locale is process-wide state: the fixture sets it before a test and restores it
// afterwards. Formatter settings last between calls, so the order of the checks inside a test
// matters.
class DisplayStringsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before any formatting, so that resources looked up through the main bundle come from
        // the source tree.
        base::Bundle::setMainResourcePath(testing_support::sourceDir() / "calculator" /
                                          "Resources");
        base::Locale::setCurrent(base::Locale("en_US"));
    }
    // The region test leaves ar_EG behind; without this, later tests in the process would format
    // with its separators.
    void TearDown() override { base::Locale::setCurrent(base::Locale("en_US")); }

    // The formatter may return no text. The marker makes that a readable mismatch instead of an
    // exception from an empty optional.
    static std::string format(CalculatorNumberFormatter& formatter, const char* number) {
        return formatter.stringFromNumber(Decimal::fromString(number)).value_or("<none>");
    }

    // The display text of an operand as the result display asks for it.
    static std::string shown(const std::string& text, bool userEntered, int64_t digits = 9) {
        auto operand = std::make_shared<Operand>(text);
        operand->setUserEntered(userEntered);
        ExpressionDisplayFormatOptions options;
        options.maxDisplayedDigits = digits;
        // Typed operands keep their trailing zeros, computed ones lose them: 1.50 stays 1.50 when
        // typed and becomes 1.5 otherwise.
        options.matchOperandFractionDigits = userEntered;
        return displayStringForToken(std::make_shared<TokenReference>(operand), options).string();
    }
};

TEST_F(DisplayStringsTest, TheBudgetChoosesBetweenDecimalAndScientific) {
    CalculatorNumberFormatter formatter(9);
    formatter.setLocale(base::Locale("en_US"));
    // Ten integer digits exceed the budget of nine, so the scientific form is used. The e and the
    // exponent count too: seven mantissa digits plus e9 make nine.
    EXPECT_EQ(format(formatter, "1234567890"), "1.234568e9");
    EXPECT_EQ(format(formatter, "123456789"), "123,456,789");
    EXPECT_EQ(format(formatter, "99999999"), "99,999,999");
    EXPECT_EQ(format(formatter, "1000000000"), "1e9");
    // The leading zero counts, so this is exactly nine digits. The next number would need ten and
    // turns scientific.
    EXPECT_EQ(format(formatter, "0.00000001"), "0.00000001");
    EXPECT_EQ(format(formatter, "0.000000009"), "9e\u22129");
    EXPECT_EQ(format(formatter, "1e100"), "1e100");
    EXPECT_EQ(format(formatter, "12.5"), "12.5");
    EXPECT_EQ(format(formatter, "-12.5"), "\u221212.5");
    EXPECT_EQ(format(formatter, "0.3333333333333333333333333333333333"), "0.33333333");
    EXPECT_EQ(format(formatter, "NaN"), "Error");
    EXPECT_EQ(format(formatter, "0"), "0");

    formatter.setMaximumDigitCount(16);
    // e20 takes three of the sixteen places, which leaves thirteen mantissa digits.
    EXPECT_EQ(format(formatter, "1.2345678901234567e20"), "1.234567890123e20");
    EXPECT_EQ(format(formatter, "999999999999999"), "999,999,999,999,999");

    formatter.setMaximumDigitCount(38);
    // 1e37 is written with 38 digits and just fits; 1e38 needs one more. On the small side, 1e-37
    // takes the zero plus 37 decimals, again 38.
    EXPECT_EQ(formatter.desiredStyleForNumber(Decimal::fromString("1e37")),
              base::NumberFormatter::Style::Decimal);
    EXPECT_EQ(formatter.desiredStyleForNumber(Decimal::fromString("1e38")),
              base::NumberFormatter::Style::Scientific);
    EXPECT_EQ(formatter.desiredStyleForNumber(Decimal::fromString("1e-37")),
              base::NumberFormatter::Style::Decimal);
    EXPECT_EQ(formatter.desiredStyleForNumber(Decimal::fromString("1e-38")),
              base::NumberFormatter::Style::Scientific);

    // A double takes the same rules and leaves the settings alone.
    formatter.setMaximumDigitCount(9);
    EXPECT_EQ(formatter.stringFromNumber(1234567890.0), "1.234568e9");
    // Formatting that double in scientific form must not leave the style changed for the next
    // number.
    EXPECT_EQ(formatter.numberStyle(), base::NumberFormatter::Style::Decimal);

    formatter.setMaximumDigitCount(0);
    // With no digits allowed there is no text at all, rather than an empty or wrong one.
    EXPECT_FALSE(formatter.stringFromNumber(Decimal::fromString("1")));
}

// The form and digit bounds follow the number as rounded to the budget: a
// carry into a new leading digit takes the next magnitude's form instead of
// losing that digit (9.999999999 read 0 in nine digits).
TEST_F(DisplayStringsTest, RoundingThatCarriesTakesTheNextMagnitudesForm) {
    struct Case {
        // The budget stands in each row because the same run of nines carries at different places
        // in 9 and in 16 digits.
        int64_t budget;
        const char* number;
        const char* shown;
    };
    // 9999999.9999 has seven integer digits, which leaves two decimals; rounding there carries to
    // 10,000,000. 9.9999999e99 keeps six mantissa digits beside e99 and carries to 1e100, whose
    // longer exponent must fit as well. 0.0000000099999999 starts out scientific, rounds to 1e-8
    // and then fits the decimal form.
    const Case cases[] = {
        {9, "9.999999999", "10"},
        {9, "-9.999999999", "\u221210"},
        {9, "9.999999995", "10"},  // a half rounds the odd 9 up
        {9, "9.999999994", "9.99999999"},
        {9, "99.99999996", "100"},
        {9, "9999999.9999", "10,000,000"},
        {9, "99999999.96", "100,000,000"},
        {9, "999999999.6", "1e9"},
        {9, "999999999.4", "999,999,999"},
        {9, "0.9999999999", "1"},
        {9, "0.0000000099999999", "0.00000001"},  // from scientific back to decimal
        {9, "9.9999999e99", "1e100"},             // the exponent gains a digit
        {16, "9.99999999999999999", "10"},
        {16, "999999999999.99999", "1,000,000,000,000"},
        {16, "-999999999999999.99", "\u22121,000,000,000,000,000"},
        {16, "9999999999999999.5", "1e16"},
        {16, "9.9999999999999999e-16", "0.000000000000001"},
        {16, "9.999999999999999999e-100", "1e\u221299"},
    };
    CalculatorNumberFormatter formatter(9);
    formatter.setLocale(base::Locale("en_US"));
    for (const Case& row : cases) {
        formatter.setMaximumDigitCount(row.budget);
        EXPECT_EQ(format(formatter, row.number), row.shown)
            << "row " << row.number << " in " << row.budget;
    }

    // Without the scientific form the carried number keeps all its digits.
    formatter.setMaximumDigitCount(9);
    formatter.setAllowScientific(false);
    // Ten digits in a budget of nine: integer digits are never dropped, since that would change
    // the magnitude.
    EXPECT_EQ(format(formatter, "999999999.6"), "1,000,000,000");
}

TEST_F(DisplayStringsTest, MinimumFractionDigitsAreLoweredToTheRoomLeft) {
    CalculatorNumberFormatter formatter(9);
    formatter.setLocale(base::Locale("en_US"));
    // 12345678 takes eight of nine digits, so only one of the five requested decimals fits.
    formatter.setMinimumFractionDigits(5);
    EXPECT_EQ(format(formatter, "12345678.5"), "12,345,678.5");
    // The lowered minimum is written back to the formatter and stays there for later numbers, so a
    // caller who wants five again has to set it again.
    EXPECT_EQ(formatter.minimumFractionDigits(), 1);
    format(formatter, "1e20");
    EXPECT_EQ(formatter.minimumFractionDigits(), 0);

    formatter.setAllowScientific(false);
    // The zero leaves eight decimals, and 0.000000009 rounds up in the last of them.
    EXPECT_EQ(format(formatter, "0.000000009"), "0.00000001");
}

// A typed text is echoed as it stands, down to a trailing point, zeros after the point and the
// sign of -0. Computed values go through the digit budget: 1.5e-7 fits as nine digits, while
// 1.5e-9 would need eleven and stays scientific. The constant names pi and euler become their
// symbols.
TEST_F(DisplayStringsTest, OperandsKeepTypedDigitsAndShowTheMinusSign) {
    EXPECT_EQ(shown("12.", true), "12.");
    EXPECT_EQ(shown("1.50", true), "1.50");
    EXPECT_EQ(shown("1.50", false), "1.5");
    EXPECT_EQ(shown("0.000", true), "0.000");
    EXPECT_EQ(shown("-5", true), "\u22125");
    EXPECT_EQ(shown("-0", true), "\u22120");
    EXPECT_EQ(shown("-0.", true), "\u22120.");
    EXPECT_EQ(shown("1234567890", false), "1.234568e9");
    EXPECT_EQ(shown("1234567", false), "1,234,567");
    EXPECT_EQ(shown("NaN", false), "Error");
    EXPECT_EQ(shown("pi", false), "\u03C0");
    EXPECT_EQ(shown("euler", true), "e");
    EXPECT_EQ(shown("1.5e-7", false), "0.00000015");
    EXPECT_EQ(shown("1.5e-9", false), "1.5e\u22129");

    // The copy of a computed 1/3 holds at most 16 digits.
    std::string copy = shown("0.3333333333333333333333333333333333", false, 16);
    // The leading zero and fifteen threes make up the sixteen digits.
    EXPECT_EQ(copy, "0.333333333333333");
}

TEST_F(DisplayStringsTest, TheRegionGivesTheSeparatorsAndTheDigitsAreLatin) {
    base::Locale::setCurrent(base::Locale("de_DE"));
    EXPECT_EQ(shown("12.", true), "12,");
    EXPECT_EQ(shown("1234.5", false), "1.234,5");
    EXPECT_EQ(shown("1234567890", false), "1,234568e9");

    base::Locale::setCurrent(base::Locale("ar_EG"));
    // Confirms that this region really defaults to Arabic digits; otherwise the loop below would
    // pass without proving anything.
    EXPECT_EQ(base::Locale::current().numberingSystem(), "arab");
    std::string text = shown("1234.5", false);
    for (char32_t arabicDigit = U'\u0660'; arabicDigit <= U'\u0669'; ++arabicDigit) {
        // U+0660 to U+0669 are the UTF-8 bytes D9 A0 to D9 A9, so U+0665 is D9 A5.
        std::string encoded = {static_cast<char>(0xD9),
                               static_cast<char>(0xA0 + (arabicDigit - U'\u0660'))};
        EXPECT_EQ(text.find(encoded), std::string::npos) << text;
    }
    // The digits are looked for in pieces, because the region's separators may stand between them.
    EXPECT_NE(text.find("1"), std::string::npos) << text;
    EXPECT_NE(text.find("234"), std::string::npos) << text;
    EXPECT_NE(text.find("5"), std::string::npos) << text;
}

TEST_F(DisplayStringsTest, OperatorsAndGroupsAndTheReferenceAttribute) {
    auto text = [](std::shared_ptr<const Token> token) {
        return displayStringForToken(std::make_shared<TokenReference>(std::move(token))).string();
    };
    EXPECT_EQ(text(std::make_shared<BinaryOperator>(BinaryOperator::Subtract)), "\u2212");
    EXPECT_EQ(text(std::make_shared<BinaryOperator>(BinaryOperator::Multiply)), "\u00D7");
    EXPECT_EQ(text(std::make_shared<BinaryOperator>(BinaryOperator::Divide)), "\u00F7");
    EXPECT_EQ(text(std::make_shared<BinaryOperator>(BinaryOperator::Add)), "+");
    EXPECT_EQ(text(std::make_shared<BinaryOperator>(BinaryOperator::Power)), "^");
    EXPECT_EQ(text(std::make_shared<GroupToken>(GroupToken::GroupOpen)), "(");

    auto reference = std::make_shared<TokenReference>(std::make_shared<Operand>("42"));
    base::AttributedString shownText = displayStringForToken(reference);
    EXPECT_EQ(shownText.string(), "42");
    // The pointer refers to an attribute held by shownText, which therefore has to outlive the
    // checks below.
    const base::AttributeValue* attribute =
        attributeForWholeString(shownText, TokenReferenceAttribute);
    ASSERT_NE(attribute, nullptr);
    auto* held = attribute->get<std::shared_ptr<TokenReference>>();
    ASSERT_NE(held, nullptr);
    // Comparing shared pointers compares addresses: the text must carry the very reference it was
    // made from, so that a piece of text leads back to its token.
    EXPECT_EQ(*held, reference);
}

TEST(AttributedStringExtensions, WholeStringAttributes) {
    base::AttributedString empty;
    EXPECT_EQ(attributeForWholeString(empty, "a"), nullptr);

    base::AttributedString text("abcd");
    setAttributeForWholeString(text, "a", base::AttributeValue(1));
    ASSERT_NE(attributeForWholeString(text, "a"), nullptr);
    // The range is start and length, so the attribute goes from "cd" and remains on "ab".
    text.removeAttribute("a", {2, 2});
    EXPECT_EQ(attributeForWholeString(text, "a"), nullptr);  // covers only the first half
    // Passing no value removes the attribute.
    setAttributeForWholeString(text, "a", std::nullopt);
    // Asks at position 0 directly, because the whole-string query was already null while "ab"
    // still carried the attribute.
    EXPECT_EQ(text.attribute("a", 0), nullptr);
}

}  // namespace
