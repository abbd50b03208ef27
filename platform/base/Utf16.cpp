/*
 * Gives UTF-8 text the indexing of UTF-16, in which a code point above U+FFFF counts as two units.
 * decodeNext walks the bytes for the conversions, the length and the offsets; positionOf turns a
 * unit offset into a byte offset for the substring and range functions. Composed characters are
 * found by an ICU iterator, one per thread, on a UTF-16 copy of the text. Offsets are not cached,
 * so each lookup in text beyond ASCII scans from the start.
 */
#include "base/Utf16.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

#include "base/Assert.h"

namespace base {

namespace {

constexpr UChar32 kReplacement = 0xFFFD;

// Decodes the code point at byte offset i and moves i past it; a bad sequence
// reads as U+FFFD and is skipped as one unit, as ICU's converters do.
UChar32 decodeNext(std::string_view text, size_t& i) {
    // i must be below text.size(), as the first byte is read unchecked.
    auto* bytes = reinterpret_cast<const uint8_t*>(text.data() + i);
    if (bytes[0] < 0x80) {
        ++i;
        return bytes[0];
    }
    // Four bytes are the longest UTF-8 sequence. The window also ends with the text, so a sequence
    // cut off there reads as a bad one instead of running past the end.
    int32_t window = static_cast<int32_t>(std::min<size_t>(text.size() - i, 4));
    int32_t used = 0;
    UChar32 c;
    U8_NEXT(bytes, used, window, c);
    i += static_cast<size_t>(used);
    return c < 0 ? kReplacement : c;
}

void appendUtf8(std::string& out, UChar32 c) {
    char buffer[4];
    int32_t length = 0;
    // The macro checks nothing, so c must be a valid code point; toUtf8 replaces lone surrogates
    // before it calls this.
    U8_APPEND_UNSAFE(buffer, length, c);
    out.append(buffer, static_cast<size_t>(length));
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Where a UTF-16 offset falls in the UTF-8 text: the byte at which the code
// point holding it starts, and whether it falls between the halves of a pair.
struct Position {
    size_t byte = 0;
    bool midPair = false;
    size_t pairEnd = 0;  // the byte after the pair, when midPair
};

// Offsets below 0 give the start and those past the end give text.size(). In "a", U+1F600, "b" (1
// + 4 + 1 bytes), offset 2 falls inside the pair and gives byte 1 with pairEnd 5; offset 3 gives
// byte 5.
Position positionOf(std::string_view text, int64_t offset) {
    if (offset <= 0)
        return {};
    if (isAscii(text))
        return {std::min(static_cast<size_t>(offset), text.size())};
    size_t i = 0;
    int64_t units = 0;
    while (i < text.size()) {
        size_t start = i;
        UChar32 c = decodeNext(text, i);
        int64_t width = U16_LENGTH(c);
        // units is below offset whenever the loop gets here, so just a code point of two units can
        // step over it.
        if (units + width > offset)
            return {start, true, i};
        units += width;
        if (units == offset)
            return {i};
    }
    return {text.size()};
}

void checkRange(std::string_view text, Range range) {
    BASE_ASSERT(range.location >= 0 && range.length >= 0);
    // Subtracting keeps location + length from overflowing on huge values.
    BASE_ASSERT(range.location <= utf16Length(text) - range.length);
}

bool isSpace(UChar32 c) {
    // The category takes in the no-break space U+00A0 and the ideographic space U+3000, but no
    // line breaks.
    return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR;
}

bool isNewline(UChar32 c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Finds both ends in one forward pass: first is where the first kept code point starts, last the
// byte after the latest one. "  ab c " gives 2 and 6, so "ab c"; inner blanks stay. If nothing is
// kept, first remains at the size and last at 0, and the result is empty.
std::string trimming(std::string_view text, bool (*trimmed)(UChar32)) {
    size_t first = text.size();
    size_t last = 0;
    size_t i = 0;
    while (i < text.size()) {
        size_t start = i;
        UChar32 c = decodeNext(text, i);
        if (!trimmed(c)) {
            first = std::min(first, start);
            last = i;
        }
    }
    if (first >= last)
        return {};
    return std::string(text.substr(first, last - first));
}

// Character breaking needs an ICU iterator, which is costly to make.
icu::BreakIterator& characterBreaks() {
    // One per thread, because an iterator carries its text and position and cannot serve two
    // threads at once.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        BASE_ASSERT(U_SUCCESS(status) && made);
        return made;
    }();
    return *iterator;
}

icu::UnicodeString unicode(std::string_view text) {
    std::u16string units = toUtf16(text);
    return icu::UnicodeString(units.data(), static_cast<int32_t>(units.size()));
}

}  // namespace

std::u16string toUtf16(std::string_view text) {
    std::u16string out;
    // Enough for any input: no UTF-8 byte yields more than one unit, and four bytes yield at most
    // two.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        UChar32 c = decodeNext(text, i);
        if (c <= 0xFFFF) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            out.push_back(static_cast<char16_t>(U16_LEAD(c)));
            out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
        }
    }
    return out;
}

