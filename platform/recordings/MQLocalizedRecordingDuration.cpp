#include "recordings/MQLocalizedRecordingDuration.h"

#include <cmath>

#include "base/DurationFormatter.h"

std::string MQLocalizedRecordingDuration(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    base::DurationFormatter formatter;
    formatter.setUnitsStyle(base::DurationFormatter::UnitsStyle::Positional);
    formatter.setAllowedUnits(base::CalendarUnit::Hour | base::CalendarUnit::Minute |
                              base::CalendarUnit::Second);
    formatter.setZeroFormattingBehavior(base::DurationFormatter::ZeroDefault);
    // Whole seconds, rounded down, so the time shown never runs ahead of the audio.
    auto text = formatter.stringFromTimeInterval(std::floor(seconds));
    return text.value_or("0:00");
}

std::string MQLocalizedDurationWithStyle(double seconds, int64_t style) {
    (void)style;  // one style so far: every style reads as the positional one
    return MQLocalizedRecordingDuration(seconds);
}
