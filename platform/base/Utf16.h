#pragma once
// UTF-16 views of UTF-8 text. Texts are UTF-8 std::strings, but the platform
// counts characters, indexes and ranges of text in UTF-16 units; these
// helpers convert between the two and make the range-based edits the apps
// need. Invalid UTF-8 reads as U+FFFD, one unit for each bad sequence, and a
// lone surrogate becomes U+FFFD on the way back. Case mapping is in Locale.h;
// locale-aware comparison and search are in Collation.h.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// The location of something that was not found.
inline constexpr int64_t kNotFound = std::numeric_limits<int64_t>::max();

// A run of UTF-16 units (or of bytes, where a function says so).
struct Range {
    int64_t location = 0;
    int64_t length = 0;

    static constexpr Range notFound() { return {kNotFound, 0}; }
    constexpr bool found() const { return location != kNotFound; }
    constexpr int64_t end() const { return location + length; }
    constexpr bool contains(int64_t index) const { return index >= location && index < end(); }
    constexpr bool operator==(const Range&) const = default;
};

std::u16string toUtf16(std::string_view text);
std::string toUtf8(std::u16string_view text);

// The length in UTF-16 units ("é" is 1, "😀" is 2).
int64_t utf16Length(std::string_view text);

// The UTF-16 unit at an index; the index must lie inside the text.
char16_t characterAtIndex(std::string_view text, int64_t index);

// Substrings by UTF-16 range; the range must lie inside the text. A range
// that cuts a surrogate pair yields U+FFFD for the cut half.
std::string substringWithRange(std::string_view text, Range range);
std::string substringFromIndex(std::string_view text, int64_t index);
std::string substringToIndex(std::string_view text, int64_t index);

// Offsets between the two encodings. A byte offset inside a multi-byte
// sequence counts only the characters before it; a UTF-16 offset between the
// halves of a surrogate pair maps to the start of that pair. Offsets past the
// end clamp to the end.
int64_t utf16OffsetFromUtf8Offset(std::string_view text, size_t byteOffset);
size_t utf8OffsetFromUtf16Offset(std::string_view text, int64_t utf16Offset);
// The byte range (location and length in bytes) of a UTF-16 range, and back.
Range utf8RangeFromUtf16Range(std::string_view text, Range utf16Range);
Range utf16RangeFromUtf8Range(std::string_view text, Range byteRange);

// Composed character sequences (user-perceived characters: "e" with an accent,
// an emoji with modifiers, a flag) in UTF-16 units. The index must lie inside
// the text; a range is widened to whole sequences.
Range rangeOfComposedCharacterSequenceAtIndex(std::string_view text, int64_t index);
Range rangeOfComposedCharacterSequencesForRange(std::string_view text, Range range);
std::vector<Range> composedCharacterSequenceRanges(std::string_view text);

// Trims Unicode space separators and tab; the second form also trims line
// and paragraph separators (LF, VT, FF, CR, NEL, U+2028, U+2029).
std::string trimmingWhitespace(std::string_view text);
std::string trimmingWhitespaceAndNewlines(std::string_view text);

// Literal splitting and replacing. An empty separator or target leaves the
// text whole; "a,b," split by "," gives "a", "b" and "".
std::vector<std::string> componentsSeparatedByString(std::string_view text,
                                                     std::string_view separator);
std::string replacingOccurrences(std::string_view text,
                                 std::string_view target,
                                 std::string_view replacement);
// Replaces a UTF-16 range (which must lie inside the text), as a text field's edit does.
std::string replacingCharactersInRange(std::string_view text,
                                       Range range,
                                       std::string_view replacement);

}  // namespace base
