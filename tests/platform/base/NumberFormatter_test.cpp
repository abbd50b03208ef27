/*
 * Checks number formatting and parsing against literal expected texts, for locales, styles,
 * rounding, digit bounds, symbols and affixes. Many tests walk a table of cases: a row configures
 * a formatter, converts one input and compares the whole result, printing the row's name or input
 * on failure. Numbers go in as doubles, 64-bit integers or decimal texts, and these routes are
 * tested apart because a double cannot carry all the digits the other two can. A setter affects
 * later calls on the same formatter, so the order of setters and expectations within a test
 * matters. The closing tests cover copies, a changing current locale and concurrent formatting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "base/Locale.h"
#include "base/NumberFormatter.h"

namespace {

using base::Locale;
using base::NumberFormatter;
using Style = NumberFormatter::Style;
using Rounding = NumberFormatter::RoundingMode;

// Sets nothing beyond locale and style, so whatever a caller configures afterwards is the sole
// difference from the locale's plain decimal format.
NumberFormatter decimalFormatter(const char* locale) {
    NumberFormatter formatter;
    formatter.setLocale(Locale(locale));
    formatter.setNumberStyle(Style::Decimal);
    return formatter;
}

// The rows differ in separators, digit shapes and group sizes. hi_IN, for example, groups by two
// above the lowest three digits, so 1234567 becomes 12,34,567.
TEST(NumberFormatter, DecimalStyleFollowsTheLocale) {
    struct Case {
        const char* locale;
        std::string expected;
    } cases[] = {
        {"en_US", "1,234,567.891"},
        {"de_DE", "1.234.567,891"},
        {"fr_FR", "1\u202f234\u202f567,891"},
        {"de_CH", "1\u2019234\u2019567.891"},
        {"ar_EG", "\u0661\u066c\u0662\u0663\u0664\u066c\u0665\u0666\u0667\u066b\u0668\u0669\u0661"},
        {"ar_EG@numbers=latn", "1,234,567.891"},
        {"hi_IN", "12,34,567.891"},
    };
    for (const auto& c : cases) {
        NumberFormatter formatter = decimalFormatter(c.locale);
        // Three fraction digits hold .891 exactly, so no rounding takes part in the comparison.
        formatter.setMaximumFractionDigits(3);
        EXPECT_EQ(formatter.stringFromNumber(1234567.891), c.expected) << c.locale;
    }
}

// Adds the numbers keyword in two ways, through the component map and through withKeyword. Both
// must switch a locale with its own digits back to Latin ones.
TEST(NumberFormatter, LatinDigitsThroughTheNumbersKeyword) {
    auto components = Locale::componentsFromIdentifier("ar_EG");
    components["numbers"] = "latn";
    NumberFormatter formatter = decimalFormatter("ar_EG");
    EXPECT_EQ(formatter.stringFromNumber(42), "\u0664\u0662");
    // The formatter has already produced Arabic digits, so the new locale must replace whatever
    // the first call set up.
    formatter.setLocale(Locale(Locale::identifierFromComponents(components)));
    EXPECT_EQ(formatter.stringFromNumber(42), "42");
    formatter.setLocale(Locale("fa_IR"));
    EXPECT_EQ(formatter.stringFromNumber(42), "\u06f4\u06f2");
    formatter.setLocale(Locale("fa_IR").withKeyword("numbers", "latn"));
    EXPECT_EQ(formatter.stringFromNumber(42), "42");
}

TEST(NumberFormatter, DecimalTextsKeepEveryDigit) {
    NumberFormatter formatter = decimalFormatter("en_US");
    // The longest fraction below has 16 digits, so a maximum of 20 rounds none of them and a lost
    // digit can come from the conversion alone.
    formatter.setMaximumFractionDigits(20);
    struct Case {
        const char* text;
        // nullopt marks text that must be refused as a whole: no digits, a stray letter or space,
        // a second point, an exponent without digits. 1e99999 is well formed but its exponent is
        // too large to accept.
        std::optional<std::string> expected;
    } cases[] = {
        {"1234567890123456", "1,234,567,890,123,456"},
        {"9007199254740993", "9,007,199,254,740,993"},  // 2^53 + 1: no double holds it
        {"0.1234567890123456", "0.1234567890123456"},
        {"-98765432109876.54321", "-98,765,432,109,876.54321"},
        {"+7", "7"},
        {".5", "0.5"},
        {"12.", "12"},
        {"0012.50", "12.5"},
        {"1e3", "1,000"},
        {"1.5E-3", "0.0015"},
        {"-0", "0"},
        {"-0.000", "0"},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"1.2.3", std::nullopt},
        {"12a", std::nullopt},
        {"1e", std::nullopt},
        {"NaN", std::nullopt},
        {"1e99999", std::nullopt},
        {" 1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatter.stringFromDecimalText(c.text), c.expected) << c.text;
    // The same digits through a double are lost.
    EXPECT_NE(formatter.stringFromNumber(9007199254740993.0), "9,007,199,254,740,993");
}

TEST(NumberFormatter, DecimalTextsHonourTheSettings) {
    NumberFormatter formatter = decimalFormatter("de_DE");
    formatter.setMinimumFractionDigits(2);
    formatter.setMaximumFractionDigits(2);
    formatter.setRoundingMode(Rounding::HalfUp);
    // The dropped digit is an exact half, so half-up gives ,13 where half-even would give ,12.
    // Doubles of this size are 0.25 apart and could not hold .125, so the result also shows that
    // the text was not converted to one.
    EXPECT_EQ(formatter.stringFromDecimalText("1234567890123456.125"), "1.234.567.890.123.456,13");
    EXPECT_EQ(formatter.stringFromDecimalText("0"), "0,00");
    formatter.setZeroSymbol("null");
    // The zero symbol replaces the whole text, including the two fraction digits that the minimum
    // demanded in 0,00 above.
    EXPECT_EQ(formatter.stringFromDecimalText("0.000"), "null");
    formatter.setNumberStyle(Style::Percent);
    // Scaling comes before rounding: 0.123456 becomes 12.3456 and then 12,35. The two fraction
    // digits set under the decimal style stay in force.
    EXPECT_EQ(formatter.stringFromDecimalText("0.123456"), "12,35\u00a0%");
}

// Rows rely on the defaults of the style. Halves go to the even neighbour, so 1234.5 gives 1234
// but 1235.5 gives 1236. Percent scales 0.256 to 25.6 and rounds that to 26, while scientific
// keeps all ten digits of 1234567.891.
TEST(NumberFormatter, Styles) {
    struct Case {
        const char* name;
        Style style;
        const char* locale;
        double number;
        std::string expected;
    } cases[] = {
        {"plain rounds to whole numbers", Style::None, "en_US", 1234.5, "1234"},
        {"plain", Style::None, "en_US", 1235.5, "1236"},
        {"plain negative", Style::None, "en_US", -42, "-42"},
        {"plain zero", Style::None, "en_US", 0, "0"},
        {"decimal", Style::Decimal, "en_US", 0.12345, "0.123"},
        {"percent", Style::Percent, "en_US", 0.256, "26%"},
        {"percent German", Style::Percent, "de_DE", 0.256, "26\u00a0%"},
        {"scientific", Style::Scientific, "en_US", 1234567.891, "1.234567891E6"},
        {"scientific small", Style::Scientific, "en_US", 0.00012, "1.2E-4"},
        {"scientific German", Style::Scientific, "de_DE", 1500, "1,5E3"},
        {"infinity", Style::Decimal, "en_US", std::numeric_limits<double>::infinity(), "\u221e"},
        {"negative infinity", Style::Decimal, "en_US", -std::numeric_limits<double>::infinity(),
         "-\u221e"},
    };
    for (const auto& c : cases) {
        // A new formatter per row keeps the bounds of one style from reaching the next.
        NumberFormatter formatter;
        formatter.setLocale(Locale(c.locale));
        formatter.setNumberStyle(c.style);
        EXPECT_EQ(formatter.stringFromNumber(c.number), c.expected) << c.name;
    }
}

TEST(NumberFormatter, ScientificWithTheAppsSymbols) {
    NumberFormatter formatter;
    formatter.setLocale(Locale("en_US"));
    formatter.setNumberStyle(Style::Scientific);
    formatter.setExponentSymbol("e");
    formatter.setMinusSign("\u2212");
    // A minimum and maximum of one integer digit fix the mantissa to a single digit before the
    // point, so the exponent follows from the number's size.
    formatter.setMinimumIntegerDigits(1);
    formatter.setMaximumIntegerDigits(1);
    formatter.setMinimumFractionDigits(0);
    formatter.setMaximumFractionDigits(6);
    // The mantissa 1.23456789 is rounded at six fraction digits to 1.234568, and the exponent has
    // no plus sign or padding.
    EXPECT_EQ(formatter.stringFromNumber(1234567890), "1.234568e9");
    EXPECT_EQ(formatter.stringFromNumber(-1234567890), "\u22121.234568e9");
    // The custom minus sign is used in the exponent as well as in front of the mantissa.
    EXPECT_EQ(formatter.stringFromNumber(0.000000001), "1e\u22129");
    EXPECT_EQ(formatter.stringFromNumber(1e100), "1e100");
    // Thirty digits give the exponent 29. Decimal texts go through the same symbols and bounds as
    // doubles.
    EXPECT_EQ(formatter.stringFromDecimalText("123456789012345678901234567890"), "1.234568e29");
    EXPECT_EQ(formatter.exponentSymbol(), "e");
    EXPECT_EQ(formatter.minusSign(), "\u2212");
    // nullopt removes the override, and the getter reports the locale's own symbol again.
    formatter.setExponentSymbol(std::nullopt);
    EXPECT_EQ(formatter.exponentSymbol(), "E");
}

TEST(NumberFormatter, RoundingModes) {
    // Ties alone tell the three half modes apart, so there is one with an even and one with an odd
    // whole part. Half-up, half-down and half-even take 2.5 to 3, 2 and 2, and 5.5 to 6, 5 and 6.
    // The negative values separate rounding by magnitude from rounding by value.
    const double numbers[] = {5.5, 2.5, 1.6, 1.1, -1.1, -1.6, -2.5, -5.5};
    struct Case {
        Rounding mode;
        const char* name;
        // Entries stand in the order of the numbers above. Up moves away from zero and Down
        // towards it, so -1.1 gives -2 and -1. Ceiling and Floor go by value instead and give -1
        // and -2.
        std::vector<std::string> expected;
    } cases[] = {
        {Rounding::Up, "up", {"6", "3", "2", "2", "-2", "-2", "-3", "-6"}},
        {Rounding::Down, "down", {"5", "2", "1", "1", "-1", "-1", "-2", "-5"}},
        {Rounding::Ceiling, "ceiling", {"6", "3", "2", "2", "-1", "-1", "-2", "-5"}},
        {Rounding::Floor, "floor", {"5", "2", "1", "1", "-2", "-2", "-3", "-6"}},
        {Rounding::HalfUp, "half-up", {"6", "3", "2", "1", "-1", "-2", "-3", "-6"}},
        {Rounding::HalfDown, "half-down", {"5", "2", "2", "1", "-1", "-2", "-2", "-5"}},
        {Rounding::HalfEven, "half-even", {"6", "2", "2", "1", "-1", "-2", "-2", "-6"}},
    };
    NumberFormatter formatter = decimalFormatter("en_US");
    formatter.setMaximumFractionDigits(0);
    // Read before a mode is set, this pins the default that other tests rely on for their rounded
    // results.
    EXPECT_EQ(formatter.roundingMode(), Rounding::HalfEven);
    for (const auto& c : cases) {
        // One formatter serves all rows, so a new mode must take effect even after text has been
        // produced with the previous one.
        formatter.setRoundingMode(c.mode);
        for (size_t i = 0; i < std::size(numbers); ++i) {
            EXPECT_EQ(formatter.stringFromNumber(numbers[i]), c.expected[i])
                << c.name << " of " << numbers[i];
        }
    }
    // Doubles round by their shortest decimal text: 2.675 is "2.675", not 2.67499….
    formatter.setMaximumFractionDigits(2);
    formatter.setRoundingMode(Rounding::HalfUp);
    EXPECT_EQ(formatter.stringFromNumber(2.675), "2.68");
    formatter.setRoundingMode(Rounding::HalfEven);
    // A double holds 0.125 exactly, so this is a true tie and goes to the even digit 2.
    EXPECT_EQ(formatter.stringFromNumber(0.125), "0.12");
}

// The two kinds of maximum act differently. An integer maximum of 2 cuts 123 to 23, whereas a
// significant maximum of 3 rounds 1234.5678 to 1,230 and fills the lost place with a zero, keeping
// the magnitude.
TEST(NumberFormatter, DigitBounds) {
    struct Case {
        const char* name;
        // Lambdas without captures convert to a plain function pointer, so a row can carry its own
        // setter calls.
        void (*configure)(NumberFormatter&);
        double number;
        std::string expected;
    } cases[] = {
        {"minimum integer digits", [](NumberFormatter& f) { f.setMinimumIntegerDigits(3); }, 7,
         "007"},
        {"maximum integer digits cut the high digits",
         [](NumberFormatter& f) { f.setMaximumIntegerDigits(2); }, 123, "23"},
        {"no integer digits", [](NumberFormatter& f) { f.setMinimumIntegerDigits(0); }, 0.5, ".5"},
        {"minimum fraction digits", [](NumberFormatter& f) { f.setMinimumFractionDigits(2); }, 1.5,
         "1.50"},
        {"maximum fraction digits", [](NumberFormatter& f) { f.setMaximumFractionDigits(1); }, 1.25,
         "1.2"},
        {"always shows the separator",
         [](NumberFormatter& f) { f.setAlwaysShowsDecimalSeparator(true); }, 12, "12."},
        {"no grouping", [](NumberFormatter& f) { f.setUsesGroupingSeparator(false); }, 1234567,
         "1234567"},
        {"maximum significant digits", [](NumberFormatter& f) { f.setMaximumSignificantDigits(3); },
         1234.5678, "1,230"},
        {"minimum significant digits", [](NumberFormatter& f) { f.setMinimumSignificantDigits(3); },
         1, "1.00"},
        {"significant digits off again",
         [](NumberFormatter& f) {
             // Setting a significant bound turns significant digits on by itself. Switching them
             // off brings the fraction bounds back, so the default maximum of three gives
             // 1,234.568 rather than 1,200.
             f.setMaximumSignificantDigits(2);
             f.setUsesSignificantDigits(false);
         },
         1234.5678, "1,234.568"},
    };
    for (const auto& c : cases) {
        // Bounds persist on a formatter, so a shared one would carry the settings of earlier rows
        // into later ones.
        NumberFormatter formatter = decimalFormatter("en_US");
        c.configure(formatter);
        EXPECT_EQ(formatter.stringFromNumber(c.number), c.expected) << c.name;
    }
}

// A minimum never stays above its maximum: the bound set last wins and pulls the other along. This
// holds for fraction, integer and significant digits, and callers may therefore set the two in
// either order, though the order decides the result when they conflict.
TEST(NumberFormatter, BoundsMoveTogether) {
    NumberFormatter formatter = decimalFormatter("en_US");
    EXPECT_EQ(formatter.minimumFractionDigits(), 0);
    EXPECT_EQ(formatter.maximumFractionDigits(), 3);
    // The maximum stood at 3, so a minimum of 5 raises it to 5.
    formatter.setMinimumFractionDigits(5);
    EXPECT_EQ(formatter.maximumFractionDigits(), 5);
    EXPECT_EQ(formatter.stringFromNumber(1), "1.00000");
    // The same in the other direction: the minimum of 5 falls to 1.
    formatter.setMaximumFractionDigits(1);
    EXPECT_EQ(formatter.minimumFractionDigits(), 1);
    EXPECT_EQ(formatter.stringFromNumber(1), "1.0");
    formatter.setMinimumIntegerDigits(4);
    formatter.setMaximumIntegerDigits(2);
    EXPECT_EQ(formatter.minimumIntegerDigits(), 2);
    formatter.setMinimumSignificantDigits(4);
    formatter.setMaximumSignificantDigits(2);
    EXPECT_EQ(formatter.minimumSignificantDigits(), 2);
    EXPECT_TRUE(formatter.usesSignificantDigits());
    // A negative bound is taken as zero.
    formatter.setMaximumFractionDigits(-3);
    EXPECT_EQ(formatter.maximumFractionDigits(), 0);

    // Set bounds survive a change of style; unset ones follow it.
    NumberFormatter styled = decimalFormatter("en_US");
    // The maximum is left unset on purpose. Percent alone shows no fraction digits, so the kept
    // minimum of 2 has to lift that style's maximum to 2, and 0.5 prints as 50.00%.
    styled.setMinimumFractionDigits(2);
    styled.setNumberStyle(Style::Percent);
    EXPECT_EQ(styled.minimumFractionDigits(), 2);
    EXPECT_EQ(styled.maximumFractionDigits(), 2);
    EXPECT_EQ(styled.stringFromNumber(0.5), "50.00%");
    styled.setNumberStyle(Style::None);
    EXPECT_FALSE(styled.usesGroupingSeparator());
    // With a minimum of zero integer digits this style still prints 0 for zero, as the table of
    // styles shows.
    EXPECT_EQ(styled.minimumIntegerDigits(), 0);
}

TEST(NumberFormatter, Symbols) {
    NumberFormatter formatter = decimalFormatter("en_US");
    EXPECT_EQ(formatter.minusSign(), "-");
    EXPECT_EQ(formatter.plusSign(), "+");
    EXPECT_EQ(formatter.notANumberSymbol(), "NaN");
    EXPECT_EQ(formatter.decimalSeparator(), ".");
    EXPECT_EQ(formatter.groupingSeparator(), ",");
    EXPECT_EQ(formatter.zeroSymbol(), std::nullopt);
    EXPECT_EQ(formatter.nilSymbol(), "");
    EXPECT_EQ(formatter.stringFromNumber(std::nan("")), "NaN");

    formatter.setMinusSign("\u2212");
    formatter.setNotANumberSymbol("Error");
    formatter.setNilSymbol("Error");
    formatter.setZeroSymbol("zero");
    formatter.setDecimalSeparator("\u00b7");
    formatter.setGroupingSeparator("'");
    // Three overrides meet in one text: the minus sign, the grouping mark and the decimal
    // separator.
    EXPECT_EQ(formatter.stringFromNumber(-1234.5), "\u22121'234\u00b75");
    EXPECT_EQ(formatter.stringFromNumber(std::nan("")), "Error");
    // The sign bit of a NaN must not put a minus sign before the symbol.
    EXPECT_EQ(formatter.stringFromNumber(-std::nan("")), "Error");
    EXPECT_EQ(formatter.stringFromOptionalNumber(std::nullopt), "Error");
    EXPECT_EQ(formatter.stringFromOptionalNumber(2.5), "2\u00b75");
    EXPECT_EQ(formatter.stringFromNumber(0), "zero");
    // Negative zero equals zero, so it takes the symbol too, with no sign in front.
    EXPECT_EQ(formatter.stringFromNumber(-0.0), "zero");
    EXPECT_EQ(formatter.stringFromInt64(0), "zero");
    // 0.0001 vanishes at three fraction digits, so the zero symbol has to be chosen from the value
    // before rounding.
    EXPECT_EQ(formatter.stringFromNumber(0.0001), "0");  // not an exact zero

    formatter.setMinusSign(std::nullopt);
    formatter.setZeroSymbol(std::nullopt);
    // Without a zero symbol the sign of a negative zero double is shown, whereas the decimal text
    // "-0" prints as 0.
    EXPECT_EQ(formatter.stringFromNumber(-0.0), "-0");
    EXPECT_EQ(formatter.minusSign(), "-");
}

TEST(NumberFormatter, Affixes) {
    NumberFormatter formatter = decimalFormatter("en_US");
    // By default the negative prefix is the minus sign itself. Replacing the prefix therefore
    // drops the sign, and -12.5 becomes (12.5).
    EXPECT_EQ(formatter.negativePrefix(), "-");
    EXPECT_EQ(formatter.positivePrefix(), "");
    formatter.setNegativePrefix("(");
    formatter.setNegativeSuffix(")");
    formatter.setPositivePrefix("+");
    EXPECT_EQ(formatter.stringFromNumber(-12.5), "(12.5)");
    EXPECT_EQ(formatter.stringFromNumber(12.5), "+12.5");
    formatter.setPositiveSuffix(" pts");
    // The prefix set earlier stays when a suffix is added; affixes are independent of one another.
    EXPECT_EQ(formatter.stringFromNumber(3), "+3 pts");
    EXPECT_EQ(formatter.positiveSuffix(), " pts");

    NumberFormatter percent;
    percent.setLocale(Locale("de_DE"));
    percent.setNumberStyle(Style::Percent);
    // The percent sign, with the no-break space German puts before it, is reported as part of the
    // suffix.
    EXPECT_EQ(percent.positiveSuffix(), "\u00a0%");
}

TEST(NumberFormatter, Integers) {
    NumberFormatter formatter = decimalFormatter("de_DE");
    // Both limits need more than the 53 bits of a double, so a detour through one would change the
    // last digits. The minimum also has a magnitude one larger than the maximum, so it cannot be
    // negated within int64_t.
    EXPECT_EQ(formatter.stringFromInt64(std::numeric_limits<int64_t>::max()),
              "9.223.372.036.854.775.807");
    EXPECT_EQ(formatter.stringFromInt64(std::numeric_limits<int64_t>::min()),
              "-9.223.372.036.854.775.808");
    formatter.setMinimumFractionDigits(1);
    // Integers obey the fraction minimum as well, so 5 gains a zero digit.
    EXPECT_EQ(formatter.stringFromInt64(5), "5,0");
}

TEST(NumberFormatter, Parsing) {
    struct Case {
        const char* locale;
        Style style;
        const char* text;
        // nullopt means refusal of the whole text: "12abc" does not yield 12, and a leading space
        // is not skipped. Grouping separators are optional on input, and U+2212 is accepted as a
        // minus sign beside the ASCII hyphen.
        std::optional<double> expected;
    } cases[] = {
        {"en_US", Style::Decimal, "1,234.5", 1234.5},
        {"en_US", Style::Decimal, "1234.5", 1234.5},
        {"en_US", Style::Decimal, "-5", -5},
        {"en_US", Style::Decimal, "\u22125", -5},
        {"de_DE", Style::Decimal, "1.234,5", 1234.5},
        {"de_DE", Style::Decimal, "0,25", 0.25},
        {"fr_FR", Style::Decimal, "1\u202f234,5", 1234.5},
        {"ar_EG", Style::Decimal, "\u0664\u0662", 42},
        {"en_US", Style::Percent, "50%", 0.5},
        {"en_US", Style::Decimal, "NaN", std::nan("")},
        {"en_US", Style::Decimal, "", std::nullopt},
        {"en_US", Style::Decimal, "12abc", std::nullopt},
        {"en_US", Style::Decimal, "abc", std::nullopt},
        {"en_US", Style::Decimal, " 5", std::nullopt},
    };
    for (const auto& c : cases) {
        NumberFormatter formatter;
        formatter.setLocale(Locale(c.locale));
        formatter.setNumberStyle(c.style);
        auto parsed = formatter.numberFromString(c.text);
        // NaN compares unequal to itself, so EXPECT_EQ would fail on the right answer. The ASSERT
        // comes first because an empty optional must not be dereferenced.
        if (c.expected && std::isnan(*c.expected)) {
            ASSERT_TRUE(parsed) << c.text;
            EXPECT_TRUE(std::isnan(*parsed)) << c.text;
        } else {
            EXPECT_EQ(parsed, c.expected) << c.locale << " " << c.text;
        }
    }
    NumberFormatter formatter = decimalFormatter("en_US");
    formatter.setZeroSymbol("none");
    // The zero symbol works in both directions: text equal to it parses as zero.
    EXPECT_EQ(formatter.numberFromString("none"), 0.0);
    // Nineteen significant digits come back, more than a double can hold. The trailing zero is
    // dropped and the result uses no exponent.
    EXPECT_EQ(formatter.decimalTextFromString("0.000012345678901234567890"),
              "0.00001234567890123456789");
    // The result carries no grouping and is therefore plain decimal text.
    EXPECT_EQ(formatter.decimalTextFromString("-1,234,567,890,123,456.75"), "-1234567890123456.75");
    // numberFromString accepts this same text, but NaN has no digits to return as a decimal.
    EXPECT_EQ(formatter.decimalTextFromString("NaN"), std::nullopt);
    EXPECT_EQ(formatter.decimalTextFromString("x"), std::nullopt);
}

TEST(NumberFormatter, RebuildsOnlyWhatChangedAndCopiesAreIndependent) {
    NumberFormatter formatter = decimalFormatter("en_US");
    // Formatting once before the change makes sure the new locale has earlier state to replace.
    EXPECT_EQ(formatter.stringFromNumber(1234.5), "1,234.5");
    formatter.setLocale(Locale("de_DE"));
    EXPECT_EQ(formatter.stringFromNumber(1234.5), "1.234,5");
    // The copy is taken after the source has produced text, so a change to the copy would show up
    // in the source if the two shared anything mutable.
    NumberFormatter copy = formatter;
    copy.setUsesGroupingSeparator(false);
    EXPECT_EQ(copy.stringFromNumber(1234.5), "1234,5");
    EXPECT_EQ(formatter.stringFromNumber(1234.5), "1.234,5");
    // Assignment must replace the settings of a formatter that has already been used.
    formatter = copy;
    EXPECT_EQ(formatter.stringFromNumber(1234.5), "1234,5");
    // Returning to earlier settings gives the earlier text.
    formatter.setUsesGroupingSeparator(true);
    EXPECT_EQ(formatter.stringFromNumber(1234.5), "1.234,5");
}

TEST(NumberFormatter, AutoupdatingLocaleFollowsTheCurrentLocale) {
    // The current locale is shared by the whole process, so it is saved here and put back at the
    // end. EXPECT rather than ASSERT lets a failing check still reach that last line.
    Locale saved = Locale::current();
    Locale::setCurrent(Locale("en_US"));
    NumberFormatter formatter;
    formatter.setLocale(Locale::autoupdatingCurrent());
    formatter.setNumberStyle(Style::Decimal);
    EXPECT_EQ(formatter.stringFromNumber(0.5), "0.5");
    Locale::setCurrent(Locale("de_DE"));
    // Nothing is called on the formatter between the two texts, so it has to notice the new locale
    // while formatting.
    EXPECT_EQ(formatter.stringFromNumber(0.5), "0,5");
    Locale::setCurrent(saved);
}

// All setters run before the threads start; the threads do nothing but format, through the one
// shared object.
TEST(NumberFormatter, SharedBetweenThreads) {
    NumberFormatter formatter = decimalFormatter("en_US");
    formatter.setMaximumFractionDigits(2);
    std::vector<std::thread> threads;
    // Threads write to separate elements, which needs no lock in a vector of int, and the joins
    // make the counts visible here.
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                // Every thread formats its own number, so text belonging to another thread counts
                // as a mismatch. For t = 2 the expected text is built from 1236, which becomes
                // 1,236 and then 1,236.5.
                if (formatter.stringFromNumber(1234.5 + t) !=
                    std::to_string(1234 + t).insert(1, ",") + ".5") {
                    ++mismatches[t];
                }
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

}  // namespace
