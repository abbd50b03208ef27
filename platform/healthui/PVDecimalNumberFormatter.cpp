/*
 * Turns a finite number into text in the current locale's decimal style, within digit limits fixed
 * at construction.
 */
#include "healthui/PVDecimalNumberFormatter.h"

#include <algorithm>
#include <cmath>

#include "base/Locale.h"
#include "base/NumberFormatter.h"

namespace healthui {

// The maximum is settled first because the minimum is clamped against it: (-1, 2) gives 0 and 0.
// The members must stay declared in that order.
PVDecimalNumberFormatter::PVDecimalNumberFormatter(int maximumFractionDigits,
                                                   int minimumFractionDigits)
    : maximumFractionDigits_(std::max(0, maximumFractionDigits)),
      minimumFractionDigits_(std::clamp(minimumFractionDigits, 0, maximumFractionDigits_)) {}

std::optional<std::string> PVDecimalNumberFormatter::stringFromNumber(
    double number,
    const PVDisplayType*,
    const PVUnitPreferenceController*) const {
    if (!std::isfinite(number))
        return std::nullopt;
    base::NumberFormatter formatter;
    formatter.setNumberStyle(base::NumberFormatter::Style::Decimal);
    formatter.setLocale(base::Locale::current());
    formatter.setUsesGroupingSeparator(true);
    formatter.setMinimumFractionDigits(minimumFractionDigits_);
    formatter.setMaximumFractionDigits(maximumFractionDigits_);
    formatter.setRoundingMode(base::NumberFormatter::RoundingMode::HalfUp);
    // No "-0" for values that round to zero.
    const double scale = std::pow(10.0, maximumFractionDigits_);
    // With 2 digits, -0.004 scales to 0.4, rounds to 0 and becomes plain 0, while -0.006 scales to
    // 0.6 and keeps its sign.
    if (std::round(std::fabs(number) * scale) == 0)
        number = 0;
    return formatter.stringFromNumber(number);
}

}  // namespace healthui
