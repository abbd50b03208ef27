#include "CalculatorNumberFormatter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Locale.h"
#include "base/LocalizedString.h"

CalculatorNumberFormatter::CalculatorNumberFormatter(int64_t maximumDigitCount)
    : maximumDigitCount_(maximumDigitCount) {
    setNumberStyle(Style::Decimal);
    // The shared formatter lives for the process: it follows the current
    // locale, so a region change while running shows at once.
    setLocale(base::Locale::autoupdatingCurrent());
    // Calculation error string.
    std::string error = base::localizedString("Error", "Localizable");
    setNotANumberSymbol(error);
    setNilSymbol(error);
    setExponentSymbol("e");
    setMinusSign(kFormatterMinusSign);
}

namespace {

using Style = base::NumberFormatter::Style;
using RoundingMode = base::NumberFormatter::RoundingMode;

int64_t decimalDigitCount(int64_t value) {
    return static_cast<int64_t>(std::floor(std::log10(static_cast<double>(std::llabs(value))))) + 1;
}

Style styleForMagnitude(int64_t magnitude, int64_t budget) {
    if (budget < magnitude + 1)
        return Style::Scientific;
    if (magnitude - 1 < -budget)
        return Style::Scientific;
    return Style::Decimal;
}

// How many significant digits the form chosen for a magnitude keeps: the
// mantissa's in scientific form, the integer and fraction digits in decimal.
int64_t keptDigits(int64_t magnitude, int64_t budget, bool scientific) {
    if (scientific)
        return budget - 1 - decimalDigitCount(magnitude);
    return magnitude + 1 + budget - std::max<int64_t>(magnitude + 1, 1);
}

// True when rounding the digits to the first kept ones carries into a new
// leading digit (9.9996 to four digits is 10.00), as the base formatter
// rounds in mode.
bool roundingCarries(const calculate::Decimal::Digits& number, int64_t kept, RoundingMode mode) {
    const std::string& digits = number.digits;
    if (kept < 1 || digits.size() <= static_cast<size_t>(kept))
        return false;
    if (digits.find_first_not_of('9') < static_cast<size_t>(kept))
        return false;
    // The dropped digits are not all zero: trailing zeros are removed.
    char first = digits[static_cast<size_t>(kept)];
    switch (mode) {
        case RoundingMode::HalfEven:  // the kept 9 is odd, so a half rounds up
        case RoundingMode::HalfUp:
            return first >= '5';
        case RoundingMode::HalfDown:
            return first > '5' || (first == '5' && digits.size() > static_cast<size_t>(kept) + 1);
        case RoundingMode::Up:
            return true;
        case RoundingMode::Down:
            return false;
        case RoundingMode::Ceiling:
            return !number.negative;
        case RoundingMode::Floor:
            return number.negative;
    }
    return false;
}

}  // namespace

int64_t CalculatorNumberFormatter::magnitudeForNumber(const calculate::Decimal& number) const {
    // An infinity is written as the locale's sign for it, in any form.
    if (number.isZero() || number.isNaN() || number.isInfinite())
        return 0;
    // The magnitude of the number as it will be written: the rounding to the
    // digits the budget leaves may carry (9.999999999 shows 10 in nine
    // digits), and the carried number needs its own form and digit bounds.
    auto digits = number.significantDigits();
    int64_t magnitude = digits.exponent;
    bool scientific =
        allowScientific_ && styleForMagnitude(magnitude, maximumDigitCount_) == Style::Scientific;
    if (roundingCarries(digits, keptDigits(magnitude, maximumDigitCount_, scientific),
                        roundingMode()))
        ++magnitude;
    return magnitude;
}

base::NumberFormatter::Style CalculatorNumberFormatter::desiredStyleForNumber(
    const calculate::Decimal& number) const {
    return styleForMagnitude(magnitudeForNumber(number), maximumDigitCount_);
}

std::optional<std::string> CalculatorNumberFormatter::stringFromNumber(
    const calculate::Decimal& number) {
    if (maximumDigitCount_ < 1)
        return std::nullopt;
    int64_t magnitude = magnitudeForNumber(number);
    auto clampInt = [](int64_t value) {
        return static_cast<int>(std::clamp<int64_t>(value, 0, std::numeric_limits<int>::max()));
    };
    if (allowScientific_ && desiredStyleForNumber(number) == Style::Scientific) {
        setNumberStyle(Style::Scientific);
        setMinimumIntegerDigits(1);
        setMaximumIntegerDigits(1);
        setMinimumFractionDigits(0);
        setMaximumFractionDigits(clampInt(maximumDigitCount_ - 2 - decimalDigitCount(magnitude)));
    } else {
        setNumberStyle(Style::Decimal);
        setMinimumIntegerDigits(1);
        int64_t integerDigits = std::max<int64_t>(magnitude + 1, 1);
        setMaximumIntegerDigits(clampInt(integerDigits));
        int64_t fractionDigits = maximumDigitCount_ - integerDigits;
        setMinimumFractionDigits(
            clampInt(std::min<int64_t>(fractionDigits, minimumFractionDigits())));
        setMaximumFractionDigits(clampInt(fractionDigits));
    }
    if (number.isNaN())
        return base::NumberFormatter::stringFromNumber(std::numeric_limits<double>::quiet_NaN());
    if (number.isInfinite())
        return base::NumberFormatter::stringFromNumber(number.doubleValue());
    // From the decimal text, so no digit goes through a double.
    return stringFromDecimalText(number.text());
}

std::string CalculatorNumberFormatter::stringFromNumber(double number) const {
    CalculatorNumberFormatter copy(*this);
    return copy.stringFromNumber(calculate::Decimal(number)).value_or(std::string());
}
