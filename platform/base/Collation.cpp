/*
 * Compares and searches UTF-8 text under a set of options, working on UTF-16 internally.
 * Comparison goes through an ICU collator when a locale is given and Literal is not set; otherwise
 * both texts are folded and compared unit by unit. Search never uses a collator: it folds text and
 * needle the same way, looks for the needle's units, and maps a hit back to offsets in the
 * original text. For folding and for search, the locale matters only through its Turkic casing
 * rule. Collators are cached per thread, so they need no locking.
 */
#include "base/Collation.h"

#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "base/Assert.h"

namespace base {

namespace {

using Options = CompareOptions;

ComparisonResult resultOf(int order) {
    if (order < 0)
        return ComparisonResult::OrderedAscending;
    if (order > 0)
        return ComparisonResult::OrderedDescending;
    return ComparisonResult::OrderedSame;
}

// Turkish and Azeri pair "I" with dotless "ı" and "İ" with "i", which changes case folding.
bool isTurkic(const std::optional<Locale>& locale) {
    if (!locale)
        return false;
    auto language = locale->languageCode();
    return language == "tr" || language == "az";
}

// Nonspacing and enclosing marks only; spacing combining marks count as characters of their own
// and are kept.
bool isMark(UChar32 c) {
    return (U_GET_GC_MASK(c) & (U_GC_MN_MASK | U_GC_ME_MASK)) != 0;
}

// The compatibility form turns full-width "Ａ" into "A", but also splits ligatures such as "ﬁ" into
// "fi". ICU owns the returned instance, so it is not to be deleted.
const icu::Normalizer2& decomposition(Options options) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = hasOption(options, Options::WidthInsensitive)
                                             ? icu::Normalizer2::getNFKDInstance(status)
                                             : icu::Normalizer2::getNFDInstance(status);
    BASE_ASSERT(U_SUCCESS(status) && normalizer);
    return *normalizer;
}

icu::UnicodeString unicode(std::string_view text) {
    std::u16string units = toUtf16(text);
    return icu::UnicodeString(units.data(), static_cast<int32_t>(units.size()));
}

// Case folds first and decomposes after, so that Turkish "İ" folds to "i"
// rather than to a dotless "ı" with a dot above.
icu::UnicodeString foldedForm(icu::UnicodeString units, Options options, bool turkic) {
    if (hasOption(options, Options::CaseInsensitive)) {
        units.foldCase(turkic ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT);
    }
    bool diacritics = hasOption(options, Options::DiacriticInsensitive);
    // Marks can be dropped only once they are separated from their letters, so
    // DiacriticInsensitive forces decomposition even for a Literal comparison.
    if (!hasOption(options, Options::Literal) || diacritics) {
        UErrorCode status = U_ZERO_ERROR;
        units = decomposition(options).normalize(units, status);
    }
    if (diacritics) {
        icu::UnicodeString kept;
        // Walks by code point, since a mark outside the basic plane takes two units. "é" has
        // become "e" and U+0301 by now, and only "e" is kept.
        for (int32_t i = 0; i < units.length();) {
            UChar32 c = units.char32At(i);
            if (!isMark(c))
                kept.append(c);
            i += U16_LENGTH(c);
        }
        units = kept;
    }
    return units;
}

// A text as the code-unit comparison sees it under the options.
icu::UnicodeString comparable(std::string_view text, Options options, bool turkic) {
    return foldedForm(unicode(text), options, turkic);
}

bool isAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Code-unit order; with `numeric`, runs of digits compare by their value.
int compareUnits(const icu::UnicodeString& a, const icu::UnicodeString& b, bool numeric) {
    int32_t i = 0;
    int32_t j = 0;
    while (i < a.length() && j < b.length()) {
        if (numeric && isAsciiDigit(a[i]) && isAsciiDigit(b[j])) {
            // Leading zeros are skipped first, so "007" and "7" compare equal, and a run of zeros
            // alone has no digits left and equals any other such run.
            int32_t runA = i;
            int32_t runB = j;
            while (runA < a.length() && a[runA] == u'0')
                ++runA;
            while (runB < b.length() && b[runB] == u'0')
                ++runB;
            int32_t endA = runA;
            int32_t endB = runB;
            while (endA < a.length() && isAsciiDigit(a[endA]))
                ++endA;
            while (endB < b.length() && isAsciiDigit(b[endB]))
                ++endB;
            // Without leading zeros the longer run is the larger number: "file10" against "file9"
            // is 2 digits against 1. Nothing is converted to an integer, so runs of any length
            // cannot overflow.
            if (endA - runA != endB - runB)
                return (endA - runA) < (endB - runB) ? -1 : 1;
            for (; runA < endA; ++runA, ++runB) {
                if (a[runA] != b[runB])
                    return a[runA] < b[runB] ? -1 : 1;
            }
            i = endA;
            j = endB;
            continue;
        }
        // Compares UTF-16 units, not code points, so surrogate pairs sort before U+E000 to U+FFFF.
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // One text is a prefix of the other here, and the shorter sorts first.
    if (i < a.length())
        return 1;
    if (j < b.length())
        return -1;
    return 0;
}

// Collators take long to open; each thread keeps the ones it used.
icu::Collator* collator(const Locale& locale, Options options) {
    // Only these options alter the setup below; the others are masked out so that they share a
    // cache entry.
    unsigned strengthOptions =
        static_cast<unsigned>(options) &
        static_cast<unsigned>(Options::CaseInsensitive | Options::DiacriticInsensitive |
                              Options::Numeric);
    auto key = std::make_pair(locale.identifier(), strengthOptions);
    thread_local std::map<std::pair<std::string, unsigned>, std::unique_ptr<icu::Collator>> cache;
    if (auto found = cache.find(key); found != cache.end())
        return found->second.get();
    // Clearing destroys the collators handed out before, so a returned pointer is good only until
    // this thread's next call here. collate() uses it at once and does not keep it.
    if (cache.size() >= 16)
        cache.clear();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(locale.icuLocale(), status));
    // A failure is not cached; collate() then falls back to code-unit order.
    if (U_FAILURE(status) || !made)
        return nullptr;
    bool ignoresCase = hasOption(options, Options::CaseInsensitive);
    bool ignoresDiacritics = hasOption(options, Options::DiacriticInsensitive);
    // Primary strength ignores accents and case together, so when case still counts it is brought
    // back through the separate case level.
    if (ignoresDiacritics) {
        made->setStrength(icu::Collator::PRIMARY);
        if (!ignoresCase)
            made->setAttribute(UCOL_CASE_LEVEL, UCOL_ON, status);
    } else if (ignoresCase) {
        // Secondary strength still tells "e" from "é" but not "e" from "E".
        made->setStrength(icu::Collator::SECONDARY);
    } else {
        made->setStrength(icu::Collator::TERTIARY);
    }
    if (hasOption(options, Options::Numeric)) {
        made->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    }
    // Taken before the move empties the pointer; the cache then owns the same object.
    icu::Collator* result = made.get();
    cache.emplace(std::move(key), std::move(made));
    return result;
}

int collate(std::string_view a, std::string_view b, Options options, const Locale& locale) {
    icu::Collator* active = collator(locale, options);
    if (!active)
        return compareUnits(comparable(a, options, false), comparable(b, options, false),
                            hasOption(options, Options::Numeric));
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult order =
        active->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                            icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    // A comparison that fails counts as equal.
    return U_SUCCESS(status) ? static_cast<int>(order) : 0;
}

// ---- Search ----

// A text folded for search, with each folded unit traced back to the
// original character it came from.
struct Folded {
    // units, origin and startsPiece run in parallel, one entry per folded unit. "aß" without case
    // gives units "ass", origin 0, 1, 1, startsPiece true, true, false, and length 2.
    std::u16string units;
    std::vector<int32_t> origin;    // original UTF-16 offset of the unit's character
    std::vector<bool> startsPiece;  // the unit begins its character's folded form
    int32_t length = 0;             // original length in UTF-16 units
};

Folded fold(std::string_view text, Options options, bool turkic) {
    Folded folded;
    icu::UnicodeString original = unicode(text);
    folded.length = original.length();
    for (int32_t i = 0; i < original.length();) {
        UChar32 c = original.char32At(i);
        // Folding one character at a time is what lets each unit be traced back. A character may
        // yield several units, or none, as an accent does under DiacriticInsensitive.
        icu::UnicodeString piece = foldedForm(icu::UnicodeString(c), options, turkic);
        for (int32_t k = 0; k < piece.length(); ++k) {
            folded.units.push_back(piece[k]);
            folded.origin.push_back(i);
            folded.startsPiece.push_back(k == 0);
        }
        i += U16_LENGTH(c);
    }
    return folded;
}

// The needle must not be empty: the size check then also guarantees that the index at is within
// the text when startsPiece is read.
bool matchesAt(const Folded& text, const std::u16string& needle, size_t at, bool literal) {
    if (at + needle.size() > text.units.size())
        return false;
    if (!std::equal(needle.begin(), needle.end(),
                    text.units.begin() + static_cast<ptrdiff_t>(at))) {
        return false;
    }
    size_t end = at + needle.size();
    // Whole characters only: no match starts or ends inside a character's
    // folded form ("ß" is "ss"; "é" is "e" and an accent).
    if (!text.startsPiece[at])
        return false;
    // Searching "s" in "ß" stops here: the match would end at unit 1, the second half of "ss".
    if (end < text.units.size() && !text.startsPiece[end])
        return false;
    // Nor may it leave behind an accent that belongs to its last letter.
    if (!literal && end < text.units.size()) {
        UChar32 next = text.units[end];
        if (U16_IS_LEAD(next) && end + 1 < text.units.size()) {
            next = U16_GET_SUPPLEMENTARY(next, text.units[end + 1]);
        }
        if (isMark(next))
            return false;
    }
    return true;
}

// The range runs up to the character of the next folded unit, so characters that folded to nothing
// go with the match before them. In "e", U+0301, "x" without diacritics the units are "ex" with
// origins 0 and 2, and finding "e" gives location 0, length 2.
Range originalRange(const Folded& text, size_t at, size_t length) {
    int32_t start = text.origin[at];
    size_t end = at + length;
    int32_t stop = end < text.units.size() ? text.origin[end] : text.length;
    return {start, stop - start};
}

}  // namespace

