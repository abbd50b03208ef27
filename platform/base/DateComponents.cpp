/*
 * Holds the optional fields of a date and answers for them by unit, leaving calendar arithmetic to
 * Calendar. Numbers are stored without range checks; whether they form a real date only shows when
 * date() or the validity checks hand the whole object to a Calendar. The calendar is kept as a
 * shared pointer to a const copy, so copies of the components share it without being able to
 * change it.
 */
#include "base/DateComponents.h"

#include "base/Calendar.h"

namespace base {

// Expects a single unit. A combined mask such as Year | Month matches no case and gives nothing,
// the same answer as for a field that is not set.
std::optional<int64_t> DateComponents::value(CalendarUnit unit) const {
    switch (unit) {
        case CalendarUnit::Era:
            return era_;
        case CalendarUnit::Year:
            return year_;
        case CalendarUnit::Month:
            return month_;
        case CalendarUnit::Day:
            return day_;
        case CalendarUnit::Hour:
            return hour_;
        case CalendarUnit::Minute:
            return minute_;
        case CalendarUnit::Second:
            return second_;
        case CalendarUnit::Nanosecond:
            return nanosecond_;
        case CalendarUnit::Weekday:
            return weekday_;
        case CalendarUnit::WeekdayOrdinal:
            return weekdayOrdinal_;
        case CalendarUnit::Quarter:
            return quarter_;
        case CalendarUnit::WeekOfMonth:
            return weekOfMonth_;
        case CalendarUnit::WeekOfYear:
            return weekOfYear_;
        case CalendarUnit::YearForWeekOfYear:
            return yearForWeekOfYear_;
        default:
            return std::nullopt;
    }
}

// An absent v clears the field. Units without a numeric field, and combined masks, are ignored
// without notice.
void DateComponents::setValue(std::optional<int64_t> v, CalendarUnit unit) {
    switch (unit) {
        case CalendarUnit::Era:
            era_ = v;
            break;
        case CalendarUnit::Year:
            year_ = v;
            break;
        case CalendarUnit::Month:
            month_ = v;
            break;
        case CalendarUnit::Day:
            day_ = v;
            break;
        case CalendarUnit::Hour:
            hour_ = v;
            break;
        case CalendarUnit::Minute:
            minute_ = v;
            break;
        case CalendarUnit::Second:
            second_ = v;
            break;
        case CalendarUnit::Nanosecond:
            nanosecond_ = v;
            break;
        case CalendarUnit::Weekday:
            weekday_ = v;
            break;
        case CalendarUnit::WeekdayOrdinal:
            weekdayOrdinal_ = v;
            break;
        case CalendarUnit::Quarter:
            quarter_ = v;
            break;
        case CalendarUnit::WeekOfMonth:
            weekOfMonth_ = v;
            break;
        case CalendarUnit::WeekOfYear:
            weekOfYear_ = v;
            break;
        case CalendarUnit::YearForWeekOfYear:
            yearForWeekOfYear_ = v;
            break;
        default:
            break;
    }
}

// With year 2024 and hour 0 set, the result is 4 | 32 = 36, since the 0 counts as a value. The
// leap month flag has no unit and so does not show up here.
CalendarUnit DateComponents::setUnits() const {
    CalendarUnit units = CalendarUnit::None;
    auto mark = [&](const std::optional<int64_t>& v, CalendarUnit unit) {
        if (v)
            units |= unit;
    };
    mark(era_, CalendarUnit::Era);
    mark(year_, CalendarUnit::Year);
    mark(month_, CalendarUnit::Month);
    mark(day_, CalendarUnit::Day);
    mark(hour_, CalendarUnit::Hour);
    mark(minute_, CalendarUnit::Minute);
    mark(second_, CalendarUnit::Second);
    mark(nanosecond_, CalendarUnit::Nanosecond);
    mark(weekday_, CalendarUnit::Weekday);
    mark(weekdayOrdinal_, CalendarUnit::WeekdayOrdinal);
    mark(quarter_, CalendarUnit::Quarter);
    mark(weekOfMonth_, CalendarUnit::WeekOfMonth);
    mark(weekOfYear_, CalendarUnit::WeekOfYear);
    mark(yearForWeekOfYear_, CalendarUnit::YearForWeekOfYear);
    if (calendar_)
        units |= CalendarUnit::Calendar;
    if (timeZone_)
        units |= CalendarUnit::TimeZone;
    return units;
}

std::optional<Calendar> DateComponents::calendar() const {
    if (!calendar_)
        return std::nullopt;
    return *calendar_;
}

// A shared_ptr can be declared while Calendar is still an incomplete type, as it is in the header;
// a std::optional<Calendar> member could not. Passing an absent calendar drops the stored one.
void DateComponents::setCalendar(const std::optional<Calendar>& calendar) {
    calendar_ = calendar ? std::make_shared<const Calendar>(*calendar) : nullptr;
}

std::optional<Date> DateComponents::date() const {
    if (!calendar_)
        return std::nullopt;
    return calendar_->dateFromComponents(*this);
}

bool DateComponents::isValidDate() const {
    // Without a calendar there is nothing to check against, so the answer is false.
    return calendar_ && isValidDateInCalendar(*calendar_);
}

bool DateComponents::isValidDateInCalendar(const Calendar& calendar) const {
    // Validity is the existence of a match: one is enough, so a time that occurs twice when clocks
    // go back is still valid.
    return !calendar.datesMatchingComponents(*this).empty();
}

bool DateComponents::operator==(const DateComponents& other) const {
    // The pointer test settles components copied from one another and the case where neither has a
    // calendar; otherwise both must be present and compare equal by value.
    bool sameCalendar = calendar_ == other.calendar_ ||
                        (calendar_ && other.calendar_ && *calendar_ == *other.calendar_);
    // The leap month flag counts here although setUnits() leaves it out, so two objects with the
    // same units and numbers can still differ.
    return era_ == other.era_ && year_ == other.year_ && month_ == other.month_ &&
           day_ == other.day_ && hour_ == other.hour_ && minute_ == other.minute_ &&
           second_ == other.second_ && nanosecond_ == other.nanosecond_ &&
           weekday_ == other.weekday_ && weekdayOrdinal_ == other.weekdayOrdinal_ &&
           quarter_ == other.quarter_ && weekOfMonth_ == other.weekOfMonth_ &&
           weekOfYear_ == other.weekOfYear_ && yearForWeekOfYear_ == other.yearForWeekOfYear_ &&
           leapMonth_ == other.leapMonth_ && sameCalendar && timeZone_ == other.timeZone_;
}

}  // namespace base
