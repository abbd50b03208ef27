/*
 * Holds one MPFR number inside the object and converts it from and to decimal text. Each
 * constructor calls initialize() first, and assignment then changes the value but not its storage.
 * Reading passes through literalLength, which decides what counts as a number, before MPFR parses
 * it; writing passes through significantDigits, whose digits text() lays out.
 */
#include "calculate/Decimal.h"

#include <string>

namespace calculate {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// value_ points into this object's own limbs_, so a bytewise copy would point into the other
// object; hence the hand-written copy operations. The number starts as NaN, and there is nothing
// for mpfr_clear to free.
void Decimal::initialize() {
    mpfr_custom_init(limbs_, kPrecision);
    mpfr_custom_init_set(value_, MPFR_NAN_KIND, 0, kPrecision, limbs_);
}

Decimal::Decimal() {
    initialize();
}

Decimal::Decimal(double value) {
    initialize();
    // A double fits in kPrecision bits and is kept exactly, its own rounding included: 0.1 passed
    // here is written as 0.1000000000000000055..., unlike "0.1" read by fromLiteral.
    mpfr_set_d(value_, value, MPFR_RNDN);
}

Decimal::Decimal(int64_t value) {
    initialize();
    mpfr_set_si(value_, static_cast<long>(value), MPFR_RNDN);  // long is 64 bits here
}

Decimal::Decimal(const Decimal& other) {
    initialize();
    mpfr_set(value_, other.value_, MPFR_RNDN);
}

Decimal& Decimal::operator=(const Decimal& other) {
    if (this != &other)
        mpfr_set(value_, other.value_, MPFR_RNDN);
    return *this;
}

size_t Decimal::literalLength(std::string_view text) {
    size_t i = 0;
    size_t digits = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        // An exponent counts only when it has a digit: "2e5" has length 3, but "2e" and "2e+" have
        // length 1.
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

std::optional<Decimal> Decimal::fromLiteral(std::string_view text) {
    size_t start = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    size_t length = literalLength(text.substr(start));
    if (length == 0 || start + length != text.size())
        return std::nullopt;
    // MPFR reads more than literals (hexadecimal, "@inf@"); the check above
    // is what keeps it to decimal numbers.
    std::string terminated(text);
    Decimal number;
    char* end = nullptr;
    mpfr_strtofr(number.value_, terminated.c_str(), &end, 10, MPFR_RNDN);
    if (end != terminated.c_str() + terminated.size())
        return std::nullopt;
    return number;
}

Decimal Decimal::fromString(std::string_view text) {
    auto number = fromLiteral(text);
    return number ? *number : Decimal();
}

double Decimal::doubleValue() const {
    return mpfr_get_d(value_, MPFR_RNDN);
}

Decimal::Digits Decimal::significantDigits() const {
    mpfr_exp_t exponent = 0;
    // Given a null buffer, MPFR allocates the string, so it must go back through mpfr_free_str.
    char* written = mpfr_get_str(nullptr, &exponent, 10, kSignificantDigits, value_, MPFR_RNDN);
    Digits result;
    result.digits = written;
    mpfr_free_str(written);
    result.negative = !result.digits.empty() && result.digits[0] == '-';
    if (result.negative)
        result.digits.erase(0, 1);
    size_t last = result.digits.find_last_not_of('0');
    result.digits.erase(last == std::string::npos ? 1 : last + 1);
    // The value is 0.DIGITS x 10^exponent, so its scientific exponent is one less.
    result.exponent = static_cast<long>(exponent) - 1;
    return result;
}

std::string Decimal::text() const {
    // NaN, infinities and zero have to leave first, since significantDigits is meant for other
    // values.
    if (isNaN())
        return "NaN";
    if (isInfinite())
        return isNegative() ? "-inf" : "inf";
    if (isZero())
        return "0";
    auto [digits, scientific, negative] = significantDigits();
    std::string out = negative ? "-" : "";
    if (scientific >= -5 && scientific < kSignificantDigits) {
        if (scientific < 0) {
            out += "0.";
            out.append(static_cast<size_t>(-scientific - 1), '0');
            out += digits;
        } else {
            // 12.5 has digits "125" and exponent 1, so two digits precede the point. 1200 has "12"
            // and exponent 3, so two zeros are added to reach four.
            auto integerDigits = static_cast<size_t>(scientific) + 1;
            if (digits.size() <= integerDigits) {
                out += digits;
                out.append(integerDigits - digits.size(), '0');
            } else {
                out.append(digits, 0, integerDigits);
                out += '.';
                out.append(digits, integerDigits, std::string::npos);
            }
        }
        return out;
    }
    out += digits[0];
    if (digits.size() > 1) {
        out += '.';
        out.append(digits, 1, std::string::npos);
    }
    out += 'e';
    out += std::to_string(scientific);
    return out;
}

}  // namespace calculate
