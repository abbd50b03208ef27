/*
 * Gathers dates newest first, reverses them, and then formats them oldest first, since each label
 * depends on the year of the one before. The minimum must be set, as it is dereferenced unchecked.
 */
#include "Charts/VLYearAxisDescriptor.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/Calendar.h"
#include "healthui/PVFormatting.h"

namespace {

constexpr int64_t kMonthAndYearTemplate = 5;
constexpr int64_t kMonthTemplate = 1;

}  // namespace

// A 30-day month gives the 16th at 00:00. If the calendar finds no month start, date itself is
// used; if it finds no next month, the result is the start.
base::Date VLYearAxisDescriptor::_midMonthForDate(base::Date date) {
    const base::Calendar calendar = base::Calendar::current();
    const base::Date start = calendar.startOfUnit(base::CalendarUnit::Month, date).value_or(date);
    const base::Date next =
        calendar.dateByAddingUnit(base::CalendarUnit::Month, 1, start).value_or(start);
    return base::Date(
        (start.timeIntervalSinceReferenceDate() + next.timeIntervalSinceReferenceDate()) / 2);
}

std::optional<std::vector<VLAxisLabel>> VLYearAxisDescriptor::generateAxisLabels() {
    const base::Calendar calendar = base::Calendar::current();
    const base::Date minimum = *minValue();
    std::vector<base::Date> dates;
    std::optional<base::Date> date = _midMonthForDate(base::Date::now());
    // A date equal to the minimum is kept. From mid-June the walk may give June, March, December
    // and September; once reversed, September and March carry the year.
    while (date && !(*date < minimum)) {
        dates.push_back(*date);
        date = calendar.dateByAddingUnit(base::CalendarUnit::Month, -3, *date);
    }
    std::reverse(dates.begin(), dates.end());

    std::vector<VLAxisLabel> labels;
    int64_t previousYear = std::numeric_limits<int64_t>::min();
    for (base::Date d : dates) {
        const int64_t year = calendar.component(base::CalendarUnit::Year, d);
        const int64_t number = year != previousYear ? kMonthAndYearTemplate : kMonthTemplate;
        labels.push_back(labelWithStyle(
            healthui::PVLocalizedStringForDateAndTemplate(d, number).value_or(""), d, false));
        previousYear = year;
    }
    if (!labels.empty())
        applyStyle(labels.back(), true);
    return labels;
}
