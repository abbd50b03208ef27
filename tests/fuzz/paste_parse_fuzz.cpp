// Feeds arbitrary bytes to the calculator's rule for outside text (a pasted
// text, a launch URL's host) in a grouping-comma and a grouping-point region.
// Whatever it answers must be a plain number text that reads back as a
// double, use "." and no grouping, and be the same text when read again.
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FormattedPasteboardValue.h"
#include "base/Locale.h"

namespace {

bool isPlainNumber(const std::string& text) {
    size_t i = 0;
    if (i < text.size() && text[i] == '-')
        ++i;
    size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    if (i == digits)
        return false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        size_t fraction = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        if (i == fraction)
            return false;
    }
    if (i < text.size() && text[i] == 'e') {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        size_t exponent = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        if (i == exponent)
            return false;
    }
    return i == text.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const base::Locale english("en_US");
    static const base::Locale german("de_DE");
    std::string text(reinterpret_cast<const char*>(data), size);
    for (const base::Locale* locale : {&english, &german}) {
        auto value = formattedPasteboardValue(text, *locale);
        if (!value)
            continue;
        if (value->empty() || !isPlainNumber(*value))
            std::abort();
        char* end = nullptr;
        errno = 0;
        double number = std::strtod(value->c_str(), &end);
        if (*end != '\0' || !std::isfinite(number))
            std::abort();
        // The plain text is a fixed point of the rule in the English region.
        auto again = formattedPasteboardValue(*value, english);
        if (!again || *again != *value)
            std::abort();
    }
    return 0;
}
