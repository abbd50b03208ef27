#pragma once
// The name of the period a chart shows, by its time scope: "2026",
// "December 2026", "Dec 21 – 27, 2026", "Dec 27, 2026", "Dec 27, 14:00 – 15:00";
// with the relative option the current day reads "Today".

#include <cstdint>
#include <optional>
#include <string>

#include "base/DateInterval.h"
#include "healthui/PVValueRange.h"

namespace healthui {

class PVDateCache;

// The range's span; none unless both ends are set and in order.
std::optional<base::DateInterval> pv_dateIntervalWithValueRange(const PVDateRange& range);

enum PVLastUpdatedIntervalOptions : int64_t {
    PVLastUpdatedIntervalOptionNone = 0,
    // The day scope names today (and the hour scope its day) as "Today".
    PVLastUpdatedIntervalOptionRelativeDay = 0x1,
};

// The interval's end is exclusive (the start of the next period). Empty for none.
std::string PVLastUpdatedIntervalText(const std::optional<base::DateInterval>& interval,
                                      int64_t timeScope,
                                      const PVDateCache& dateCache,
                                      int64_t options);

}  // namespace healthui