ComparisonResult compare(std::string_view a,
                         std::string_view b,
                         CompareOptions options,
                         const std::optional<Locale>& locale) {
    bool numeric = hasOption(options, Options::Numeric);
    int order = 0;
    // Literal bypasses the collator, which would treat differently composed forms of a letter as
    // equal.
    if (locale && !hasOption(options, Options::Literal)) {
        order = collate(a, b, options, *locale);
    } else {
        bool turkic = isTurkic(locale);
        order =
            compareUnits(comparable(a, options, turkic), comparable(b, options, turkic), numeric);
    }
    // Breaks ties left by the options: first by the locale's full-strength order, then by raw
    // units, so that only texts with identical UTF-16 stay equal. A composed and a decomposed "é"
    // are separated by the last step.
    if (order == 0 && hasOption(options, Options::ForcedOrdering)) {
        if (locale && !hasOption(options, Options::Literal))
            order = collate(a, b, Options::None, *locale);
        if (order == 0)
            order = compareUnits(unicode(a), unicode(b), false);
    }
    return resultOf(order);
}

ComparisonResult localizedCompare(std::string_view a, std::string_view b) {
    return compare(a, b, Options::None, Locale::current());
}

ComparisonResult localizedCaseInsensitiveCompare(std::string_view a, std::string_view b) {
    return compare(a, b, Options::CaseInsensitive, Locale::current());
}

