/*
 * Checks how numbers and texts are read from the front of a string, and how far each read moves
 * the scan location. A successful scan moves on to just after what it took, so successive calls
 * walk through one string. The tests compare both the value and the location, since a number may
 * end before the text does. Locations count characters, not UTF-8 bytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/Assert.h"
#include "base/Locale.h"
#include "base/Scanner.h"

namespace {

using base::Locale;
using base::Scanner;

TEST(Scanner, ReadsADoubleFromTheStartInALocale) {
    struct Case {
        const char* name;
        const char* text;
        // With no locale the decimal separator is a point.
        std::optional<Locale> locale;
        std::optional<double> expected;
        // The location after the scan, including skipped whitespace: "  -12.5e3 apples" gives 2 +
        // 7 = 9. It stays 0 when no number is found, and an exponent without digits is left
        // unread, so "2e" gives 1.
        int64_t consumed;
    } cases[] = {
        {"plain", "12.5", std::nullopt, 12.5, 4},
        {"leading space and a rest", "  -12.5e3 apples", std::nullopt, -12500, 9},
        {"line breaks are skipped", "\n\t+7", std::nullopt, 7, 4},
        {"German comma", "3,25", Locale("de_DE"), 3.25, 4},
        {"German stops at a point", "3.25", Locale("de_DE"), 3, 1},
        {"English stops at a comma", "3,25", Locale("en_US"), 3, 1},
        {"Arabic separator", "3\u066b5", Locale("ar_EG"), 3.5, 3},
        {"bare fraction", ".5", std::nullopt, 0.5, 2},
        {"trailing separator", "5.", std::nullopt, 5, 2},
        {"exponent without digits is left", "2e", std::nullopt, 2, 1},
        {"exponent with a sign only is left", "2e+x", std::nullopt, 2, 1},
        {"capital exponent", "1E-2", std::nullopt, 0.01, 4},
        {"after a wide character", "\u00a01", std::nullopt, 1, 2},
        {"overflow", "1e400", std::nullopt, std::numeric_limits<double>::infinity(), 5},
        {"underflow", "-1e-400", std::nullopt, -0.0, 7},
        {"long fraction underflows to zero",
         "0.00000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000001",
         std::nullopt, 0.0, 331},
        {"no number", "abc", std::nullopt, std::nullopt, 0},
        {"sign alone", "- 5", std::nullopt, std::nullopt, 0},
        {"separator alone", ".", std::nullopt, std::nullopt, 0},
        {"empty", "", std::nullopt, std::nullopt, 0},
        {"grouping is not read", "1,234", std::nullopt, 1, 1},
    };
    for (const auto& c : cases) {
        Scanner scanner(c.text, c.locale);
        EXPECT_EQ(scanner.scanDouble(), c.expected) << c.name;
        EXPECT_EQ(scanner.scanLocation(), c.consumed) << c.name;
    }
}

// The result is text, so digits beyond a double's precision and trailing zeros survive. The
// locale's separator becomes a point and surplus leading zeros go: "-007,250" in German gives
// "-7.250".
TEST(Scanner, DecimalTextsAreExact) {
    struct Case {
        const char* text;
        std::optional<Locale> locale;
        std::optional<std::string> expected;
    } cases[] = {
        {"1234567890123456.50", std::nullopt, "1234567890123456.50"},
        {"-007,250", Locale("de_DE"), "-7.250"},
        {",5", Locale("fr_FR"), "0.5"},
        {"12e-3x", std::nullopt, "12e-3"},
        {"x", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Scanner(c.text, c.locale).scanDecimal(), c.expected) << c.text;
}

TEST(Scanner, IntegersTextsAndLocations) {
    Scanner scanner("  42, -9223372036854775809 \u00e9t\u00e9=99999999999999999999 end");
    EXPECT_EQ(scanner.scanInt64(), 42);
    EXPECT_EQ(scanner.scanString(","), ",");
    // The text is one below the smallest int64_t. The value is clamped, yet all its digits are
    // consumed, so the next scan starts at the following word.
    EXPECT_EQ(scanner.scanInt64(), std::numeric_limits<int64_t>::min());
    // The scan stops in front of "=", which is left for the next call.
    EXPECT_EQ(scanner.scanUpToString("="), "\u00e9t\u00e9");
    EXPECT_EQ(scanner.scanString("="), "=");
    EXPECT_EQ(scanner.scanInt64(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(scanner.scanString("x"), std::nullopt);
    EXPECT_FALSE(scanner.isAtEnd());
    // A text that is not found lets the scan take everything to the end. At the end there is
    // nothing to take, and the result is empty.
    EXPECT_EQ(scanner.scanUpToString("!"), "end");
    EXPECT_TRUE(scanner.isAtEnd());
    EXPECT_EQ(scanner.scanUpToString("!"), std::nullopt);
    EXPECT_EQ(scanner.scanLocation(), 55);

    scanner.setScanLocation(2);
    EXPECT_EQ(scanner.scanDouble(), 42);
    EXPECT_THROW(scanner.setScanLocation(56), base::AssertionFailure);

    Scanner strict(" 1");
    strict.setSkipsWhitespaceAndNewlines(false);
    EXPECT_EQ(strict.scanInt64(), std::nullopt);
    EXPECT_EQ(strict.scanLocation(), 0);
}

TEST(Scanner, LocalizedScannerUsesTheCurrentLocale) {
    Locale saved = Locale::current();
    Locale::setCurrent(Locale("de_DE"));
    Scanner scanner = Scanner::localizedScanner("2,5");
    // Restoring the locale before the scan shows that the scanner keeps the one current at its
    // creation. Otherwise "2,5" could stop at the comma and give 2.
    Locale::setCurrent(saved);
    EXPECT_EQ(scanner.scanDouble(), 2.5);
}

}  // namespace
