/*
 * Turns a number of seconds into clock text by rounding to whole seconds, splitting them into
 * hours, minutes and seconds, and padding each part after the first to two digits.
 */
#include "healthui/PVWorkoutDurationNumberFormatter.h"

#include <cmath>

#include "base/NumberFormatter.h"

namespace healthui {

std::optional<std::string> PVWorkoutDurationNumberFormatter::stringFromNumber(
    double seconds,
    const PVDisplayType*,
    const PVUnitPreferenceController*) const {
    if (!std::isfinite(seconds) || seconds < 0)
        return std::nullopt;
    // Rounding comes before the split so that a carry reaches the minutes: 59.6 becomes 60 and
    // reads 1:00, not 0:60.
    const auto total = static_cast<int64_t>(std::llround(seconds));
    const int64_t hours = total / 3600;
    // 3900 seconds are 65 minutes in all; the remainder 5 goes beside the hour, giving 1:05:00.
    const int64_t minutes = total / 60 % 60;
    const int64_t remainder = total % 60;
    base::NumberFormatter whole;
    whole.setUsesGroupingSeparator(false);
    base::NumberFormatter twoDigits;
    twoDigits.setMinimumIntegerDigits(2);
    twoDigits.setUsesGroupingSeparator(false);
    if (hours > 0) {
        return whole.stringFromNumber(static_cast<double>(hours)) + ":" +
               twoDigits.stringFromNumber(static_cast<double>(minutes)) + ":" +
               twoDigits.stringFromNumber(static_cast<double>(remainder));
    }
    return whole.stringFromNumber(static_cast<double>(minutes)) + ":" +
           twoDigits.stringFromNumber(static_cast<double>(remainder));
}

}  // namespace healthui