// Numbers sort by value, so "file2" comes before "file10", and names that differ only in case
// still get a fixed order.
ComparisonResult localizedStandardCompare(std::string_view a, std::string_view b) {
    return compare(a, b,
                   Options::CaseInsensitive | Options::Numeric | Options::WidthInsensitive |
                       Options::ForcedOrdering,
                   Locale::current());
}

Range rangeOfString(std::string_view text,
                    std::string_view needle,
                    CompareOptions options,
                    const std::optional<Locale>& locale,
                    std::optional<Range> searchRange) {
    int64_t offset = 0;
    std::string scoped;
    if (searchRange) {
        // text becomes a view of scoped, which therefore has to live as long as the search does.
        scoped = substringWithRange(text, *searchRange);
        text = scoped;
        // Matches are found relative to the substring; the offset makes the results relative to
        // the whole text again.
        offset = searchRange->location;
    }
    if (needle.empty() || text.empty())
        return Range::notFound();
    bool turkic = isTurkic(locale);
    bool literal = hasOption(options, Options::Literal);
    Folded folded = fold(text, options, turkic);
    std::u16string pattern = fold(needle, options, turkic).units;
    // The pattern can be empty even though the needle was not, such as a lone accent under
    // DiacriticInsensitive. The size check also keeps the unsigned subtraction below from
    // wrapping.
    if (pattern.empty() || pattern.size() > folded.units.size())
        return Range::notFound();
    size_t last = folded.units.size() - pattern.size();
    bool anchored = hasOption(options, Options::Anchored);
    auto found = [&](size_t at) {
        Range range = originalRange(folded, at, pattern.size());
        return Range{range.location + offset, range.length};
    };
    if (hasOption(options, Options::Backwards)) {
        // Testing before decrementing visits last down to 0 without the unsigned index wrapping: 5
        // units and a pattern of 2 give 3, 2, 1, 0.
        for (size_t at = last + 1; at-- > 0;) {
            if (matchesAt(folded, pattern, at, literal)) {
                if (anchored && at + pattern.size() != folded.units.size())
                    break;
                return found(at);
            }
            // The first position tried is the one that ends at the end of the text, and it is the
            // only one an anchored backward search accepts.
            if (anchored)
                break;
        }
        return Range::notFound();
    }
    for (size_t at = 0; at <= last; ++at) {
        if (matchesAt(folded, pattern, at, literal))
            return found(at);
        // An anchored forward search tries only the start of the text, or of searchRange when one
        // is given.
        if (anchored)
            break;
    }
    return Range::notFound();
}

bool containsString(std::string_view text, std::string_view needle) {
    return rangeOfString(text, needle).found();
}

bool localizedCaseInsensitiveContainsString(std::string_view text, std::string_view needle) {
    return rangeOfString(text, needle, Options::CaseInsensitive, Locale::current()).found();
}

bool localizedStandardContainsString(std::string_view text, std::string_view needle) {
    return localizedStandardRangeOfString(text, needle).found();
}

// Ignores case, accents and width, so "cafe" is found in "Café" at location 0, length 4 when the
// "é" is one character, and length 5 when its accent is separate.
Range localizedStandardRangeOfString(std::string_view text, std::string_view needle) {
    return rangeOfString(
        text, needle,
        Options::CaseInsensitive | Options::DiacriticInsensitive | Options::WidthInsensitive,
        Locale::current());
}

}  // namespace base
