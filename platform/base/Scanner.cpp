/*
 * Parses numbers and literal texts off the front of a UTF-8 string. A scan finds its start with
 * skipped(), works out what it would consume without changing the scanner, and calls advanceTo()
 * only once it has succeeded, so a failed scan consumes nothing, not even the white space. The
 * number scans share readNumber(), which splits the input into sign, digits and exponent, and
 * differ in how they convert those pieces. The position is kept twice, as a byte offset for
 * indexing and as a UTF-16 count for callers, and the two must move together.
 */
#include "base/Scanner.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "base/Assert.h"
#include "base/Utf16.h"

namespace base {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Moves i past the digits and returns them as a view into text; the view is empty, and i unmoved,
// when no digit is there.
std::string_view digitsAt(std::string_view text, size_t& i) {
    size_t start = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return text.substr(start, i - start);
}

}  // namespace

// Where the first significant digit sits: 3 for 123.4, -2 for 0.001, plus the exponent.
int64_t Scanner::decimalMagnitude(const Number& number) {
    // For 0.05e3 the integer part is all zeros and the fraction has one leading zero, so the
    // magnitude is -1, and the exponent makes it 2. A number made of zeros gets the lowest
    // int64_t, so it can't count as an overflow.
    int64_t magnitude = 0;
    size_t integerStart = number.integer.find_first_not_of('0');
    if (integerStart != std::string::npos) {
        magnitude = static_cast<int64_t>(number.integer.size() - integerStart);
    } else {
        size_t fractionStart = number.fraction.find_first_not_of('0');
        if (fractionStart == std::string::npos)
            return std::numeric_limits<int64_t>::min();
        magnitude = -static_cast<int64_t>(fractionStart);
    }
    int64_t exponent = 0;
    // The cap at 2^30 keeps a long run of exponent digits from overflowing.
    for (char c : number.exponent)
        exponent = std::min<int64_t>(exponent * 10 + (c - '0'), 1 << 30);
    return magnitude + (number.exponentNegative ? -exponent : exponent);
}

Scanner::Scanner(std::string text, std::optional<Locale> locale) : text_(std::move(text)) {
    setLocale(std::move(locale));
}

Scanner Scanner::localizedScanner(std::string text) {
    return Scanner(std::move(text), Locale::current());
}

void Scanner::setLocale(std::optional<Locale> locale) {
    locale_ = std::move(locale);
    decimalSeparator_ = locale_ ? locale_->decimalSeparator() : ".";
    if (decimalSeparator_.empty())
        decimalSeparator_ = ".";
}

void Scanner::setScanLocation(int64_t location) {
    BASE_ASSERT(location >= 0 && location <= utf16Length(text_));
    position_ = utf8OffsetFromUtf16Offset(text_, location);
    // Computed back from the byte offset, so that both positions agree when the request fell
    // inside a surrogate pair.
    location_ = utf16OffsetFromUtf8Offset(text_, position_);
}

size_t Scanner::skipped() const {
    if (!skips_)
        return position_;
    size_t i = position_;
    while (i < text_.size()) {
        auto* bytes = reinterpret_cast<const uint8_t*>(text_.data());
        auto length = static_cast<int32_t>(std::min<size_t>(text_.size(), INT32_MAX));
        auto next = static_cast<int32_t>(i);
        UChar32 c;
        U8_NEXT(bytes, next, length, c);
        // U8_NEXT gives a negative c for ill-formed UTF-8, which ends the skipping just as a
        // visible character does.
        if (c < 0 || !u_isUWhiteSpace(c))
            break;
        i = static_cast<size_t>(next);
    }
    return i;
}

bool Scanner::isAtEnd() const {
    return skipped() >= text_.size();
}

void Scanner::advanceTo(size_t byte) {
    // Only the newly consumed stretch is measured, so byte must not lie before position_.
    location_ += utf16Length(std::string_view(text_).substr(position_, byte - position_));
    position_ = byte;
}

