#pragma once
// Where a day starts for a kind of data: at midnight (None) or at 6 PM of the
// previous calendar day (Preceding6PM, for sleep, whose night belongs to the
// morning it ends in). Applied to a calendar and a date it gives the start of
// the day that holds the date. A value.

#include <cstdint>

#include "base/Calendar.h"
#include "base/Date.h"

namespace healthui {

struct PVCalendarDateTransform {
    int64_t hourOffset = 0;  // the day starts this many hours after midnight (negative: before)

    base::Date operator()(const base::Calendar& calendar, base::Date date) const;
    bool operator==(const PVCalendarDateTransform&) const = default;
};

inline constexpr PVCalendarDateTransform PVCalendarDateTransformNone{0};
inline constexpr PVCalendarDateTransform PVCalendarDateTransformPreceding6PM{-6};

// The start of the day that holds date under the transform.
base::Date PVStartOfRollingDayForDate(
    base::Date date,
    const base::Calendar& calendar,
    PVCalendarDateTransform transform = PVCalendarDateTransformNone);
// The end of the day that starts at start (one calendar day later).
base::Date PVEndOfRollingDayWithStart(base::Date start, const base::Calendar& calendar);

}  // namespace healthui
