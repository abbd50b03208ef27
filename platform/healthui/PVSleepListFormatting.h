#pragma once
// Dates of the sleep list: the night a moment belongs to (18:00 to 18:00, so
// an evening's bedtime and the next morning's waking share one night), the
// night's title ("Mar 19 – 20") and clock times ("10:45 PM"). The formatters
// are one per thread, made again when the current locale or time zone
// changed since; not to be changed by callers.

#include <memory>

#include "base/Calendar.h"
#include "base/Date.h"
#include "base/DateFormatter.h"
#include "base/DateIntervalFormatter.h"

namespace healthui {

// The start of the night that holds date, in the current calendar.
base::Date PVSleepStartDateForDate(base::Date date);
// The same in a given calendar, for callers that ask for many dates.
base::Date PVSleepStartDateForDate(base::Date date, const base::Calendar& calendar);

// From a night's start to its end, the days only.
std::shared_ptr<const base::DateIntervalFormatter> pv_sleepListDateIntervalFormatter();

// The time of day in the current locale's hour cycle.
std::shared_ptr<const base::DateFormatter> PVTimeFormatter();

}  // namespace healthui
