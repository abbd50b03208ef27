#pragma once
// Calendar helpers for the birth-date characteristic: the year, month and day
// a birth date is kept as, and the earliest birth date a picker offers.

#include "base/Calendar.h"
#include "base/Date.h"
#include "base/DateComponents.h"

namespace health {

// Year, month and day of the date in the calendar (the store's form of a birth date).
base::DateComponents pv_dateOfBirthDateComponentsWithDate(const base::Calendar& calendar,
                                                          base::Date date);

// The start of the day kPVMaximumAgeInYears years before today in the calendar.
inline constexpr int64_t kPVMaximumAgeInYears = 150;
base::Date pv_minimumDateForBirthDateWithCalendar(const base::Calendar& calendar);

}  // namespace health
