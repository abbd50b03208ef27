/*
 * Checks text comparison and substring search under combinations of options, with and without a
 * locale. Without one, comparison follows code units after canonical equivalence; with one, it
 * follows the language's collation. The localized functions take the current locale, so the tests
 * that use them save it first and restore it last. Found ranges are positions in the original text
 * counted in UTF-16 units, even when matching works on folded text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Assert.h"
#include "base/Collation.h"
#include "base/Locale.h"

namespace {

using base::CompareOptions;
using base::ComparisonResult;
using base::Locale;
using base::Range;

// The result describes the first argument relative to the second: ascending means that the first
// sorts earlier.
constexpr auto kAscending = ComparisonResult::OrderedAscending;
constexpr auto kSame = ComparisonResult::OrderedSame;
constexpr auto kDescending = ComparisonResult::OrderedDescending;

TEST(Collation, Comparisons) {
    struct Case {
        const char* name;
        std::string a;
        std::string b;
        // Options loosen or tighten what counts as equal. Numeric compares digit runs by value, so
        // file9 precedes file10 and a007 equals a7; without it "9" is compared with "1" and the
        // order flips. ForcedOrdering turns a tie between different texts into an order.
        CompareOptions options;
        // Empty means no language rules: "B" (0x42) then precedes "a" (0x61), while en_US
        // collation puts letters before case and reverses them.
        std::optional<Locale> locale;
        ComparisonResult expected;
    } cases[] = {
        {"code units", "B", "a", CompareOptions::None, std::nullopt, kAscending},
        {"collation puts case second", "B", "a", CompareOptions::None, Locale("en_US"),
         kDescending},
        {"canonical equivalence", "\u00e9", "e\u0301", CompareOptions::None, std::nullopt, kSame},
        {"literal sees the code units", "\u00e9", "e\u0301", CompareOptions::Literal, std::nullopt,
         kDescending},
        {"case-insensitive", "Stra\u00dfe", "STRASSE", CompareOptions::CaseInsensitive,
         std::nullopt, kSame},
        {"diacritic-insensitive", "r\u00e9sum\u00e9", "resume",
         CompareOptions::DiacriticInsensitive, std::nullopt, kSame},
        {"numeric", "file9", "file10", CompareOptions::Numeric, std::nullopt, kAscending},
        {"not numeric", "file9", "file10", CompareOptions::None, std::nullopt, kDescending},
        {"numeric leading zeros", "a007", "a7", CompareOptions::Numeric, std::nullopt, kSame},
        {"numeric with a locale", "file9", "file10", CompareOptions::Numeric, Locale("en_US"),
         kAscending},
        {"German a-umlaut beside a", "\u00e4", "b", CompareOptions::None, Locale("de_DE"),
         kAscending},
        {"Swedish a-umlaut after z", "\u00e4", "z", CompareOptions::None, Locale("sv_SE"),
         kDescending},
        {"collated case-insensitive", "apple", "APPLE", CompareOptions::CaseInsensitive,
         Locale("en_US"), kSame},
        {"collated case matters", "apple", "APPLE", CompareOptions::None, Locale("en_US"),
         kAscending},
        {"collated diacritics ignored", "cote", "c\u00f4t\u00e9",
         CompareOptions::DiacriticInsensitive, Locale("fr_FR"), kSame},
        {"collated diacritics ignored, case kept", "cote", "C\u00f4te",
         CompareOptions::DiacriticInsensitive, Locale("fr_FR"), kAscending},
        {"Turkic dotless i", "I", "\u0131", CompareOptions::CaseInsensitive, Locale("tr_TR"),
         kSame},
        {"width", "\uff21", "A", CompareOptions::WidthInsensitive, std::nullopt, kSame},
        {"forced ordering breaks ties", "a", "A",
         CompareOptions::CaseInsensitive | CompareOptions::ForcedOrdering, std::nullopt,
         kDescending},
        {"empty", "", "a", CompareOptions::None, Locale("en_US"), kAscending},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base::compare(c.a, c.b, c.options, c.locale), c.expected) << c.name;
    }
}

TEST(Collation, LocalizedFormsUseTheCurrentLocale) {
    // Shared state: the locale set below has to be put back at the end, or later tests would sort
    // by the wrong language.
    Locale saved = Locale::current();
    Locale::setCurrent(Locale("sv_SE"));
    // Swedish treats this letter as one after z, German as a variant of o, so the same call
    // changes its answer with the current locale.
    EXPECT_EQ(base::localizedCompare("\u00f6", "z"), kDescending);
    Locale::setCurrent(Locale("de_DE"));
    EXPECT_EQ(base::localizedCompare("\u00f6", "z"), kAscending);
    EXPECT_EQ(base::localizedCaseInsensitiveCompare("\u00c4pfel", "\u00e4pfel"), kSame);
    // Ignoring case does not ignore the umlaut, which still sorts after the plain letter.
    EXPECT_EQ(base::localizedCaseInsensitiveCompare("\u00c4pfel", "apfel"), kDescending);

    std::vector<std::string> names = {"Track 10",   "track 2", "Track 1",
                                      "\u00e9cole", "Ecole",   "zebra"};
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // True only for strictly ascending pairs, as std::sort requires; accepting equal texts as
        // well would break its ordering contract.
        return base::localizedStandardCompare(a, b) == kAscending;
    });
    // Numbers sort by value and case does not split the tracks: 1, 2, 10. The accent only decides
    // between otherwise equal words.
    EXPECT_EQ(names, (std::vector<std::string>{"Ecole", "\u00e9cole", "Track 1", "track 2",
                                               "Track 10", "zebra"}));
    EXPECT_EQ(base::localizedStandardCompare("a", "A"),
              kAscending);  // never "same" for different texts
    Locale::setCurrent(saved);
}

TEST(Collation, Search) {
    // The accent is one unit in the first word and a separate combining mark in the third. "lait"
    // starts at unit 8, the third "cafe" at 25 with five units including its mark.
    const std::string text = "Caf\u00e9 au lait, CAFE noir, cafe\u0301 cr\u00e8me";
    struct Case {
        const char* name;
        std::string text;
        std::string needle;
        CompareOptions options;
        // Covers whole characters of the original text, so its length can differ from the
        // needle's: the seven letters of STRASSE match six units. Unless the search is literal, a
        // match may not cut a letter from its accent or take half of a folded sharp s. The emoji
        // fills two units, which puts "ok" at 3.
        Range expected;
    } cases[] = {
        {"plain", text, "lait", CompareOptions::None, {8, 4}},
        {"case-sensitive misses", text, "CAF\u00c9", CompareOptions::None, Range::notFound()},
        {"diacritics count", text, "Cafe", CompareOptions::None, Range::notFound()},
        {"case-insensitive", text, "caf\u00e9", CompareOptions::CaseInsensitive, {0, 4}},
        {"case- and diacritic-insensitive",
         text,
         "cafe",
         CompareOptions::CaseInsensitive | CompareOptions::DiacriticInsensitive,
         {0, 4}},
        {"backwards takes the last, with its accent",
         text,
         "cafe",
         CompareOptions::CaseInsensitive | CompareOptions::DiacriticInsensitive |
             CompareOptions::Backwards,
         {25, 5}},
        {"decomposed accent matches precomposed",
         text,
         "caf\u00e9 cr",
         CompareOptions::None,
         {25, 8}},
        {"an accent is not left behind", "cafe\u0301", "cafe", CompareOptions::None,
         Range::notFound()},
        {"literal leaves it", "cafe\u0301", "cafe", CompareOptions::Literal, {0, 4}},
        {"sharp s folds to ss", "Stra\u00dfe", "STRASSE", CompareOptions::CaseInsensitive, {0, 6}},
        {"half of a folded letter is no match", "Stra\u00dfe", "as",
         CompareOptions::CaseInsensitive, Range::notFound()},
        {"anchored at the start",
         text,
         "caf",
         CompareOptions::CaseInsensitive | CompareOptions::Anchored,
         {0, 3}},
        {"anchored misses later matches", text, "lait", CompareOptions::Anchored,
         Range::notFound()},
        {"anchored backwards at the end",
         text,
         "CR\u00c8ME",
         CompareOptions::CaseInsensitive | CompareOptions::Anchored | CompareOptions::Backwards,
         {31, 5}},
        {"after an emoji", "\U0001F600 ok", "ok", CompareOptions::None, {3, 2}},
        {"empty needle", text, "", CompareOptions::None, Range::notFound()},
        {"empty text", "", "a", CompareOptions::None, Range::notFound()},
        {"needle longer than text", "ab", "abc", CompareOptions::None, Range::notFound()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base::rangeOfString(c.text, c.needle, c.options), c.expected) << c.name;
    }
}

TEST(Collation, SearchRangesAndLocales) {
    // The range limits where a match may lie, but the result still counts from the start of the
    // text. Units 1 to 5 hold the second "abc" at 3; one unit less cuts off its last letter and
    // nothing is found.
    EXPECT_EQ(base::rangeOfString("abcabc", "abc", CompareOptions::None, std::nullopt, Range{1, 5}),
              (Range{3, 3}));
    EXPECT_EQ(base::rangeOfString("abcabc", "abc", CompareOptions::None, std::nullopt, Range{1, 4}),
              Range::notFound());
    // Units 2 to 6 run past a text of three, which fails an assertion instead of being clipped.
    EXPECT_THROW(base::rangeOfString("abc", "a", CompareOptions::None, std::nullopt, Range{2, 5}),
                 base::AssertionFailure);
    // Turkish folds dotted and dotless i apart.
    EXPECT_EQ(base::rangeOfString("D\u0130YARBAKIR", "diyarbak\u0131r",
                                  CompareOptions::CaseInsensitive, Locale("tr_TR")),
              (Range{0, 10}));
    EXPECT_FALSE(base::rangeOfString("D\u0130YARBAKIR", "diyarbakir",
                                     CompareOptions::CaseInsensitive, Locale("tr_TR"))
                     .found());

    Locale saved = Locale::current();
    Locale::setCurrent(Locale("fr_FR"));
    EXPECT_TRUE(
        base::localizedStandardContainsString("Cr\u00e8me Br\u00fbl\u00e9e", "creme brulee"));
    // The standard search also ignores width, so full-width capitals match plain small letters.
    EXPECT_TRUE(base::localizedStandardContainsString("\uff2f\uff2b", "ok"));
    EXPECT_EQ(base::localizedStandardRangeOfString("Une cr\u00e8me", "CREME"), (Range{4, 5}));
    EXPECT_TRUE(base::localizedCaseInsensitiveContainsString("Cr\u00e8me", "CR\u00c8ME"));
    // Only case is ignored by this function; a missing accent still prevents the match, unlike in
    // the standard search above.
    EXPECT_FALSE(base::localizedCaseInsensitiveContainsString("Cr\u00e8me", "creme"));
    EXPECT_TRUE(base::containsString("Cr\u00e8me", "\u00e8m"));
    EXPECT_FALSE(base::containsString("Cr\u00e8me", "cr"));
    Locale::setCurrent(saved);
}

}  // namespace
