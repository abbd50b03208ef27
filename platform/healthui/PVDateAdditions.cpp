#include "healthui/PVDateAdditions.h"

namespace healthui {

base::Date pv_yesterdayAtNoonForDate(base::Date date) {
    return pv_yesterdayAtNoonForDate(date, base::Calendar::current());
}

base::Date pv_yesterdayAtNoonForDate(base::Date date, const base::Calendar& calendar) {
    const base::Date yesterday =
        calendar.dateByAddingUnit(base::CalendarUnit::Day, -1, calendar.startOfDayForDate(date))
            .value_or(date.addingTimeInterval(-86400));
    // A day whose noon a change skips keeps its start instead.
    return calendar.dateBySettingHour(12, 0, 0, yesterday).value_or(yesterday);
}

}  // namespace healthui