std::string toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        UChar32 c = text[i++];
        // D83D followed by DE00 becomes U+1F600. A half without its partner has no UTF-8 form and
        // becomes U+FFFD.
        if (U16_IS_LEAD(c) && i < text.size() && U16_IS_TRAIL(text[i])) {
            c = U16_GET_SUPPLEMENTARY(c, text[i]);
            ++i;
        } else if (U16_IS_SURROGATE(c)) {
            c = kReplacement;
        }
        appendUtf8(out, c);
    }
    return out;
}

int64_t utf16Length(std::string_view text) {
    if (isAscii(text))
        return static_cast<int64_t>(text.size());
    int64_t units = 0;
    size_t i = 0;
    while (i < text.size())
        units += U16_LENGTH(decodeNext(text, i));
    return units;
}

char16_t characterAtIndex(std::string_view text, int64_t index) {
    BASE_ASSERT(index >= 0 && index < utf16Length(text));
    Position position = positionOf(text, index);
    size_t i = position.byte;
    // For either half position.byte is the start of the whole code point, so one decode serves
    // both: U+1F600 gives D83D for its first index and DE00 for its second.
    UChar32 c = decodeNext(text, i);
    if (c <= 0xFFFF)
        return static_cast<char16_t>(c);
    return static_cast<char16_t>(position.midPair ? U16_TRAIL(c) : U16_LEAD(c));
}

std::string substringWithRange(std::string_view text, Range range) {
    checkRange(text, range);
    if (range.length == 0)
        return {};
    Position start = positionOf(text, range.location);
    Position end = positionOf(text, range.end());
    std::string out;
    size_t from = start.byte;
    // Half a pair cannot be written in UTF-8, so U+FFFD stands in and the result keeps the length
    // asked for. In "a", U+1F600, "b", the range {0, 2} gives "a" and U+FFFD, and {2, 2} gives
    // U+FFFD and "b".
    if (start.midPair) {
        appendUtf8(out, kReplacement);
        from = start.pairEnd;
    }
    if (end.byte > from)
        out.append(text.substr(from, end.byte - from));
    if (end.midPair && !(start.midPair && start.byte == end.byte))
        appendUtf8(out, kReplacement);
    return out;
}

std::string substringFromIndex(std::string_view text, int64_t index) {
    return substringWithRange(text, {index, utf16Length(text) - index});
}

std::string substringToIndex(std::string_view text, int64_t index) {
    return substringWithRange(text, {0, index});
}

int64_t utf16OffsetFromUtf8Offset(std::string_view text, size_t byteOffset) {
    byteOffset = std::min(byteOffset, text.size());
    int64_t units = 0;
    size_t i = 0;
    while (i < byteOffset) {
        size_t next = i;
        UChar32 c = decodeNext(text, next);
        // An offset inside a sequence counts just the code points that end before it.
        if (next > byteOffset)
            break;
        units += U16_LENGTH(c);
        i = next;
    }
    return units;
}

size_t utf8OffsetFromUtf16Offset(std::string_view text, int64_t utf16Offset) {
    return positionOf(text, utf16Offset).byte;
}

Range utf8RangeFromUtf16Range(std::string_view text, Range utf16Range) {
    // An offset between the halves of a pair becomes the pair's first byte, so a range starting
    // there takes in the whole code point and one ending there leaves it out.
    size_t start = utf8OffsetFromUtf16Offset(text, utf16Range.location);
    size_t end = utf8OffsetFromUtf16Offset(text, utf16Range.end());
    return {static_cast<int64_t>(start), static_cast<int64_t>(end - start)};
}

Range utf16RangeFromUtf8Range(std::string_view text, Range byteRange) {
    int64_t start = utf16OffsetFromUtf8Offset(text, static_cast<size_t>(byteRange.location));
    int64_t end = utf16OffsetFromUtf8Offset(text, static_cast<size_t>(byteRange.end()));
    return {start, end - start};
}

