/*
 * Keeps the number as text and derives every answer from it: sign, emptiness and constants by
 * looking at characters, the numeric value by parsing anew at each decimalValue() call. Evaluation
 * and the validity check both go through that call, so they agree on what the text means.
 */
#include "Operand.h"

#include <locale.h>

#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// The C locale, whatever the process's locale is.
locale_t cLocale() {
    // Created once and kept for the whole run, so parsing a number does not build a locale each
    // time.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

Operand::Operand() : value_("0") {}

Operand::Operand(std::string value) : value_(std::move(value)) {}

Operand::Operand(int64_t value) : value_(std::to_string(value)) {}

Operand::Operand(const calculate::Decimal& value) : value_(value.text()) {}

std::optional<Operand> Operand::operandFromString(std::string_view text) {
    // strtod would skip leading white space; the whole text must be the number.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return std::nullopt;
    std::string terminated(text);
    char* end = nullptr;
    strtod_l(terminated.c_str(), &end, cLocale());
    // Parsing must reach the end of the text: "5." passes, while "12abc" stops at the "a" and
    // gives none.
    if (end != terminated.c_str() + terminated.size())
        return std::nullopt;
    return Operand(std::move(terminated));
}

bool Operand::isDecimalNumber() const {
    // An empty text already fails the search, so back() is not reached on an empty string.
    return value_.find('.') != std::string::npos && value_.back() != '.';
}

bool Operand::isNegative() const {
    return !value_.empty() && value_[0] == '-';
}

std::string Operand::absoluteStringValue() const {
    return isNegative() ? value_.substr(1) : value_;
}

bool Operand::isEmpty() const {
    return value_ == "0";
}

bool Operand::isSymbolicConstant() const {
    return value_ == "euler" || value_ == "pi";
}

calculate::Decimal Operand::decimalValue() const {
    // The constants as the nearest doubles write them, to 16 digits.
    if (value_ == "pi")
        return calculate::Decimal::fromString("3.141592653589793");
    if (value_ == "euler")
        return calculate::Decimal::fromString("2.718281828459045");
    return calculate::Decimal::fromString(value_);
}

bool Operand::isValidExpression() const {
    return !std::isnan(decimalValue().doubleValue());
}
