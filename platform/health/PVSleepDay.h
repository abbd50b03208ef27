#pragma once
// One night of sleep: the sleep day from 18:00 of the evening before to
// 18:00 of the day it ends in, its totals in bed and asleep over every
// sample of the night, and its primary period (the longest stretch). A
// value; PVSleepAnalysisUtilities builds it from the store's samples.

#include <optional>

#include "base/Date.h"
#include "health/PVSleepPeriod.h"

namespace health {

struct PVSleepDay {
    base::Date startDate;       // 18:00 of the evening before
    base::Date endDate;         // 18:00 of the day the night ends in
    double asleepDuration = 0;  // seconds
    double inBedDuration = 0;
    std::optional<PVSleepPeriod> primarySleepPeriod;

    bool operator==(const PVSleepDay&) const = default;
};

}  // namespace health
