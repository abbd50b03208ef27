/*
 * Holds the table of zooms and works out date ranges from it. A range's length picks the finest
 * zoom that fits, while the two chart range functions snap dates to the zoom's calendar period:
 * one widens the data range outward to whole periods, the other picks a single period and cuts it
 * to the data range. Both work on a copy of the calendar, so a requested first weekday never
 * alters the caller's.
 */
#include "healthui/PVGraphZoomLevelConfiguration.h"

#include <algorithm>

#include "base/Assert.h"

namespace healthui {

namespace {

constexpr double kHour = 3600;
constexpr double kDay = 24 * kHour;

// The period of the unit holding the date, in a calendar whose week starts on
// the given weekday. A calendar that cannot answer gives the date alone.
base::DateInterval periodHolding(const base::Calendar& calendar,
                                 base::CalendarUnit unit,
                                 base::Date date) {
    auto period = calendar.rangeOfUnit(unit, date);
    return period.value_or(base::DateInterval(date, 0.0));
}

base::Calendar calendarWithFirstWeekday(const base::Calendar& calendar, int firstWeekday) {
    base::Calendar copy = calendar;
    // A weekday outside 1 to 7, such as 0, keeps the calendar's own first weekday.
    if (firstWeekday >= 1 && firstWeekday <= 7 && copy.firstWeekday() != firstWeekday)
        copy.setFirstWeekday(firstWeekday);
    return copy;
}

}  // namespace

std::optional<PVGraphZoomLevelConfiguration>
PVGraphZoomLevelConfiguration::configurationForZoomLevel(int64_t zoom) {
    using U = base::CalendarUnit;
    // The widths are nominal, not calendar lengths: a leap year is a day longer than the 365 days
    // given here.
    switch (zoom) {
        case 0:
            return PVGraphZoomLevelConfiguration(0, 365 * kDay, U::Month, 30 * kDay, U::Year);
        case 1:
            return PVGraphZoomLevelConfiguration(1, 31 * kDay, U::Day, kDay, U::Month);
        case 2:
            return PVGraphZoomLevelConfiguration(2, 7 * kDay, U::Day, kDay, U::WeekOfYear);
        case 3:
            return PVGraphZoomLevelConfiguration(3, kDay, U::Hour, kHour, U::Day);
        case 4:
            return PVGraphZoomLevelConfiguration(4, kHour, U::Minute, kHour, U::Hour);
        default:
            return std::nullopt;
    }
}

int64_t PVGraphZoomLevelConfiguration::timeScopeForDateRange(const PVDateRange& range) {
    if (!range.startDate() || !range.endDate())
        return kMinimumZoom;
    double length = range.endDate()->timeIntervalSince(*range.startDate());
    // Goes from the finest scope to coarser ones and stops at the first that fits: 10 days exceed
    // an hour, a day and a week, but fit the 31 days of scope 1. Scope 0 is not tested, so it
    // takes any longer range.
    for (int64_t zoom = kMaximumZoom; zoom > kMinimumZoom; --zoom) {
        if (length <= configurationForZoomLevel(zoom)->canonicalSize())
            return zoom;
    }
    return kMinimumZoom;
}

PVDateRange PVGraphZoomLevelConfiguration::chartDataRangeForTimeScope(
    int64_t timeScope,
    const PVDateRange& dataRange,
    int firstWeekday,
    const base::Calendar& calendar,
    int64_t /*cadence*/) {
    BASE_ASSERT(isValidZoom(timeScope));
    base::Calendar cal = calendarWithFirstWeekday(calendar, firstWeekday);
    base::CalendarUnit unit = configurationForZoomLevel(timeScope)->periodCalendarUnit();

    base::Date end = dataRange.endDate().value_or(base::Date::now());
    base::Date start;
    if (dataRange.startDate()) {
        // A start after the end is pulled back to the end, so the range never runs backwards.
        start = std::min(*dataRange.startDate(), end);
    } else {
        start = cal.dateByAddingUnit(unit, -1, end).value_or(end);
    }

    base::Date first = periodHolding(cal, unit, start).start;
    base::DateInterval lastPeriod = periodHolding(cal, unit, end);
    // An end on a period boundary closes the period before it.
    base::Date last = lastPeriod.start == end && end > first ? end : lastPeriod.end();
    return PVDateRange(first, last);
}

PVDateRange PVGraphZoomLevelConfiguration::chartVisibleRangeForTimeScope(
    int64_t timeScope,
    std::optional<base::Date> anchorDate,
    int64_t alignment,
    const PVDateRange& dataRange,
    const base::Calendar& calendar,
    int firstWeekday,
    int64_t /*cadence*/) {
    BASE_ASSERT(isValidZoom(timeScope));
    BASE_ASSERT(alignment == kAlignmentCalendarPeriod);
    base::Calendar cal = calendarWithFirstWeekday(calendar, firstWeekday);
    base::CalendarUnit unit = configurationForZoomLevel(timeScope)->periodCalendarUnit();

    base::Date rangeEnd = dataRange.endDate().value_or(base::Date::now());
    base::Date rangeStart = dataRange.startDate().value_or(base::Date::distantPast());
    // Half-open, so an anchor exactly at the range's end counts as outside and the last period is
    // used.
    auto inside = [&](base::Date d) { return d >= rangeStart && d < rangeEnd; };

    base::DateInterval period;
    if (anchorDate && inside(*anchorDate)) {
        period = periodHolding(cal, unit, *anchorDate);
    } else {
        // The last period: the one that holds the instant just before the end.
        base::Date probe = rangeEnd > rangeStart ? rangeEnd.addingTimeInterval(-1) : rangeEnd;
        // With an end at midnight on 1 May, month scope finds April through the second before it.
        // An empty range has no such instant and probes its end itself.
        period = periodHolding(cal, unit, probe);
    }
    base::Date start = std::max(period.start, rangeStart);
    base::Date end = std::min(period.end(), rangeEnd);
    // A data range that ends before it starts would come out inverted here; it collapses to an
    // empty range at the start.
    if (end < start)
        end = start;
    return PVDateRange(start, end);
}

}  // namespace healthui
