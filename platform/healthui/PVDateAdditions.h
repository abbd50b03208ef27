#pragma once
// Date helpers of the health UI library that the day-based charts share.

#include "base/Calendar.h"
#include "base/Date.h"
#include "base/DateInterval.h"
#include "healthui/PVValueRange.h"

namespace healthui {

// Noon of the calendar day before the one that holds date (in the current
// calendar unless given), so that steps of whole days back from it never land
// on a daylight-saving change.
base::Date pv_yesterdayAtNoonForDate(base::Date date);
base::Date pv_yesterdayAtNoonForDate(base::Date date, const base::Calendar& calendar);

// The calendar day that holds date, from its midnight to the next.
base::DateInterval pv_dateIntervalForDayFromDate(base::Date date, const base::Calendar& calendar);

// The interval from a range's start to its end; an absent end stands for the
// other one, an empty range for the zero-length interval at the reference
// date, and a range whose end lies before its start is read backwards.
base::DateInterval pv_dateIntervalWithValueRange(const PVDateRange& range);

}  // namespace healthui
