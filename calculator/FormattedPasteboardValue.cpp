/*
 * Turns outside text into a plain number string in two stages: the text is stripped of grouping
 * separators and scanned to a double, then plainNumberText rebuilds the digits from that double.
 * Nothing of the original spelling survives.
 */
#include "FormattedPasteboardValue.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "base/Scanner.h"

std::optional<std::string> formattedPasteboardValue(const std::optional<std::string>& text) {
    return formattedPasteboardValue(text, base::Locale::current());
}

std::optional<std::string> formattedPasteboardValue(const std::optional<std::string>& text,
                                                    const base::Locale& locale) {
    if (!text)
        return std::nullopt;
    std::string cleaned = *text;
    std::string grouping = locale.groupingSeparator();
    // An empty separator would match at every position without advancing, and the loop would never
    // end.
    if (!grouping.empty()) {
        std::string out;
        out.reserve(cleaned.size());
        for (size_t i = 0; i < cleaned.size();) {
            // Compares the whole separator, which may be several bytes long. Group sizes are not
            // checked: with a comma, "1,2,3" becomes "123".
            if (cleaned.compare(i, grouping.size(), grouping) == 0) {
                i += grouping.size();
            } else {
                out += cleaned[i++];
            }
        }
        cleaned = std::move(out);
    }
    if (cleaned.empty())
        return std::nullopt;
    base::Scanner scanner(std::move(cleaned), locale);
    auto number = scanner.scanDouble();
    // Too large a number reads as an infinity, which no calculation can take.
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return plainNumberText(*number);
}

std::string plainNumberText(double number) {
    if (std::isnan(number))
        return "nan";
    if (std::isinf(number))
        return number < 0 ? "-inf" : "inf";
    // The shortest digits that read back as the number, as d.ddde±x.
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back exactly, at most
    // about 24 characters, so the buffer cannot run out.
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific);
    std::string_view sci(buffer, static_cast<size_t>(result.ptr - buffer));
    bool negative = !sci.empty() && sci.front() == '-';
    if (negative)
        sci.remove_prefix(1);
    size_t e = sci.find('e');
    std::string digits;
    // 1234.5 arrives as "1.2345e+03" and leaves digits "12345" and exponent 3.
    for (char c : sci.substr(0, e)) {
        if (c != '.')
            digits += c;
    }
    int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
    // Keeps one digit, so zero stays "0".
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = negative ? "-" : "";
    // Plain notation covers 0.00001 up to 17 integer digits; 0.000001 becomes "1e-06" and 1e17
    // becomes "1e+17".
    if (exponent < -5 || exponent >= 17) {
        out += digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        std::string exp = std::to_string(std::abs(exponent));
        if (exp.size() < 2)
            exp = "0" + exp;
        out += (exponent < 0 ? "e-" : "e+") + exp;
        return out;
    }
    if (exponent < 0) {
        // For 0.001 the exponent -3 gives two zeros after the point, then the digit.
        out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
        return out;
    }
    // Exponent 3 means four integer digits, so "12345" splits into "1234.5"; 100000 has the single
    // digit "1" and is padded with five zeros.
    size_t integerDigits = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
        out += digits + std::string(integerDigits - digits.size(), '0');
    } else {
        out += digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
    }
    return out;
}