Range rangeOfComposedCharacterSequenceAtIndex(std::string_view text, int64_t index) {
    BASE_ASSERT(index >= 0 && index < utf16Length(text));
    icu::UnicodeString units = unicode(text);
    icu::BreakIterator& breaks = characterBreaks();
    // The iterator refers to units without owning it, so units must stay alive and unchanged
    // through the calls below. Until this call it still holds the text of its previous use.
    breaks.setText(units);
    auto at = static_cast<int32_t>(index);
    // ICU reads an offset inside a surrogate pair as the pair's start.
    if (at > 0 && U16_IS_TRAIL(units.charAt(at)) && U16_IS_LEAD(units.charAt(at - 1)))
        --at;
    // For "e" followed by U+0301 and index 1, there is no boundary at 1, so the one before it, 0,
    // is the start; the next one after 1 is 2, and the range is {0, 2}.
    int32_t start = breaks.isBoundary(at) ? at : breaks.preceding(at);
    int32_t end = breaks.following(at);
    return {start, end - start};
}

Range rangeOfComposedCharacterSequencesForRange(std::string_view text, Range range) {
    checkRange(text, range);
    int64_t length = utf16Length(text);
    // The end of the text is a valid location but holds no character, and the assertion in the
    // function called next would fail on it.
    if (range.location == length)
        return {length, 0};
    Range first = rangeOfComposedCharacterSequenceAtIndex(text, range.location);
    if (range.length == 0)
        return {first.location, 0};
    // The last unit inside the range, not the one after it, decides how far to extend. In "e",
    // U+0301, "x" the range {1, 2} becomes {0, 3}.
    Range last = rangeOfComposedCharacterSequenceAtIndex(text, range.end() - 1);
    return {first.location, last.end() - first.location};
}

std::vector<Range> composedCharacterSequenceRanges(std::string_view text) {
    icu::UnicodeString units = unicode(text);
    icu::BreakIterator& breaks = characterBreaks();
    breaks.setText(units);
    std::vector<Range> ranges;
    int32_t start = breaks.first();
    // Each range starts where the last one ended, so together they cover the text without gaps;
    // empty text gives none.
    for (int32_t end = breaks.next(); end != icu::BreakIterator::DONE; end = breaks.next()) {
        ranges.push_back({start, end - start});
        start = end;
    }
    return ranges;
}

std::string trimmingWhitespace(std::string_view text) {
    return trimming(text, isSpace);
}

std::string trimmingWhitespaceAndNewlines(std::string_view text) {
    return trimming(text, [](UChar32 c) { return isSpace(c) || isNewline(c); });
}

std::vector<std::string> componentsSeparatedByString(std::string_view text,
                                                     std::string_view separator) {
    // An empty separator is found at once at every position and start would not move on, so the
    // loop would not end.
    if (separator.empty())
        return {std::string(text)};
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t found = text.find(separator); found != std::string_view::npos;
         found = text.find(separator, start)) {
        parts.emplace_back(text.substr(start, found - start));
        start = found + separator.size();
    }
    // The rest is added even when empty, so n separators give n + 1 parts: "a,,b" gives "a", ""
    // and "b", and "a," gives "a" and "".
    parts.emplace_back(text.substr(start));
    return parts;
}

std::string replacingOccurrences(std::string_view text,
                                 std::string_view target,
                                 std::string_view replacement) {
    if (target.empty())
        return std::string(text);
    std::string out;
    size_t start = 0;
    for (size_t found = text.find(target); found != std::string_view::npos;
         found = text.find(target, start)) {
        out.append(text.substr(start, found - start));
        out.append(replacement);
        // The search goes on in the original text after the match, so a replacement that contains
        // the target is not replaced again: "a" to "aa" turns "aba" into "aabaa".
        start = found + target.size();
    }
    out.append(text.substr(start));
    return out;
}

std::string replacingCharactersInRange(std::string_view text,
                                       Range range,
                                       std::string_view replacement) {
    checkRange(text, range);
    // A range that cuts a pair leaves U+FFFD for the half outside it, as in substringWithRange.
    // Inserting with length 0 in the middle of a pair leaves one on each side of the replacement.
    std::string out = substringToIndex(text, range.location);
    out.append(replacement);
    out.append(substringFromIndex(text, range.end()));
    return out;
}

}  // namespace base
