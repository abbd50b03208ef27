#include "healthui/PVCalendarDateTransform.h"

namespace healthui {

base::Date PVCalendarDateTransform::operator()(const base::Calendar& calendar,
                                               base::Date date) const {
    if (hourOffset == 0)
        return calendar.startOfDayForDate(date);
    // Move the date so that the shifted day boundary falls on midnight, take
    // that day's start and move back.
    const auto shifted = calendar.dateByAddingUnit(base::CalendarUnit::Hour, -hourOffset, date);
    const base::Date midnight = calendar.startOfDayForDate(shifted.value_or(date));
    return calendar.dateByAddingUnit(base::CalendarUnit::Hour, hourOffset, midnight)
        .value_or(midnight);
}

base::Date PVStartOfRollingDayForDate(base::Date date,
                                      const base::Calendar& calendar,
                                      PVCalendarDateTransform transform) {
    return transform(calendar, date);
}

base::Date PVEndOfRollingDayWithStart(base::Date start, const base::Calendar& calendar) {
    return calendar.dateByAddingUnit(base::CalendarUnit::Day, 1, start)
        .value_or(start.addingTimeInterval(86400.0));
}

}  // namespace healthui
