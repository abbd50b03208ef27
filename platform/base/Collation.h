#pragma once
// Comparing and searching texts the way people read them. With a locale,
// comparison follows that locale's collation (ICU), so "ä" sorts beside "a"
// in German and after "z" in Swedish; without one it compares canonical
// (NFD) UTF-16 code units, or raw code units under Literal. Search
// normalises and case-folds both texts and matches whole characters, so
// "cafe" finds "café" only when diacritics are ignored; ranges are UTF-16.
// Search folds by Unicode (and Turkic rules for tr and az), not by collation:
// "æ" does not find "ae".

#include <optional>
#include <string_view>

#include "base/Locale.h"
#include "base/Utf16.h"

namespace base {

enum class ComparisonResult { OrderedAscending = -1, OrderedSame = 0, OrderedDescending = 1 };

// Options of comparison and search, with the platform's values.
enum class CompareOptions : unsigned {
    None = 0,
    CaseInsensitive = 1,
    Literal = 2,    // code units as they are: no normalisation, no collation
    Backwards = 4,  // search: the last match
    Anchored = 8,   // search: only at the start (the end, with Backwards)
    Numeric = 64,   // digit runs compare by value: "file9" < "file10"
    DiacriticInsensitive = 128,
    WidthInsensitive = 256,  // full- and half-width forms are equal
    ForcedOrdering = 512,    // texts equal under the options still get a stable order
};

constexpr CompareOptions operator|(CompareOptions a, CompareOptions b) {
    return static_cast<CompareOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool hasOption(CompareOptions options, CompareOptions option) {
    return (static_cast<unsigned>(options) & static_cast<unsigned>(option)) != 0;
}

ComparisonResult compare(std::string_view a,
                         std::string_view b,
                         CompareOptions options = CompareOptions::None,
                         const std::optional<Locale>& locale = std::nullopt);

// In the current locale: plain, ignoring case, and the order of lists shown
// to people (ignoring case, numbers by value, ties broken stably).
ComparisonResult localizedCompare(std::string_view a, std::string_view b);
ComparisonResult localizedCaseInsensitiveCompare(std::string_view a, std::string_view b);
ComparisonResult localizedStandardCompare(std::string_view a, std::string_view b);

// The first (or with Backwards the last) match of needle inside searchRange
// (the whole text when absent, which must lie inside the text), or
// Range::notFound(); an empty needle is never found. Case folding follows the
// locale's language when one is given.
Range rangeOfString(std::string_view text,
                    std::string_view needle,
                    CompareOptions options = CompareOptions::None,
                    const std::optional<Locale>& locale = std::nullopt,
                    std::optional<Range> searchRange = std::nullopt);

bool containsString(std::string_view text, std::string_view needle);
// In the current locale, ignoring case.
bool localizedCaseInsensitiveContainsString(std::string_view text, std::string_view needle);
// In the current locale, ignoring case and diacritics: what a search field matches.
bool localizedStandardContainsString(std::string_view text, std::string_view needle);
Range localizedStandardRangeOfString(std::string_view text, std::string_view needle);

}  // namespace base
