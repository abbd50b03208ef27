/*
 * Computes everything from minValue and maxValue, which are dereferenced unchecked, so both must
 * be set before labels are asked for.
 */
#include "Charts/VLHourAxisDescriptor.h"

#include "base/Calendar.h"
#include "healthui/PVHourDateFormatter.h"

std::string VLHourAxisDescriptor::_stringFromDate(base::Date date) {
    return healthui::PVHourDateFormatter().stringFromDate(date);
}

std::optional<std::vector<VLAxisLabel>> VLHourAxisDescriptor::generateAxisLabels() {
    const base::Calendar calendar = base::Calendar::current();
    const base::Date start = *minValue();
    const base::Date end = *maxValue();
    // The midpoint of the range (the library's shared helper is not here yet).
    base::Date middle(
        (start.timeIntervalSinceReferenceDate() + end.timeIntervalSinceReferenceDate()) / 2);
    // A range from 00:00 to 23:00 has its middle at 11:30, in hour 11, so the label moves to
    // 12:30. If the calendar cannot add the hour, 3600 seconds are added instead.
    if (calendar.component(base::CalendarUnit::Hour, middle) == 11)
        middle = calendar.dateByAddingUnit(base::CalendarUnit::Hour, 1, middle)
                     .value_or(middle.addingTimeInterval(3600));
    std::vector<VLAxisLabel> labels;
    for (base::Date d : {start, middle, end})
        labels.push_back(labelWithStyle(_stringFromDate(d), d, alwaysHighlight()));
    return labels;
}
