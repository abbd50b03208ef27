#pragma once
// A calendar on ICU (Gregorian, or the locale's own: Buddhist, Japanese, Hebrew …)
// in a time zone and a locale: components of dates, dates of components, calendar
// arithmetic, the spans of days, weeks, months and years, and matching dates.
// A value; copies share an immutable ICU prototype and setters copy on write,
// so its const operations are safe from several threads at once.

#include <compare>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Date.h"
#include "base/DateComponents.h"
#include "base/DateInterval.h"
#include "base/Locale.h"
#include "base/TimeZone.h"

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

namespace base {

class Calendar {
  public:
    // Identifiers, as ICU names calendar types.
    static constexpr const char* kGregorian = "gregorian";
    static constexpr const char* kISO8601 = "iso8601";
    static constexpr const char* kBuddhist = "buddhist";
    static constexpr const char* kJapanese = "japanese";
    static constexpr const char* kHebrew = "hebrew";
    static constexpr const char* kIslamic = "islamic";
    static constexpr const char* kIslamicCivil = "islamic-civil";
    static constexpr const char* kPersian = "persian";
    static constexpr const char* kChinese = "chinese";

    // Options of arithmetic and matching, numbered as the platform numbers them.
    enum Options : uint32_t {
        None = 0,
        // Adding: wrap the unit around without carrying into larger units.
        WrapComponents = 1u << 0,
        // Matching: only exact matches; skipped dates and times are passed over.
        MatchStrictly = 1u << 1,
        SearchBackwards = 1u << 2,
        // Matching a time that a daylight-saving gap skips: the hour before / after it
        // with the same smaller units, or the first time after the gap.
        MatchPreviousTimePreservingSmallerUnits = 1u << 8,
        MatchNextTimePreservingSmallerUnits = 1u << 9,
        MatchNextTime = 1u << 10,
        // Matching a time that occurs twice: the earlier (default) or the later one.
        MatchFirst = 1u << 12,
        MatchLast = 1u << 13,
    };

    // A run of unit values: location (the first) and length (how many).
    struct Range {
        int64_t location = 0;
        int64_t length = 0;
        bool operator==(const Range&) const = default;
    };

    // A calendar of the identifier in the current locale and time zone; an identifier
    // ICU does not know gives the Gregorian calendar.
    explicit Calendar(const std::string& identifier = kGregorian);

    // The current locale's calendar in the current time zone.
    static Calendar current();
    static Calendar autoupdatingCurrent() { return current(); }

    std::string identifier() const;
    Locale locale() const;
    void setLocale(const Locale& locale);
    TimeZone timeZone() const;
    void setTimeZone(const TimeZone& zone);
    // 1 = Sunday … 7 = Saturday; the locale's until set.
    int firstWeekday() const;
    void setFirstWeekday(int weekday);
    int minimumDaysInFirstWeek() const;
    void setMinimumDaysInFirstWeek(int days);

    // The value of one unit of a date, and several at once.
    int64_t component(CalendarUnit unit, Date date) const;
    DateComponents components(CalendarUnit units, Date date) const;
    // The same, as seen in another time zone.
    DateComponents componentsInTimeZone(const TimeZone& zone, Date date) const;
    // The difference between two dates in the units asked for (largest first).
    DateComponents components(CalendarUnit units,
                              Date from,
                              Date to,
                              uint32_t options = None) const;

    // The date the components name; a time that occurs twice gives the earlier one, a time
    // in a daylight-saving gap is moved forward by the gap. Absent when it cannot be made.
    std::optional<Date> dateFromComponents(const DateComponents& components) const;
    // Every date that shows exactly these components: none (they overflow, or name a time a
    // daylight-saving change skips), one, or two (a time that the change repeats).
    std::vector<Date> datesMatchingComponents(const DateComponents& components) const;
    bool dateMatchesComponents(Date date, const DateComponents& components) const;

