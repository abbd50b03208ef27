#pragma once
// Calendar helpers of the health UI library: week starts and weekend days of a
// calendar, the reading direction of the calendar's locale, and the texts the
// month calendars show (the relative month and year).

#include <cstdint>
#include <string>
#include <vector>

#include "base/Calendar.h"
#include "base/Date.h"
#include "base/DateComponents.h"

namespace healthui {

class PVDateCache;

// Rough units for counting weeks between dates (not for calendar arithmetic).
inline constexpr double PVApproximateSecondsInADay = 86400;
inline constexpr int64_t PVDaysInAWeek = 7;

// Roughly how many seconds the components span (a month of 30.436875 days, a
// year of 365.2425): enough to tell a day-long bucket from a month-long one.
double pv_approximateDuration(const base::DateComponents& components);

// Whether the current calendar's locale lays out right to left.
bool PVUICalendarLocaleIsRightToLeft();

// The start of the week (weeks beginning on `firstWeekday`, 1 = Sunday) that
// holds `date`, moved by `weeks` weeks.
base::Date pv_startOfWeekWithFirstWeekday(const base::Calendar& calendar,
                                          int firstWeekday,
                                          base::Date date,
                                          int64_t weeks);
// The weekday numbers (1 = Sunday) the calendar's locale counts as weekend.
std::vector<int> pv_weekendDays(const base::Calendar& calendar);

// The month of `date` ("March") in the current year, else month and year
// ("March 2024").
std::string PVRelativeMonthYearText(base::Date date, const PVDateCache& dateCache);

}  // namespace healthui
