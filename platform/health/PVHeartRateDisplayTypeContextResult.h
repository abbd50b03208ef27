#pragma once
// The heart-rate range of one context (all heart rate, breathing sessions,
// workouts, walking average, resting rate, stationary discordance) over a
// period, as the heart-rate context query answers it. A value.

#include <cstdint>
#include <optional>

#include "health/PVStatistics.h"

namespace health {

// Contexts, numbered as the callers number them.
enum PVHeartRateContext : int64_t {
    PVHeartRateContextAll = 0,
    PVHeartRateContextBreathing = 1,
    PVHeartRateContextWorkouts = 2,
    PVHeartRateContextWalkingAverage = 3,
    PVHeartRateContextResting = 4,
    PVHeartRateContextStationaryDiscordance = 5,
};

struct PVHeartRateDisplayTypeContextResult {
    int64_t context = PVHeartRateContextAll;
    // Minimum and maximum over the period; none without readings.
    std::optional<PVStatistics> statistics;

    static PVHeartRateDisplayTypeContextResult emptyResultForContext(int64_t context) {
        return {context, std::nullopt};
    }
};

}  // namespace health
