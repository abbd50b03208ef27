/*
 * Feeds format strings and typed argument lists to the formatter and compares the whole output.
 * Most tests are tables of cases run through expectCases(), while the last two also call the
 * variadic and localized forms. Arguments carry their own type, so a placeholder that does not
 * match its argument still gives defined text. Malformed placeholders are copied to the output as
 * written.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Locale.h"
#include "base/StringFormat.h"

namespace {

using base::FormatArg;

// Stands for a custom object: %@ prints the result of description(), for a value as well as
// through a shared pointer.
struct Described {
    std::string description() const { return "<described>"; }
};

struct Case {
    const char* format;
    std::vector<FormatArg> arguments;
    std::string expected;
};

void expectCases(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(base::formatArguments(c.format, c.arguments), c.expected)
            << "format: " << c.format;
    }
}

TEST(StringFormat, Placeholders) {
    expectCases({
        {"plain text", {}, "plain text"},
        {"%@ and %@", {"one", std::string("two")}, "one and two"},
        {"%@", {std::string_view("view")}, "view"},
        {"%d %i %ld %lld %lu %u", {1, -2, int64_t{3}, -4LL, 5UL, 6u}, "1 -2 3 -4 5 6"},
        {"%02ld:%02ld", {7, 5}, "07:05"},
        {"%5d|%-5d|%+d", {42, 42, 42}, "   42|42   |+42"},
        {"%.2f %f", {3.14159, 2.5}, "3.14 2.500000"},
        {"%g %g %e", {0.0001, 1e20, 12345.678}, "0.0001 1e+20 1.234568e+04"},
        {"%x %X %#x %o", {255, 255, 255, 8}, "ff FF 0xff 10"},
        {"100%%", {}, "100%"},
        {"%c%c", {'o', 'k'}, "ok"},
        {"%C", {0x20AC}, "\u20ac"},
        {"%s", {"c text"}, "c text"},
        {"%.3@|%6@|%-6@|", {"abcdef", "ab", "ab"}, "abc|    ab|ab    |"},
        {"%5@", {"\u00e9t\u00e9"}, "  \u00e9t\u00e9"},
        {"%*d|%-*d|%.*f", {4, 7, 3, 7, 1, 2.25}, "   7|7  |2.2"},
        {"%hhd %hd", {257, 65537}, "1 1"},
        {"%lx %x %u", {-1L, -1, -1}, "ffffffffffffffff ffffffff 4294967295"},
        {"%lu", {UINT64_MAX}, "18446744073709551615"},
        {"%d", {INT64_MIN}, "-9223372036854775808"},
        {"%qd %zu", {int64_t{9}, size_t{10}}, "9 10"},
    });
}

// Null pointers and empty optionals print as "(null)". When kinds differ, a text is printed as it
// is even under %d, an integer under %f is converted, and 2.9 under %d is cut to 2.
TEST(StringFormat, ArgumentKinds) {
    auto shared = std::make_shared<Described>();
    std::shared_ptr<Described> none;
    expectCases({
        {"%@", {Described{}}, "<described>"},
        {"%@ %@", {shared, none}, "<described> (null)"},
        {"%@ %@", {nullptr, static_cast<const char*>(nullptr)}, "(null) (null)"},
        {"%@ %@", {std::optional<int>(), std::optional<int>(4)}, "(null) 4"},
        {"%@ %@ %@", {12, 1.5, 2.0}, "12 1.5 2"},
        {"%@", {0.1}, "0.1"},
        {"%@", {true}, "1"},
        // A number in a text placeholder, a text in a number placeholder.
        {"%d|%f|%x", {"seven", "half", "hex"}, "seven|half|hex"},
        {"%f %d", {3, 2.9}, "3.000000 2"},
    });
}

// Positions count from 1, may come in any order and may repeat an argument. The public and private
// marks are dropped without hiding the value.
TEST(StringFormat, PositionalAndLogPlaceholders) {
    expectCases({
        {"%1$@ %2$@", {"value", "unit"}, "value unit"},
        {"%2$@ %1$@", {"value", "unit"}, "unit value"},
        {"%2$ld/%1$ld", {3, 4}, "4/3"},
        {"%1$@ %1$@", {"echo"}, "echo echo"},
        {"%1$02ld", {5}, "05"},
        {"%{public}@ saved %{private}@", {"alice", "secret"}, "alice saved secret"},
        {"%{public}ld items", {3}, "3 items"},
        {"%{public}s", {"c"}, "c"},
    });
}

// An unknown placeholder uses up no argument, so in "%y %@" the "a" goes to %@. A placeholder
// without an argument stays in the text. An enormous width is capped at 4096, giving 4095 spaces
// and one digit.
TEST(StringFormat, MalformedFormatsNeverFail) {
    expectCases({
        {"dangling %", {}, "dangling %"},
        {"%", {}, "%"},
        {"%@ and %@", {"one"}, "one and %@"},
        {"%ld", {}, "%ld"},
        {"%3$@", {"a", "b"}, "%3$@"},
        {"%0$@", {"a"}, "%0$@"},
        {"%y %@", {"a"}, "%y a"},
        {"%{public", {"a"}, "%{public"},
        {"%.", {1}, "%."},
        {"%5", {1}, "%5"},
        {"%ll", {1}, "%ll"},
        {"%*d", {"wide", 3}, "3"},  // a text cannot be a width: the width is dropped
        {"%n", {1}, "%n"},
        {"%99999999999d", {1}, std::string(4095, ' ') + "1"},
    });
}

TEST(StringFormat, VariadicFormMatchesTheArgumentList) {
    EXPECT_EQ(base::format("%@ has %ld items (%.1f%%)", std::string("List"), 3, 42.25),
              "List has 3 items (42.2%)");
    EXPECT_EQ(base::format("no arguments"), "no arguments");
    EXPECT_EQ(base::format("%02ld:%02ld:%02ld", 1L, 2L, 3L), "01:02:03");
}

TEST(StringFormat, LocalizedFormUsesTheLocaleSeparators) {
    base::Locale german("de_DE");
    base::Locale american("en_US");
    struct LocalizedCase {
        // Refers to the locals above or, in the last row, to a temporary that the brace
        // initialization keeps alive as long as the array.
        const base::Locale& locale;
        const char* format;
        std::vector<FormatArg> arguments;
        std::string expected;
    } cases[] = {
        {german, "%.2f", {1234.5}, "1234,50"},
        {german, "%'.2f", {1234567.5}, "1.234.567,50"},
        {german, "%@", {0.5}, "0,5"},
        {german, "%ld", {1234567}, "1234567"},
        {german, "%'ld", {1234567}, "1.234.567"},
        {german, "%'ld", {-1234}, "-1.234"},
        {german, "%'8ld", {1234}, "   1.234"},
        {german, "%1$@ %2$@", {"12,5", "kg"}, "12,5 kg"},
        {american, "%'.1f", {1234567.25}, "1,234,567.2"},
        {american, "%g", {0.25}, "0.25"},
        {base::Locale("ar_EG"), "%ld", {42}, "42"},  // digits stay ASCII
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base::localizedFormatArguments(c.locale, c.format, c.arguments), c.expected)
            << c.locale.identifier() << " " << c.format;
    }
    EXPECT_EQ(base::localizedFormat(german, "%.1f %@", 2.5, "m"), "2,5 m");
    // The plain form ignores the grouping flag's locale.
    EXPECT_EQ(base::format("%'ld", 1234567), "1234567");
}

}  // namespace
