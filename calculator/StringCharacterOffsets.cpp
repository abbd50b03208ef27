#include "StringCharacterOffsets.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <memory>
#include <vector>

#include "base/Assert.h"

namespace utility {

namespace {

// The byte offsets where characters start, and the text's length last. ICU
// reads the UTF-8 in place, so the offsets are bytes with no conversion.
std::vector<size_t> characterBoundaries(std::string_view text) {
    thread_local std::unique_ptr<icu::BreakIterator> breaks = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        BASE_ASSERT(U_SUCCESS(status) && made);
        return made;
    }();
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    BASE_ASSERT(U_SUCCESS(status));
    breaks->setText(utext, status);
    std::vector<size_t> boundaries;
    for (int32_t at = breaks->first(); at != icu::BreakIterator::DONE; at = breaks->next())
        boundaries.push_back(static_cast<size_t>(at));
    // Leave the iterator holding nothing of the text, which may go away.
    static const icu::UnicodeString nothing;
    breaks->setText(nothing);
    utext_close(utext);
    return boundaries;
}

}  // namespace

int64_t characterLength(std::string_view text) {
    return static_cast<int64_t>(characterBoundaries(text).size()) - 1;
}

int64_t unicodeScalarLength(std::string_view text) {
    int64_t count = 0;
    auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length; ++count) {
        UChar32 c;
        U8_NEXT(text.data(), i, length, c);
    }
    return count;
}

std::string characterAtOffset(std::string_view text, int64_t offset) {
    auto boundaries = characterBoundaries(text);
    BASE_ASSERT(offset >= 0 && static_cast<size_t>(offset) + 1 < boundaries.size());
    size_t start = boundaries[static_cast<size_t>(offset)];
    return std::string(text.substr(start, boundaries[static_cast<size_t>(offset) + 1] - start));
}

std::optional<size_t> stringIndexForIndex(std::string_view text, int64_t offset) {
    auto boundaries = characterBoundaries(text);
    if (offset < 0 || static_cast<size_t>(offset) + 1 >= boundaries.size())
        return std::nullopt;
    return boundaries[static_cast<size_t>(offset)];
}

std::optional<int64_t> indexForStringIndex(std::string_view text, size_t position) {
    auto boundaries = characterBoundaries(text);
    // The last boundary is the end, which is never a character's start.
    for (size_t i = 0; i + 1 < boundaries.size(); ++i) {
        if (boundaries[i] == position)
            return static_cast<int64_t>(i);
    }
    return std::nullopt;
}

}  // namespace utility
