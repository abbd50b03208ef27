/*
 * Calendar arithmetic and texts for month views, with no state of its own. Week starts are found
 * by stepping in calendar days, and the weekend search builds on that by testing seven successive
 * noons. The month text takes both its calendar and its idea of the current year from the date
 * cache, while the duration estimate uses fixed average lengths.
 */
#include "healthui/PVCalendarAdditions.h"

#include <algorithm>

#include "base/Locale.h"
#include "healthui/PVDateCache.h"
#include "healthui/PVFormatting.h"

namespace healthui {

bool PVUICalendarLocaleIsRightToLeft() {
    return base::Calendar::current().locale().isRightToLeft();
}

base::Date pv_startOfWeekWithFirstWeekday(const base::Calendar& calendar,
                                          int firstWeekday,
                                          base::Date date,
                                          int64_t weeks) {
    const base::Date day = calendar.startOfDayForDate(date);
    const int64_t weekday = calendar.component(base::CalendarUnit::Weekday, day);
    // Adding 7 before the remainder keeps it from going negative. With weeks starting on Monday
    // (2), a Sunday (1) gives (1 - 2 + 7) % 7 = 6 days back, and a Wednesday (4) gives 2.
    const int64_t back = (weekday - firstWeekday + PVDaysInAWeek) % PVDaysInAWeek;
    const base::Date start =
        calendar.dateByAddingUnit(base::CalendarUnit::Day, -back, day).value_or(day);
    if (weeks == 0)
        return start;
    // Steps in calendar days rather than seconds, so a week with a clock change still ends on the
    // right day.
    return calendar.dateByAddingUnit(base::CalendarUnit::Day, weeks * PVDaysInAWeek, start)
        .value_or(start);
}

std::vector<int> pv_weekendDays(const base::Calendar& calendar) {
    std::vector<int> days;
    // Noon of each day of one week, so a weekend that starts or ends during a
    // day counts that day by its middle.
    const base::Date start = pv_startOfWeekWithFirstWeekday(calendar, 1, base::Date::now(), 0)
                                 .addingTimeInterval(12 * 3600.0);
    for (int k = 0; k < PVDaysInAWeek; ++k) {
        const base::Date noon =
            calendar.dateByAddingUnit(base::CalendarUnit::Day, k, start).value_or(start);
        if (calendar.isDateInWeekend(noon))
            days.push_back(static_cast<int>(calendar.component(base::CalendarUnit::Weekday, noon)));
    }
    // Callers get ascending numbers: a Saturday and Sunday weekend is {1, 7}.
    std::sort(days.begin(), days.end());
    return days;
}

std::string PVRelativeMonthYearText(base::Date date, const PVDateCache& dateCache) {
    const base::Calendar& calendar = dateCache.calendar();
    const bool thisYear =
        calendar.component(base::CalendarUnit::Year, date) ==
        calendar.component(base::CalendarUnit::Year, dateCache.startOfDayMidnight());
    return PVLocalizedStringForDateAndTemplateWithFormattingContext(date, thisYear ? 0 : 4, 2)
        .value_or("");
}

double pv_approximateDuration(const base::DateComponents& components) {
    const auto part = [](std::optional<int64_t> value, double seconds) {
        return value ? static_cast<double>(*value) * seconds : 0.0;
    };
    // Unset parts add nothing and the rest add up: one month and two days give 2629746 + 172800 =
    // 2802546 seconds.
    return part(components.year(), 365.2425 * PVApproximateSecondsInADay) +
           part(components.month(), 30.436875 * PVApproximateSecondsInADay) +
           part(components.weekOfYear(), 7 * PVApproximateSecondsInADay) +
           part(components.day(), PVApproximateSecondsInADay) + part(components.hour(), 3600) +
           part(components.minute(), 60) + part(components.second(), 1);
}

}  // namespace healthui
