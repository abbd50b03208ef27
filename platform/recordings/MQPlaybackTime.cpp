/*
 * Converts seconds to whole hundredths once and splits that integer into clock fields, so no field
 * is rounded by itself.
 */
#include "recordings/MQPlaybackTime.h"

#include <cmath>

#include <fmt/format.h>

long long MQPlaybackTimeHundredths(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    // The small nudge keeps 0.29 (0.28999…) from showing as 0.28.
    return static_cast<long long>(std::floor(seconds * 100 + 1e-6));
}

// For 3723.4 s there are 372340 hundredths and 3723 whole seconds, giving 1 h, 62 % 60 = 2 min and
// 3 s: "1:02:03.40".
std::string MQPlaybackTimeString(double seconds) {
    long long hundredths = MQPlaybackTimeHundredths(seconds);
    long long wholeSeconds = hundredths / 100;
    long long hours = wholeSeconds / 3600;
    long long minutes = (wholeSeconds / 60) % 60;
    long long secs = wholeSeconds % 60;
    if (hours > 0)
        return fmt::format("{}:{:02}:{:02}.{:02}", hours, minutes, secs, hundredths % 100);
    return fmt::format("{:02}:{:02}.{:02}", minutes, secs, hundredths % 100);
}

// Rounds to the nearest hundredth, unlike the playhead: 1.999 reads 2.00 here and 1.99 there.
std::string MQTimeRangeDescription(double begin, double end) {
    return fmt::format("[{:.2f}, {:.2f}]", begin, end);
}
