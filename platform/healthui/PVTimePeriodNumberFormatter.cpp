/*
 * Turns a count of seconds into localized hours-and-minutes text: the time is split into
 * components, optionally rounded to whole hours, and the format string is picked by which
 * components are at least one.
 */
#include "healthui/PVTimePeriodNumberFormatter.h"

#include <cmath>

#include "base/StringFormat.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVLocalizedStrings.h"

namespace healthui {

std::optional<std::string> PVTimePeriodNumberFormatter::stringFromNumber(
    double seconds,
    const PVDisplayType*,
    const PVUnitPreferenceController*) const {
    if (!std::isfinite(seconds))
        return std::nullopt;
    auto parts =
        PVSeparateTimeIntervalComponents(seconds, PVTimeIntervalHours | PVTimeIntervalMinutes);
    int64_t hours = parts.hours.value_or(0);
    int64_t minutes = parts.minutes.value_or(0);
    // Half an hour or more carries into the hours before the minutes are dropped: 1 h 30 min
    // becomes 2 hours, while 0 h 20 min reaches the minutes format as 0.
    if (roundsToHours_) {
        if (minutes >= 30)
            hours += 1;
        minutes = 0;
    }
    const auto& integers = PVIntegerFormatter();
    const std::string h = integers.stringFromInt64(hours);
    const std::string m = integers.stringFromInt64(minutes);
    if (hours >= 1 && minutes >= 1)
        return base::format(PVCorlithLocalizedString("TIME_PERIOD_HOURS_MINUTES %@ %@"), h, m);
    if (hours >= 1)
        return base::format(PVCorlithLocalizedString("TIME_PERIOD_HOURS %@"), h);
    return base::format(PVCorlithLocalizedString("TIME_PERIOD_MINUTES %@"), m);
}

}  // namespace healthui
