#pragma once
// Typed search text is outside input: the city search, the offline list and
// the place look-ups all take at most this many characters of it.

#include <cstddef>
#include <string>
#include <string_view>

namespace weather {

inline constexpr size_t kMaxSearchCharacters = 200;

// The first `count` characters (code points) of UTF-8 text; never splits one.
inline std::string_view firstCharacters(std::string_view text,
                                        size_t count = kMaxSearchCharacters) {
    size_t i = 0;
    for (size_t seen = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == count)
            break;
    }
    return text.substr(0, i);
}

// The text without the blanks around it.
inline std::string trimmedSearchText(std::string_view text) {
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace weather
