#pragma once
// Integer character offsets into UTF-8 text, where a character is what a
// reader sees as one (an extended grapheme cluster: "é" as e and a combining
// accent, a flag, a family emoji). A string position is a byte offset into
// the text. Stateless; invalid UTF-8 counts one character for each bad
// sequence, as ICU reads it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace utility {

// The number of user-perceived characters.
int64_t characterLength(std::string_view text);
// The number of Unicode scalars (code points).
int64_t unicodeScalarLength(std::string_view text);
// The character at an offset, which must be below characterLength.
std::string characterAtOffset(std::string_view text, int64_t offset);
// The byte position where the character at an offset starts; none when the
// offset is not below characterLength.
std::optional<size_t> stringIndexForIndex(std::string_view text, int64_t offset);
// The character offset of a byte position, counting from the start; none when
// the end comes first (the end itself, or a position inside a character).
std::optional<int64_t> indexForStringIndex(std::string_view text, size_t position);

}  // namespace utility
