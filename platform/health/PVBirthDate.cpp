#include "health/PVBirthDate.h"

namespace health {

base::DateComponents pv_dateOfBirthDateComponentsWithDate(const base::Calendar& calendar,
                                                          base::Date date) {
    auto all = calendar.components(
        base::CalendarUnit::Year | base::CalendarUnit::Month | base::CalendarUnit::Day, date);
    base::DateComponents components;
    components.setYear(all.year());
    components.setMonth(all.month());
    components.setDay(all.day());
    return components;
}

base::Date pv_minimumDateForBirthDateWithCalendar(const base::Calendar& calendar) {
    const base::Date today = calendar.startOfDayForDate(base::Date::now());
    auto earliest =
        calendar.dateByAddingUnit(base::CalendarUnit::Year, -kPVMaximumAgeInYears, today);
    return calendar.startOfDayForDate(earliest.value_or(today));
}

}  // namespace health