    std::optional<Date> dateByAddingComponents(const DateComponents& components,
                                               Date date,
                                               uint32_t options = None) const;
    std::optional<Date> dateByAddingUnit(CalendarUnit unit,
                                         int64_t value,
                                         Date date,
                                         uint32_t options = None) const;
    // The date with hour, minute and second replaced, on the same day.
    std::optional<Date> dateBySettingHour(int hour,
                                          int minute,
                                          int second,
                                          Date date,
                                          uint32_t options = None) const;

    // The first instant of the day (midnight, or the end of a gap that swallows it).
    Date startOfDayForDate(Date date) const;
    // The span of the unit (era, year, quarter, month, week, day, hour, minute, second)
    // that contains the date.
    std::optional<DateInterval> rangeOfUnit(CalendarUnit unit, Date date) const;
    // Start of a week, month, year … containing the date.
    std::optional<Date> startOfUnit(CalendarUnit unit, Date date) const;
    // The values a smaller unit takes within the larger unit containing the date
    // (Day in Month of February 2024: {1, 29}).
    std::optional<Range> rangeOfUnit(CalendarUnit smaller, CalendarUnit larger, Date date) const;
    // Which smaller unit of the larger one the date falls in, counting from 1.
    std::optional<int64_t> ordinalityOfUnit(CalendarUnit smaller,
                                            CalendarUnit larger,
                                            Date date) const;
    // The least and the most values a unit can take in any larger unit.
    std::optional<Range> minimumRangeOfUnit(CalendarUnit unit) const;
    std::optional<Range> maximumRangeOfUnit(CalendarUnit unit) const;

    bool isDateInToday(Date date) const;
    bool isDateInYesterday(Date date) const;
    bool isDateInTomorrow(Date date) const;
    bool isDateInWeekend(Date date) const;
    bool isDateInSameDayAsDate(Date date, Date other) const;
    // Orders two dates by the unit each falls in (same day -> equal).
    std::strong_ordering compareDate(Date date, Date other, CalendarUnit granularity) const;

    // The next date after (or, with SearchBackwards, before) the given one that matches the
    // components. Units below the largest set one that are not set count as their least value.
    std::optional<Date> nextDateAfterDate(Date date,
                                          const DateComponents& components,
                                          uint32_t options = MatchNextTime) const;
    // Calls block with each match in turn until it sets stop; exact is false for a date
    // moved by a daylight-saving gap.
    void enumerateDatesStartingAfterDate(
        Date start,
        const DateComponents& components,
        uint32_t options,
        const std::function<void(Date date, bool exact, bool& stop)>& block) const;

    // Names in the calendar's locale.
    std::vector<std::string> eraSymbols() const;
    std::vector<std::string> monthSymbols() const;
    std::vector<std::string> shortMonthSymbols() const;
    std::vector<std::string> veryShortMonthSymbols() const;
    std::vector<std::string> standaloneMonthSymbols() const;
    std::vector<std::string> weekdaySymbols() const;  // Sunday first
    std::vector<std::string> shortWeekdaySymbols() const;
    std::vector<std::string> veryShortWeekdaySymbols() const;
    std::vector<std::string> veryShortStandaloneWeekdaySymbols() const;
    std::vector<std::string> standaloneWeekdaySymbols() const;
    std::vector<std::string> shortStandaloneWeekdaySymbols() const;
    std::string AMSymbol() const;
    std::string PMSymbol() const;

    // A fresh ICU calendar set up like this one, for formatters; the caller owns it.
    icu::Calendar* createICUCalendar() const;

    bool operator==(const Calendar& other) const;

  private:
    struct State;
    class Lease;
    void mutate(const std::function<void(State&)>& change);
    // The next match and whether it is exact (not moved by a gap).
    std::optional<std::pair<Date, bool>> nextMatch(Date after,
                                                   const DateComponents& wanted,
                                                   uint32_t options) const;
    // Where a wall time that a gap skips lands under the matching options.
    std::optional<Date> dateInGap(const DateComponents& wall, uint32_t options) const;

    std::shared_ptr<const State> state_;
};

}  // namespace base
