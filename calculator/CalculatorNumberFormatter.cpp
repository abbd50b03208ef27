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

int64_t CalculatorNumberFormatter::magnitudeForNumber(const calculate::Decimal& number) const {
    double value = number.doubleValue();
    if (value == 0 || std::isnan(value))
        return 0;
    if (std::isinf(value)) {
        // Beyond the double range: the decimal exponent of the number itself.
        long exponent = 0;
        mpfr_get_d_2exp(&exponent, number.raw(), MPFR_RNDN);
        return static_cast<int64_t>(
            std::floor(static_cast<double>(exponent - 1) * std::log10(2.0)));
    }
    return static_cast<int64_t>(std::floor(std::log10(std::fabs(value))));
}

base::NumberFormatter::Style CalculatorNumberFormatter::desiredStyleForNumber(
    const calculate::Decimal& number) const {
    int64_t magnitude = magnitudeForNumber(number);
    int64_t budget = maximumDigitCount_;
    if (budget < magnitude + 1)
        return Style::Scientific;
    if (magnitude - 1 < -budget)
        return Style::Scientific;
    return Style::Decimal;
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
        int64_t exponentDigits = static_cast<int64_t>(std::floor(
                                     std::log10(static_cast<double>(std::llabs(magnitude))))) +
                                 1;
        setMaximumFractionDigits(clampInt(maximumDigitCount_ - 2 - exponentDigits));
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
