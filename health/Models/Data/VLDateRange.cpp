/*
 * Builds a date span either from two given dates, kept as they are, or from a period code and an
 * anchor date. In the second case the anchor is first cut to the start of its day, then a start is
 * chosen and the end is computed from that start, so the length is counted in calendar units
 * rather than fixed seconds.
 */
#include "Models/Data/VLDateRange.h"

#include "base/Assert.h"
#include "base/Calendar.h"
#include "base/DateComponents.h"
#include "base/StringFormat.h"

namespace {

// Parts that are zero are left unset in the components. When the calendar can't give a result, the
// date comes back unchanged.
base::Date adding(const base::Calendar& calendar,
                  base::Date date,
                  int64_t years,
                  int64_t months,
                  int64_t weeks,
                  int64_t days) {
    base::DateComponents components;
    if (years)
        components.setYear(years);
    if (months)
        components.setMonth(months);
    if (weeks)
        components.setWeekOfYear(weeks);
    if (days)
        components.setDay(days);
    return calendar.dateByAddingComponents(components, date).value_or(date);
}

}  // namespace

VLDateRange::VLDateRange(base::Date startDate, base::Date endDate)
    : startDate_(startDate), endDate_(endDate) {}

VLDateRange::VLDateRange(int64_t timePeriod, base::Date anchorDate) {
    BASE_ASSERT(timePeriod >= 0 && timePeriod <= 8, "Invalid time period specified");
    const base::Calendar calendar = base::Calendar::current();
    // The anchor's day at 00:00:00 (its year, month, week and weekday).
    const base::Date startOfDay = calendar.startOfDayForDate(anchorDate);
    base::Date start = startOfDay;
    switch (timePeriod) {
        case 0:
            endDate_ = adding(calendar, start, 0, 0, 0, 1);
            break;
        case 1: {
            // Weekday 1 of the anchor's week of year.
            const int64_t weekday = calendar.component(base::CalendarUnit::Weekday, startOfDay);
            // Steps back to weekday 1: an anchor on weekday 4 moves 1 - 4 = -3 days, and one on
            // weekday 1 stays put.
            start = adding(calendar, startOfDay, 0, 0, 0, 1 - weekday);
            endDate_ = adding(calendar, start, 0, 0, 1, 0);
            break;
        }
        case 2:
            start =
                calendar.startOfUnit(base::CalendarUnit::Month, startOfDay).value_or(startOfDay);
            endDate_ = adding(calendar, start, 0, 1, 0, 0);
            break;
        case 3:
            // From here on the span is not aligned to calendar months: it ends one month after the
            // anchor's day. An anchor of 15 May gives 15 March to 15 June.
            start = adding(calendar, startOfDay, 0, -2, 0, 0);
            endDate_ = adding(calendar, start, 0, 3, 0, 0);
            break;
        case 4:
            start = adding(calendar, startOfDay, 0, -5, 0, 0);
            endDate_ = adding(calendar, start, 0, 6, 0, 0);
            break;
        case 5:
            start = adding(calendar, startOfDay, 0, -11, 0, 0);
            endDate_ = adding(calendar, start, 1, 0, 0, 0);
            break;
        case 6:
            // One year and 11 months back, then two years forward, again ends one month past the
            // anchor's day.
            start = adding(calendar, startOfDay, -1, -11, 0, 0);
            endDate_ = adding(calendar, start, 2, 0, 0, 0);
            break;
        case 7:
            start = adding(calendar, startOfDay, -4, -11, 0, 0);
            endDate_ = adding(calendar, start, 5, 0, 0, 0);
            break;
        case 8:
            start = adding(calendar, startOfDay, -9, -11, 0, 0);
            endDate_ = adding(calendar, start, 10, 0, 0, 0);
            break;
    }
    startDate_ = start;
}

bool VLDateRange::dateInRange(base::Date date) const {
    return startDate_ <= date && date <= endDate_;
}

std::string VLDateRange::description() const {
    return base::format("VLDateRange(%@ %@)", startDate_.iso8601(), endDate_.iso8601());
}
