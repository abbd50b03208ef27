/*
 * Derives day-based dates and intervals by calendar arithmetic, with fixed 24-hour steps where the
 * calendar gives no answer.
 */
#include "healthui/PVDateAdditions.h"

namespace healthui {

base::Date pv_yesterdayAtNoonForDate(base::Date date) {
    return pv_yesterdayAtNoonForDate(date, base::Calendar::current());
}

base::Date pv_yesterdayAtNoonForDate(base::Date date, const base::Calendar& calendar) {
    // Going through the start of the day first makes the time of day irrelevant: 00:10 and 23:50
    // on Tuesday both lead to Monday noon.
    const base::Date yesterday =
        calendar.dateByAddingUnit(base::CalendarUnit::Day, -1, calendar.startOfDayForDate(date))
            .value_or(date.addingTimeInterval(-86400));
    // A day whose noon a change skips keeps its start instead.
    return calendar.dateBySettingHour(12, 0, 0, yesterday).value_or(yesterday);
}

base::DateInterval pv_dateIntervalForDayFromDate(base::Date date, const base::Calendar& calendar) {
    // The calendar's own range keeps the real length of the day, which is 23 or 25 hours when the
    // clocks change.
    if (auto day = calendar.rangeOfUnit(base::CalendarUnit::Day, date))
        return *day;
    const base::Date start = calendar.startOfDayForDate(date);
    return base::DateInterval(start, 24 * 3600.0);
}

base::DateInterval pv_dateIntervalWithValueRange(const PVDateRange& range) {
    if (!range.minValue() && !range.maxValue())
        return base::DateInterval(base::Date(0), 0.0);
    const base::Date start = range.minValue().value_or(*range.maxValue());
    const base::Date end = range.maxValue().value_or(start);
    return end >= start ? base::DateInterval(start, end) : base::DateInterval(end, start);
}

}  // namespace healthui
