/*
 * Turns the span of a chart into the text that names it. A value range first becomes an interval,
 * if it has two ordered ends; the time scope then picks a date template, and a single date or a
 * from-to pair is formatted with it. Calendar and time zone both come from the date cache, so the
 * days named here are the days that its calendar counts.
 */
#include "healthui/PVLastUpdatedIntervalText.h"

#include "base/DateFormatter.h"
#include "base/DateIntervalFormatter.h"
#include "base/StringFormat.h"
#include "healthui/PVDateCache.h"
#include "healthui/PVLocalizedStrings.h"

namespace healthui {

// Equal ends are accepted and give an interval of zero length; only an end before its start is
// refused.
std::optional<base::DateInterval> pv_dateIntervalWithValueRange(const PVDateRange& range) {
    if (!range.startDate() || !range.endDate() || *range.endDate() < *range.startDate())
        return std::nullopt;
    return base::DateInterval(*range.startDate(), *range.endDate());
}

namespace {

std::string formatDate(base::Date date, const char* dateTemplate, const base::Calendar& calendar) {
    base::DateFormatter formatter;
    formatter.setCalendar(calendar);
    // The zone is set explicitly so that a midnight in the calendar's zone is not written as the
    // day before or after.
    formatter.setTimeZone(calendar.timeZone());
    formatter.setLocalizedDateFormatFromTemplate(dateTemplate);
    return formatter.stringFromDate(date);
}

std::string formatInterval(base::Date from,
                           base::Date to,
                           const char* dateTemplate,
                           const base::Calendar& calendar) {
    base::DateIntervalFormatter formatter;
    formatter.setCalendar(calendar);
    formatter.setTimeZone(calendar.timeZone());
    formatter.setDateTemplate(dateTemplate);
    return formatter.stringFromDate(from, to);
}

}  // namespace

std::string PVLastUpdatedIntervalText(const std::optional<base::DateInterval>& interval,
                                      int64_t timeScope,
                                      const PVDateCache& dateCache,
                                      int64_t options) {
    if (!interval)
        return {};
    const base::Calendar& calendar = dateCache.calendar();
    const base::Date start = interval->start;
    // The end belongs to the next period; name the last moment inside this one.
    const base::Date last =
        interval->duration >= 1 ? interval->end().addingTimeInterval(-1) : interval->end();
    const bool relative = (options & PVLastUpdatedIntervalOptionRelativeDay) != 0;
    // Only the start's day is compared with now, and only the day scope and the default case use
    // the result.
    const bool today = relative && calendar.isDateInSameDayAsDate(start, base::Date::now());
    const std::string todayText = PVLocalizedStringFromTable("TODAY", PVCorlithStringsTableName);
    switch (timeScope) {
        case 0:
            return formatDate(start, "y", calendar);
        case 1:
            return formatDate(start, "yMMMM", calendar);
        case 2:
            return formatInterval(start, last, "yMMMd", calendar);
        case 3:
            return today ? todayText : formatDate(start, "yMMMd", calendar);
        // Every other scope is treated as hours. The true end is used here instead of the last
        // second, so an hour reads 14:00 to 15:00 and not 14:59.
        default: {
            const std::string hours = formatInterval(start, interval->end(), "jm", calendar);
            if (today)
                return base::format(
                    PVLocalizedStringFromTable("LAST_UPDATED_TODAY %@", PVCorlithStringsTableName),
                    hours);
            return formatInterval(start, interval->end(), "MMMdjm", calendar);
        }
    }
}

}  // namespace healthui
