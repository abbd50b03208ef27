#pragma once
// Date helpers of the health UI library that the day-based charts share.

#include "base/Calendar.h"
#include "base/Date.h"

namespace healthui {

// Noon of the calendar day before the one that holds date (in the current
// calendar unless given), so that steps of whole days back from it never land
// on a daylight-saving change.
base::Date pv_yesterdayAtNoonForDate(base::Date date);
base::Date pv_yesterdayAtNoonForDate(base::Date date, const base::Calendar& calendar);

}  // namespace healthui
