#pragma once
// The parts of a date as a calendar names them (era, year, month, day, hour …),
// each optional, plus an optional calendar and time zone. A value: it is not a
// date by itself; a Calendar turns it into zero, one or two dates.

#include <cstdint>
#include <memory>
#include <optional>

#include "base/Date.h"
#include "base/TimeZone.h"

namespace base {

class Calendar;

// Calendar units, numbered as the platform numbers them, so masks combine with |.
enum class CalendarUnit : uint64_t {
    None = 0,
    Era = 1 << 1,
    Year = 1 << 2,
    Month = 1 << 3,
    Day = 1 << 4,
    Hour = 1 << 5,
    Minute = 1 << 6,
    Second = 1 << 7,
    Weekday = 1 << 9,
    WeekdayOrdinal = 1 << 10,
    Quarter = 1 << 11,
    WeekOfMonth = 1 << 12,
    WeekOfYear = 1 << 13,
    YearForWeekOfYear = 1 << 14,
    Nanosecond = 1 << 15,
    Calendar = 1 << 20,
    TimeZone = 1 << 21,
};

constexpr CalendarUnit operator|(CalendarUnit a, CalendarUnit b) {
    return static_cast<CalendarUnit>(static_cast<uint64_t>(a) | static_cast<uint64_t>(b));
}
constexpr CalendarUnit operator&(CalendarUnit a, CalendarUnit b) {
    return static_cast<CalendarUnit>(static_cast<uint64_t>(a) & static_cast<uint64_t>(b));
}
constexpr CalendarUnit& operator|=(CalendarUnit& a, CalendarUnit b) {
    return a = a | b;
}
// Whether the mask holds every unit of units.
constexpr bool hasUnits(CalendarUnit mask, CalendarUnit units) {
    return (mask & units) == units;
}

class DateComponents {
  public:
    DateComponents() = default;

    std::optional<int64_t> era() const { return era_; }
    std::optional<int64_t> year() const { return year_; }
    std::optional<int64_t> month() const { return month_; }
    std::optional<int64_t> day() const { return day_; }
    std::optional<int64_t> hour() const { return hour_; }
    std::optional<int64_t> minute() const { return minute_; }
    std::optional<int64_t> second() const { return second_; }
    std::optional<int64_t> nanosecond() const { return nanosecond_; }
    // 1 = Sunday … 7 = Saturday in the Gregorian calendar.
    std::optional<int64_t> weekday() const { return weekday_; }
    // The n-th such weekday of the month ("the 2nd Tuesday").
    std::optional<int64_t> weekdayOrdinal() const { return weekdayOrdinal_; }
    std::optional<int64_t> quarter() const { return quarter_; }
    std::optional<int64_t> weekOfMonth() const { return weekOfMonth_; }
    std::optional<int64_t> weekOfYear() const { return weekOfYear_; }
    std::optional<int64_t> yearForWeekOfYear() const { return yearForWeekOfYear_; }
    std::optional<bool> isLeapMonth() const { return leapMonth_; }

    void setEra(std::optional<int64_t> v) { era_ = v; }
    void setYear(std::optional<int64_t> v) { year_ = v; }
    void setMonth(std::optional<int64_t> v) { month_ = v; }
    void setDay(std::optional<int64_t> v) { day_ = v; }
    void setHour(std::optional<int64_t> v) { hour_ = v; }
    void setMinute(std::optional<int64_t> v) { minute_ = v; }
    void setSecond(std::optional<int64_t> v) { second_ = v; }
    void setNanosecond(std::optional<int64_t> v) { nanosecond_ = v; }
    void setWeekday(std::optional<int64_t> v) { weekday_ = v; }
    void setWeekdayOrdinal(std::optional<int64_t> v) { weekdayOrdinal_ = v; }
    void setQuarter(std::optional<int64_t> v) { quarter_ = v; }
    void setWeekOfMonth(std::optional<int64_t> v) { weekOfMonth_ = v; }
    void setWeekOfYear(std::optional<int64_t> v) { weekOfYear_ = v; }
    void setYearForWeekOfYear(std::optional<int64_t> v) { yearForWeekOfYear_ = v; }
    void setLeapMonth(std::optional<bool> v) { leapMonth_ = v; }

    // By unit; Calendar and TimeZone are not numbers and answer nothing here.
    std::optional<int64_t> value(CalendarUnit unit) const;
    void setValue(std::optional<int64_t> value, CalendarUnit unit);
    // The units that hold a value (Calendar and TimeZone included when set).
    CalendarUnit setUnits() const;

    std::optional<Calendar> calendar() const;
    void setCalendar(const std::optional<Calendar>& calendar);
    const std::optional<TimeZone>& timeZone() const { return timeZone_; }
    void setTimeZone(std::optional<TimeZone> zone) { timeZone_ = std::move(zone); }

    // The date the components' own calendar makes of them; absent without a calendar.
    std::optional<Date> date() const;
    // Whether the components denote at least one date that shows exactly these values
    // (no overflowing fields, not in a daylight-saving gap), in their own calendar / in calendar.
    bool isValidDate() const;
    bool isValidDateInCalendar(const Calendar& calendar) const;

    bool operator==(const DateComponents& other) const;

  private:
    std::optional<int64_t> era_, year_, month_, day_, hour_, minute_, second_, nanosecond_;
    std::optional<int64_t> weekday_, weekdayOrdinal_, quarter_, weekOfMonth_, weekOfYear_,
        yearForWeekOfYear_;
    std::optional<bool> leapMonth_;
    std::shared_ptr<const Calendar> calendar_;
    std::optional<TimeZone> timeZone_;
};

}  // namespace base