std::optional<Scanner::Number> Scanner::readNumber(bool allowFraction) const {
    std::string_view text = text_;
    size_t i = skipped();
    Number number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        number.negative = text[i++] == '-';
    number.integer = digitsAt(text, i);
    // The separator is consumed when digits stand on at least one side of it: "5." and ".5" are
    // numbers, a lone "." is not. Until that is known, i stays on the separator.
    if (allowFraction && text.substr(i).starts_with(decimalSeparator_)) {
        size_t afterSeparator = i + decimalSeparator_.size();
        size_t j = afterSeparator;
        std::string_view fraction = digitsAt(text, j);
        if (!number.integer.empty() || !fraction.empty()) {
            number.fraction = fraction;
            i = j;
        }
    }
    if (number.integer.empty() && number.fraction.empty())
        return std::nullopt;
    if (allowFraction && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // j runs ahead of i, so in "3em" the "e" stays unread and the number ends after the 3.
        size_t j = i + 1;
        bool negative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            negative = text[j++] == '-';
        std::string_view exponent = digitsAt(text, j);
        if (!exponent.empty()) {
            number.hasExponent = true;
            number.exponentNegative = negative;
            number.exponent = exponent;
            i = j;
        }
    }
    number.end = i;
    return number;
}

std::optional<double> Scanner::scanDouble() {
    auto number = readNumber(true);
    if (!number)
        return std::nullopt;
    // from_chars takes neither a leading plus nor a localized separator, so the number is rebuilt
    // in plain form: "+,5e2" with a comma separator becomes "0.5e2".
    std::string ascii = number->negative ? "-" : "";
    ascii += number->integer.empty() ? "0" : number->integer;
    if (!number->fraction.empty())
        ascii += "." + number->fraction;
    if (number->hasExponent) {
        ascii += number->exponentNegative ? "e-" : "e";
        ascii += number->exponent;
    }
    double value = 0;
    auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond a double: an overflow when the number's decimal magnitude is
        // positive, an underflow otherwise.
        value = decimalMagnitude(*number) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        if (number->negative)
            value = -value;
    } else if (result.ec != std::errc()) {
        return std::nullopt;
    }
    advanceTo(number->end);
    return value;
}

std::optional<std::string> Scanner::scanDecimal() {
    auto number = readNumber(true);
    if (!number)
        return std::nullopt;
    std::string integer = number->integer;
    // For "000" the search returns npos, which min() turns into the whole length; everything is
    // erased and "0" is put back below. "007" becomes "7".
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
    if (integer.empty())
        integer = "0";
    std::string text = number->negative ? "-" : "";
    text += integer;
    if (!number->fraction.empty())
        text += "." + number->fraction;
    if (number->hasExponent) {
        text += number->exponentNegative ? "e-" : "e";
        text += number->exponent;
    }
    advanceTo(number->end);
    return text;
}

std::optional<int64_t> Scanner::scanInt64() {
    // With no fraction allowed, "12.5" reads as 12 and leaves ".5" for the next scan.
    auto number = readNumber(false);
    if (!number)
        return std::nullopt;
    int64_t value = 0;
    std::string ascii = (number->negative ? "-" : "") + number->integer;
    auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // from_chars leaves value untouched when the number is out of range, so the bound is chosen
    // here by the sign.
    if (result.ec == std::errc::result_out_of_range) {
        value = number->negative ? std::numeric_limits<int64_t>::min()
                                 : std::numeric_limits<int64_t>::max();
    }
    advanceTo(number->end);
    return value;
}

std::optional<std::string> Scanner::scanString(std::string_view expected) {
    // While skipping is on, an expected text that itself starts with white space can't match.
    size_t start = skipped();
    if (expected.empty() || !std::string_view(text_).substr(start).starts_with(expected)) {
        return std::nullopt;
    }
    advanceTo(start + expected.size());
    return std::string(expected);
}

std::optional<std::string> Scanner::scanUpToString(std::string_view stop) {
    size_t start = skipped();
    // An empty stop text, or one that isn't found, takes the rest of the text. White space before
    // the stop is kept in the result.
    size_t end = stop.empty() ? std::string::npos : text_.find(stop, start);
    if (end == std::string::npos)
        end = text_.size();
    if (end == start)
        return std::nullopt;
    advanceTo(end);
    return text_.substr(start, end - start);
}

}  // namespace base
