/*
 * Checks calendar arithmetic against fixed instants, mostly where wall time and elapsed time part:
 * daylight saving gaps and repeats, month ends, and weeks that straddle New Year. Small helpers
 * parse an ISO 8601 text into a date, build a calendar with a zone and locale, and fill in
 * components; the tests convert between the two and compare results as UTC text. Many tests are
 * tables of labelled cases run by one loop. Those that depend on the current time or current
 * locale replace it for their duration.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Assert.h"
#include "base/Calendar.h"
#include "base/Clock.h"
#include "base/DateComponents.h"

namespace {

using base::Calendar;
using base::CalendarUnit;
using base::Date;
using base::DateComponents;

// Parses a literal used as test input. A bad literal is reported but does not stop the test:
// EXPECT_TRUE lets the function go on, and a default Date is returned in place of reading an empty
// optional.
Date at(const std::string& iso) {
    auto date = Date::fromISO8601(iso);
    EXPECT_TRUE(date) << iso;
    return date.value_or(Date());
}

// Fixes the zone and the locale so results do not depend on the machine. The zone lookup is
// dereferenced unchecked, so the name must be one that TimeZone::named knows. The locale matters
// even for plain dates, as it decides the first weekday and the minimum days in the first week.
Calendar calendarIn(const std::string& zone,
                    const std::string& locale = "en_US",
                    const std::string& identifier = Calendar::kGregorian) {
    Calendar calendar(identifier);
    calendar.setTimeZone(*base::TimeZone::named(zone));
    calendar.setLocale(base::Locale(locale));
    return calendar;
}

// Sets all six fields, so a call with a date alone means exactly midnight, not a date with its
// time left unset. Values are stored as given, which lets callers pass month 13 or February 30th.
DateComponents wallClock(int64_t y,
                         int64_t mo,
                         int64_t d,
                         int64_t h = 0,
                         int64_t mi = 0,
                         int64_t s = 0) {
    DateComponents c;
    c.setYear(y);
    c.setMonth(mo);
    c.setDay(d);
    c.setHour(h);
    c.setMinute(mi);
    c.setSecond(s);
    return c;
}

// Comparing text rather than dates lets the expected lists be written as literals and makes a
// failure readable.
std::vector<std::string> iso(const std::vector<Date>& dates) {
    std::vector<std::string> out;
    for (Date d : dates)
        out.push_back(d.iso8601());
    return out;
}

// Enough fields to rebuild a date that has no fraction of a second, given a calendar whose era is
// clear; the round trip through other calendars adds Era.
constexpr CalendarUnit kYMDHMS = CalendarUnit::Year | CalendarUnit::Month | CalendarUnit::Day |
                                 CalendarUnit::Hour | CalendarUnit::Minute | CalendarUnit::Second;

TEST(Calendar, DayOfTheSpringChangeInBerlinStartsAtMidnightAndLasts23Hours) {
    Calendar berlin = calendarIn("Europe/Berlin");
    auto day = berlin.rangeOfUnit(CalendarUnit::Day, at("2024-03-31T15:00:00+02:00"));
    ASSERT_TRUE(day);
    EXPECT_EQ(day->start.iso8601(), "2024-03-30T23:00:00Z");  // 00:00 +0100
    // The day ends at 00:00 +0200, which is 22:00Z on the 31st; from 23:00Z on the 30th that is 23
    // hours.
    EXPECT_EQ(day->duration, 23 * 3600);
    // The input lies after the clock change and the midnight before it. Subtracting 23 h 59 min
    // from the instant would give 22:00Z, an hour too early, so the start has to be found by wall
    // time.
    EXPECT_EQ(berlin.startOfDayForDate(at("2024-03-31T23:59:00+02:00")), day->start);
    // The autumn day runs from 22:00Z on the 26th to 23:00Z on the 27th, hence 25 hours.
    EXPECT_EQ(berlin.rangeOfUnit(CalendarUnit::Day, at("2024-10-27T12:00:00Z"))->duration,
              25 * 3600);
    EXPECT_EQ(berlin.rangeOfUnit(CalendarUnit::Day, at("2024-06-01T12:00:00Z"))->duration,
              24 * 3600);
}

TEST(Calendar, StartOfDaySkipsAGapThatSwallowsMidnight) {
    // Sao Paulo moved its clocks from 00:00 to 01:00 on 2018-11-04.
    Calendar saoPaulo = calendarIn("America/Sao_Paulo");
    Date start = saoPaulo.startOfDayForDate(at("2018-11-04T15:00:00Z"));
    EXPECT_EQ(start.iso8601(),
              "2018-11-04T03:00:00Z");  // 01:00 -0200, the first instant of the day
    // A day's first instant need not have hour 0, so code must not test for midnight by looking at
    // the hour.
    EXPECT_EQ(saoPaulo.component(CalendarUnit::Hour, start), 1);
}

TEST(Calendar, ComponentsDenoteZeroOneOrTwoDatesAroundDaylightSavingChanges) {
    Calendar newYork = calendarIn("America/New_York");
    struct Case {
        const char* label;
        DateComponents components;
        // Holds the exact matches in ascending order: empty when the wall time does not exist, two
        // when the clock shows it twice. 01:30 on November 3rd is 05:30Z at -0400 and again 06:30Z
        // at -0500.
        std::vector<std::string> dates;
    } cases[] = {
        {"fall back repeats 01:30",
         wallClock(2024, 11, 3, 1, 30),
         {"2024-11-03T05:30:00Z", "2024-11-03T06:30:00Z"}},
        {"spring forward skips 02:30", wallClock(2024, 3, 10, 2, 30), {}},
        {"ordinary time", wallClock(2024, 7, 4, 12, 0), {"2024-07-04T16:00:00Z"}},
        {"just after the gap", wallClock(2024, 3, 10, 3, 0), {"2024-03-10T07:00:00Z"}},
        {"overflowing month", wallClock(2024, 13, 1), {}},
        {"February 30th", wallClock(2024, 2, 30), {}},
        {"leap day", wallClock(2024, 2, 29), {"2024-02-29T05:00:00Z"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(iso(newYork.datesMatchingComponents(c.components)), c.dates) << c.label;
        // Validity means at least one match, so a repeated time is valid although it is ambiguous,
        // while a skipped time and an overflowing field are not.
        EXPECT_EQ(c.components.isValidDateInCalendar(newYork), !c.dates.empty()) << c.label;
    }
}

// The lenient counterpart to datesMatchingComponents: where that returns two dates or none, this
// one settles on a single date.
TEST(Calendar, DateFromComponentsTakesTheEarlierRepeatAndMovesGapsForward) {
    Calendar newYork = calendarIn("America/New_York");
    EXPECT_EQ(newYork.dateFromComponents(wallClock(2024, 11, 3, 1, 30))->iso8601(),
              "2024-11-03T05:30:00Z");
    // 02:30 does not exist that day. Read with the -0500 offset in force before the gap it is
    // 07:30Z, which the clocks then show as 03:30.
    EXPECT_EQ(newYork.dateFromComponents(wallClock(2024, 3, 10, 2, 30))->iso8601(),
              "2024-03-10T07:30:00Z");
    // Lenient: overflowing fields carry.
    EXPECT_EQ(newYork.dateFromComponents(wallClock(2024, 13, 1))->iso8601(),
              "2025-01-01T05:00:00Z");

    DateComponents inTokyo = wallClock(2024, 1, 1, 9);
    inTokyo.setTimeZone(base::TimeZone::named("Asia/Tokyo"));
    // A zone set in the components wins over the calendar's own: 09:00 in Tokyo is 00:00Z, whereas
    // 09:00 in New York would be 14:00Z.
    EXPECT_EQ(newYork.dateFromComponents(inTokyo)->iso8601(), "2024-01-01T00:00:00Z");

    DateComponents withNanos = wallClock(2024, 1, 1, 0, 0, 1);
    withNanos.setNanosecond(250'000'000);
    EXPECT_EQ(newYork.dateFromComponents(withNanos)->iso8601(), "2024-01-01T05:00:01.250Z");
}

// Year and week of year alone can name the wrong end of the year. December 30th 2024 is a Monday
// in week 1, as its week holds January 1st 2025; year 2024, week 1, Monday without the month would
// be January 1st 2024.
TEST(Calendar, WeekOfYearWithYearAndMonthNamesTheDayInThatMonth) {
    // The anchor's day from its year, month, week of year and weekday, near New Year.
    Calendar utc = calendarIn("UTC", "en_US");
    for (const char* day :
         {"2024-12-30T10:00:00Z", "2025-01-01T10:00:00Z", "2025-01-04T10:00:00Z",
          "2027-01-01T10:00:00Z", "2024-06-12T10:00:00Z", "2021-01-02T10:00:00Z"}) {
        DateComponents c = utc.components(CalendarUnit::Year | CalendarUnit::Month |
                                              CalendarUnit::WeekOfYear | CalendarUnit::Weekday,
                                          at(day));
        // The time fields were not asked for above; zeroing them makes the result comparable with
        // the start of the day.
        c.setHour(0);
        c.setMinute(0);
        c.setSecond(0);
        EXPECT_EQ(utc.dateFromComponents(c), utc.startOfDayForDate(at(day))) << day;
    }
    // The year of the week is not the calendar year: week 1 of 2025 starts on Sunday, December
    // 29th, so its Monday still falls in 2024.
    DateComponents weekBased;
    weekBased.setYearForWeekOfYear(2025);
    weekBased.setWeekOfYear(1);
    weekBased.setWeekday(2);
    EXPECT_EQ(utc.dateFromComponents(weekBased)->iso8601(), "2024-12-30T00:00:00Z");
}

TEST(Calendar, ComponentsOfADate) {
    Calendar berlin = calendarIn("Europe/Berlin", "de_DE");
    Date date = at("2024-03-31T01:30:15.5Z");  // 03:30:15.5 CEST, a Sunday
    // Only the requested units are filled in. Calendar is left out of the mask on purpose for the
    // check further down that it stays unset, while TimeZone is requested and comes back with the
    // calendar's zone.
    DateComponents c =
        berlin.components(kYMDHMS | CalendarUnit::Weekday | CalendarUnit::Nanosecond |
                              CalendarUnit::Era | CalendarUnit::Quarter | CalendarUnit::WeekOfYear |
                              CalendarUnit::WeekdayOrdinal | CalendarUnit::TimeZone,
                          date);
    EXPECT_EQ(c.era(), 1);
    EXPECT_EQ(c.year(), 2024);
    EXPECT_EQ(c.month(), 3);
    EXPECT_EQ(c.day(), 31);
    EXPECT_EQ(c.hour(), 3);
    EXPECT_EQ(c.minute(), 30);
    EXPECT_EQ(c.second(), 15);
    EXPECT_EQ(c.nanosecond(), 500'000'000);
    // Weekdays count from Sunday = 1 whatever the locale's first weekday is; German weeks start on
    // Monday, yet Sunday is still 1 here.
    EXPECT_EQ(c.weekday(), 1);
    // The 31st is the fifth Sunday of the month, after the 3rd, 10th, 17th and 24th.
    EXPECT_EQ(c.weekdayOrdinal(), 5);
    EXPECT_EQ(c.quarter(), 1);
    EXPECT_EQ(c.weekOfYear(), 13);  // ISO-style weeks in de_DE: Monday first, four days
    EXPECT_EQ(c.timeZone()->identifier(), "Europe/Berlin");
    EXPECT_FALSE(c.calendar());
    // The hour is set, so the condition can be false only because the week of the month is unset.
    EXPECT_FALSE(c.hour() && c.weekOfMonth());  // units not asked for stay unset

    // 01:30Z is 10:30 in Tokyo. Unlike the call above, the result carries a calendar, and that
    // calendar has the requested zone rather than Berlin's.
    auto inTokyo = berlin.componentsInTimeZone(*base::TimeZone::named("Asia/Tokyo"), date);
    EXPECT_EQ(inTokyo.hour(), 10);
    EXPECT_TRUE(inTokyo.calendar());
    EXPECT_EQ(inTokyo.calendar()->timeZone().identifier(), "Asia/Tokyo");
}

TEST(Calendar, FirstWeekdayFollowsTheLocaleUntilSet) {
    struct Case {
        const char* locale;
        // Numbered from Sunday = 1, so 2 is Monday and 7 is Saturday.
        int firstWeekday;
        // How many days of the new year a week needs to count as week 1: with 1, the week holding
        // January 1st is the first; with 4, it needs most of its days in the new year.
        int minimumDays;
    } cases[] = {
        {"en_US", 1, 1}, {"de_DE", 2, 4}, {"fr_FR", 2, 4}, {"ar_EG", 7, 1}, {"en_GB", 2, 4}};
    for (const auto& c : cases) {
        Calendar calendar = calendarIn("UTC", c.locale);
        EXPECT_EQ(calendar.firstWeekday(), c.firstWeekday) << c.locale;
        EXPECT_EQ(calendar.minimumDaysInFirstWeek(), c.minimumDays) << c.locale;
    }
    Calendar calendar = calendarIn("UTC", "en_US");
    calendar.setFirstWeekday(2);
    EXPECT_EQ(calendar.firstWeekday(), 2);
    // March 31st 2024 is a Sunday. With Monday first it closes the week begun on the 25th; under
    // the en_US default it would have opened a week of its own.
    EXPECT_EQ(calendar.startOfUnit(CalendarUnit::WeekOfYear, at("2024-03-31T12:00:00Z"))->iso8601(),
              "2024-03-25T00:00:00Z");
    // Weekday numbers end at 7, so 8 fails an assertion instead of being wrapped.
    EXPECT_THROW(calendar.setFirstWeekday(8), base::AssertionFailure);
}

// Days and larger units move the wall clock and keep the time of day, while hours move elapsed
// time. Noon on March 30th plus one day is noon on the 31st, only 23 hours later; plus 24 hours it
// is 13:00.
TEST(Calendar, AddingComponents) {
    Calendar berlin = calendarIn("Europe/Berlin");
    struct Case {
        const char* label;
        const char* from;
        CalendarUnit unit;
        int64_t value;
        // Zero lets an overflow carry into larger units. WrapComponents keeps those fixed: January
        // 30th plus 5 days is 35 - 31 = the 4th of the same January, and 22:00 plus 3 hours is
        // 01:00 on the same day.
        uint32_t options;
        const char* expected;
    } cases[] = {
        {"a day across the spring change keeps the wall time", "2024-03-30T11:00:00Z",
         CalendarUnit::Day, 1, 0, "2024-03-31T10:00:00Z"},
        {"24 hours across the change do not", "2024-03-30T11:00:00Z", CalendarUnit::Hour, 24, 0,
         "2024-03-31T11:00:00Z"},
        {"a month from January 31st clamps", "2024-01-31T11:00:00Z", CalendarUnit::Month, 1, 0,
         "2024-02-29T11:00:00Z"},
        {"a year from a leap day clamps", "2024-02-29T11:00:00Z", CalendarUnit::Year, 1, 0,
         "2025-02-28T11:00:00Z"},
        {"minus five years", "2024-06-15T10:00:00Z", CalendarUnit::Year, -5, 0,
         "2019-06-15T10:00:00Z"},
        {"a week", "2024-12-28T11:00:00Z", CalendarUnit::WeekOfYear, 1, 0, "2025-01-04T11:00:00Z"},
        {"days wrap within the month", "2024-01-30T11:00:00Z", CalendarUnit::Day, 5,
         Calendar::WrapComponents, "2024-01-04T11:00:00Z"},
        {"hours wrap within the day", "2024-01-30T21:00:00Z", CalendarUnit::Hour, 3,
         Calendar::WrapComponents, "2024-01-30T00:00:00Z"},
        {"months wrap within the year", "2024-11-15T11:00:00Z", CalendarUnit::Month, 3,
         Calendar::WrapComponents, "2024-02-15T11:00:00Z"},
    };
    for (const auto& c : cases) {
        auto result = berlin.dateByAddingUnit(c.unit, c.value, at(c.from), c.options);
        // A missing date ends the test here, since the next line dereferences it.
        ASSERT_TRUE(result) << c.label;
        EXPECT_EQ(result->iso8601(), c.expected) << c.label;
    }
    // One month from January 31st clamps to February 29th, one more day gives March 1st, and the
    // hour moves 12:00 to 13:00 local time, which is 12:00Z.
    DateComponents mixed;
    mixed.setMonth(1);
    mixed.setDay(1);
    mixed.setHour(1);
    EXPECT_EQ(berlin.dateByAddingComponents(mixed, at("2024-01-31T11:00:00Z"))->iso8601(),
              "2024-03-01T12:00:00Z");
    // 2^40 seconds is far beyond a 32-bit amount; the call must return no date rather than add a
    // truncated number.
    EXPECT_FALSE(berlin.dateByAddingUnit(CalendarUnit::Second, int64_t(1) << 40,
                                         at("2024-01-01T00:00:00Z")));
    // Sub-millisecond parts survive ICU's whole milliseconds.
    Date fine = Date(1e8 + 0.0001234);
    // The fraction is about an eighth of a millisecond. Adding the same month to a date with and
    // without it cancels the rest, and the tolerance is far below the fraction, so losing it would
    // fail.
    EXPECT_NEAR(
        berlin.dateByAddingUnit(CalendarUnit::Month, 1, fine)->timeIntervalSinceReferenceDate() -
            berlin.dateByAddingUnit(CalendarUnit::Month, 1, Date(1e8))
                ->timeIntervalSinceReferenceDate(),
        0.0001234, 1e-6);
}

// The larger units take as much as they can and the smaller ones count what remains.
TEST(Calendar, DifferenceInComponents) {
    Calendar berlin = calendarIn("Europe/Berlin");
    auto d = berlin.components(CalendarUnit::Month | CalendarUnit::Day | CalendarUnit::Hour,
                               at("2024-01-31T10:00:00Z"), at("2024-03-31T12:00:00Z"));
    // The months are counted from the original day: January 31st plus two is March 31st, leaving
    // no days. Stepping through the clamped February 29th would reach only March 29th and leave
    // two.
    EXPECT_EQ(d.month(), 2);
    EXPECT_EQ(d.day(), 0);
    EXPECT_EQ(d.hour(), 3);  // two months on is 11:00 CEST, three elapsed hours before 14:00 CEST
    // 13:00 CET to 13:00 CEST is one whole calendar day though only 23 hours pass; dividing the
    // seconds by 86400 would give 0.
    EXPECT_EQ(
        berlin.components(CalendarUnit::Day, at("2024-03-30T12:00:00Z"), at("2024-03-31T11:00:00Z"))
            .day(),
        1);
    // Swapping the dates changes the sign, not the size.
    EXPECT_EQ(
        berlin.components(CalendarUnit::Day, at("2024-03-31T11:00:00Z"), at("2024-03-30T12:00:00Z"))
            .day(),
        -1);
    auto fine =
        berlin.components(CalendarUnit::Second | CalendarUnit::Nanosecond, Date(0), Date(2.25));
    EXPECT_EQ(fine.second(), 2);
    EXPECT_EQ(fine.nanosecond(), 250'000'000);
}

// A span is the whole unit around the date, given as its start and its length in seconds. The
// week-based year runs from December 31st 2023 to December 29th 2024, which is 52 weeks or 364
// days, not the 366 of the calendar year.
TEST(Calendar, SpansOfUnits) {
    Calendar utc = calendarIn("UTC", "en_US");
    // The quarter second makes even the span of one second start before the date.
    Date date = at("2024-05-15T13:45:30.25Z");  // a Wednesday
    struct Case {
        CalendarUnit unit;
        const char* start;
        double duration;
    } cases[] = {
        {CalendarUnit::Year, "2024-01-01T00:00:00Z", 366 * 86400.0},
        {CalendarUnit::Quarter, "2024-04-01T00:00:00Z", 91 * 86400.0},
        {CalendarUnit::Month, "2024-05-01T00:00:00Z", 31 * 86400.0},
        {CalendarUnit::WeekOfYear, "2024-05-12T00:00:00Z", 7 * 86400.0},
        {CalendarUnit::Day, "2024-05-15T00:00:00Z", 86400.0},
        {CalendarUnit::Hour, "2024-05-15T13:00:00Z", 3600.0},
        {CalendarUnit::Minute, "2024-05-15T13:45:00Z", 60.0},
        {CalendarUnit::Second, "2024-05-15T13:45:30Z", 1.0},
        {CalendarUnit::YearForWeekOfYear, "2023-12-31T00:00:00Z", 364 * 86400.0},
    };
    for (const auto& c : cases) {
        auto span = utc.rangeOfUnit(c.unit, date);
        ASSERT_TRUE(span) << static_cast<int>(c.unit);
        EXPECT_EQ(span->start.iso8601(), c.start) << static_cast<int>(c.unit);
        EXPECT_DOUBLE_EQ(span->duration, c.duration) << static_cast<int>(c.unit);
        EXPECT_TRUE(span->contains(date));
    }
    // India's half-hour offset: hours start at :00 local, which is :30 UTC.
    Calendar kolkata = calendarIn("Asia/Kolkata");
    // 13:45:30Z is 19:15:30 in Kolkata, so the hour began at 19:00 local time. Rounding the UTC
    // instant down would give 13:00Z instead.
    EXPECT_EQ(kolkata.startOfUnit(CalendarUnit::Hour, date)->iso8601(), "2024-05-15T13:30:00Z");
    EXPECT_EQ(kolkata.startOfUnit(CalendarUnit::Month, date)->iso8601(), "2024-04-30T18:30:00Z");
}

TEST(Calendar, RangesOfSmallerUnitsInLargerOnes) {
    Calendar utc = calendarIn("UTC", "en_US");
    struct Case {
        CalendarUnit smaller, larger;
        const char* date;
        // Location is the first value and length the number of values, not the last one. Days and
        // months therefore start at 1 but hours at 0, {0, 24} meaning 0 to 23. A week cut off by
        // the end of the month counts only its days inside that month. March 2024 starts on a
        // Friday and ends on a Sunday, so it touches six weeks.
        Calendar::Range range;
    } cases[] = {
        {CalendarUnit::Day, CalendarUnit::Month, "2024-02-10T00:00:00Z", {1, 29}},
        {CalendarUnit::Day, CalendarUnit::Month, "2023-02-10T00:00:00Z", {1, 28}},
        {CalendarUnit::Day, CalendarUnit::Month, "2024-04-10T00:00:00Z", {1, 30}},
        {CalendarUnit::Day, CalendarUnit::Year, "2024-04-10T00:00:00Z", {1, 366}},
        {CalendarUnit::Month, CalendarUnit::Year, "2024-04-10T00:00:00Z", {1, 12}},
        {CalendarUnit::Hour, CalendarUnit::Day, "2024-04-10T00:00:00Z", {0, 24}},
        {CalendarUnit::Weekday, CalendarUnit::WeekOfYear, "2024-04-10T00:00:00Z", {1, 7}},
        {CalendarUnit::Day,
         CalendarUnit::WeekOfMonth,
         "2024-04-30T00:00:00Z",
         {28, 3}},  // Sun 28 … Tue 30
        {CalendarUnit::WeekOfMonth, CalendarUnit::Month, "2024-03-10T00:00:00Z", {1, 6}},
    };
    for (const auto& c : cases) {
        auto range = utc.rangeOfUnit(c.smaller, c.larger, at(c.date));
        ASSERT_TRUE(range) << c.date;
        EXPECT_EQ(range->location, c.range.location)
            << c.date << " " << static_cast<int>(c.smaller);
        EXPECT_EQ(range->length, c.range.length) << c.date << " " << static_cast<int>(c.smaller);
    }
    // A month does not fit in a day, so there is no range at all, not an empty one.
    EXPECT_FALSE(
        utc.rangeOfUnit(CalendarUnit::Month, CalendarUnit::Day, at("2024-01-01T00:00:00Z")));
    // These do not depend on a date: 28 is the length of the shortest month, 31 of the longest.
    EXPECT_EQ(utc.minimumRangeOfUnit(CalendarUnit::Day), (Calendar::Range{1, 28}));
    EXPECT_EQ(utc.maximumRangeOfUnit(CalendarUnit::Day), (Calendar::Range{1, 31}));
    EXPECT_EQ(utc.maximumRangeOfUnit(CalendarUnit::Month), (Calendar::Range{1, 12}));
}

// Ordinals count from 1, even for units whose values start at 0: hour 13 is the 14th hour of the
// day and minute 45 the 46th of the hour.
TEST(Calendar, Ordinality) {
    Calendar utc = calendarIn("UTC", "en_US");
    Date date = at("2024-05-15T13:45:00Z");  // Wednesday, the 3rd Wednesday of May, day 136
    struct Case {
        CalendarUnit smaller, larger;
        int64_t expected;
    } cases[] = {
        {CalendarUnit::Day, CalendarUnit::Month, 15},
        {CalendarUnit::Day, CalendarUnit::Year, 136},
        {CalendarUnit::Day, CalendarUnit::WeekOfYear, 4},
        {CalendarUnit::Weekday, CalendarUnit::Month, 3},
        {CalendarUnit::Hour, CalendarUnit::Day, 14},
        {CalendarUnit::Minute, CalendarUnit::Hour, 46},
        {CalendarUnit::Month, CalendarUnit::Year, 5},
        {CalendarUnit::Quarter, CalendarUnit::Year, 2},
        {CalendarUnit::WeekOfMonth, CalendarUnit::Month, 3},
        {CalendarUnit::WeekOfYear, CalendarUnit::Year, 20},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utc.ordinalityOfUnit(c.smaller, c.larger, date), c.expected)
            << static_cast<int>(c.smaller);
    }
    // A copy, so that moving its first weekday leaves the original alone. Wednesday is the 4th day
    // of a week starting on Sunday and the 3rd of one starting on Monday.
    Calendar monday = utc;
    monday.setFirstWeekday(2);
    EXPECT_EQ(monday.ordinalityOfUnit(CalendarUnit::Day, CalendarUnit::WeekOfYear, date), 3);
    EXPECT_FALSE(utc.ordinalityOfUnit(CalendarUnit::Year, CalendarUnit::Day, date));
}

TEST(Calendar, TodayYesterdayAndSameDayReadTheClock) {
    // Today, yesterday and tomorrow are taken from this clock while it is in scope. The chosen
    // instant already belongs to April 1st in Berlin but still to March 31st in UTC.
    base::ScopedManualClock clock(at("2024-03-31T22:30:00Z"));  // 00:30 on April 1st in Berlin
    Calendar berlin = calendarIn("Europe/Berlin");
    // 22:00Z is midnight in Berlin, the first instant of today; one second earlier is still
    // yesterday.
    EXPECT_TRUE(berlin.isDateInToday(at("2024-03-31T22:00:00Z")));
    EXPECT_FALSE(berlin.isDateInToday(at("2024-03-31T21:59:59Z")));
    EXPECT_TRUE(berlin.isDateInYesterday(at("2024-03-31T12:00:00Z")));
    EXPECT_TRUE(berlin.isDateInTomorrow(at("2024-04-02T12:00:00Z")));
    // The two ends of the 23-hour day, 00:00 CET and 23:59 CEST, lie on different UTC dates but on
    // one Berlin day.
    EXPECT_TRUE(
        berlin.isDateInSameDayAsDate(at("2024-03-30T23:00:00Z"), at("2024-03-31T21:59:00Z")));
    EXPECT_FALSE(calendarIn("UTC").isDateInToday(at("2024-04-01T00:00:00Z")));
    clock->advance(3600);
    // The clock now reads 23:30Z, so in UTC it is still March 31st.
    EXPECT_TRUE(calendarIn("UTC").isDateInToday(at("2024-03-31T00:00:00Z")));
}

// Which days make up the weekend comes from the locale, and comparing by a unit ignores whatever
// is smaller than it.
TEST(Calendar, WeekendsAndOrderingByUnit) {
    EXPECT_TRUE(
        calendarIn("UTC", "en_US").isDateInWeekend(at("2024-05-18T12:00:00Z")));  // Saturday
    EXPECT_FALSE(calendarIn("UTC", "en_US").isDateInWeekend(at("2024-05-17T12:00:00Z")));
    EXPECT_TRUE(calendarIn("UTC", "ar_SA").isDateInWeekend(at("2024-05-17T12:00:00Z")));  // Friday
    Calendar utc = calendarIn("UTC");
    EXPECT_EQ(
        utc.compareDate(at("2024-05-17T01:00:00Z"), at("2024-05-17T23:00:00Z"), CalendarUnit::Day),
        std::strong_ordering::equal);
    EXPECT_EQ(
        utc.compareDate(at("2024-05-17T01:00:00Z"), at("2024-05-17T23:00:00Z"), CalendarUnit::Hour),
        std::strong_ordering::less);
    // Only an hour apart, but in different months, so they differ at this unit.
    EXPECT_EQ(utc.compareDate(at("2024-06-01T00:00:00Z"), at("2024-05-31T23:00:00Z"),
                              CalendarUnit::Month),
              std::strong_ordering::greater);
}

// The search starts strictly after the given date and looks for the next wall time with the set
// fields. Unset fields smaller than the set ones take their lowest value: "next Monday" is Monday
// at 00:00, 04:00Z.
TEST(Calendar, NextDateMatchingComponents) {
    Calendar newYork = calendarIn("America/New_York");
    // An empty optional leaves the field unset, meaning that it may have any value; this differs
    // from wallClock, whose missing time fields are zero.
    auto comps = [](std::optional<int64_t> month, std::optional<int64_t> day,
                    std::optional<int64_t> hour, std::optional<int64_t> minute,
                    std::optional<int64_t> weekday = std::nullopt) {
        DateComponents c;
        c.setMonth(month);
        c.setDay(day);
        c.setHour(hour);
        c.setMinute(minute);
        c.setWeekday(weekday);
        return c;
    };
    struct Case {
        const char* label;
        const char* after;
        DateComponents components;
        // Decides what happens when the wanted time falls in a gap. For 02:30 on March 10th,
        // MatchNextTime gives 03:00, keeping smaller units gives 03:30 after the gap or 01:30
        // before it, and MatchStrictly passes on to 02:30 on the 11th. MatchLast picks the second
        // of two repeated times.
        uint32_t options;
        // Empty when no date can ever match, as with hour 25 or February 30th; the search must
        // then end without a result.
        std::optional<std::string> expected;
    } cases[] = {
        {"next 9:00", "2024-07-04T12:00:00Z", comps({}, {}, 9, {}), Calendar::MatchNextTime,
         "2024-07-04T13:00:00Z"},
        {"next 9:00 tomorrow", "2024-07-04T14:00:00Z", comps({}, {}, 9, {}),
         Calendar::MatchNextTime, "2024-07-05T13:00:00Z"},
        {"every half past", "2024-07-04T14:40:00Z", comps({}, {}, {}, 30), Calendar::MatchNextTime,
         "2024-07-04T15:30:00Z"},
        {"next Monday", "2024-07-04T12:00:00Z", comps({}, {}, {}, {}, 2), Calendar::MatchNextTime,
         "2024-07-08T04:00:00Z"},
        {"next 29th of February", "2024-03-01T12:00:00Z", comps(2, 29, {}, {}),
         Calendar::MatchStrictly, "2028-02-29T05:00:00Z"},
        {"next 31st", "2024-04-05T12:00:00Z", comps({}, 31, {}, {}), Calendar::MatchNextTime,
         "2024-05-31T04:00:00Z"},
        {"previous 9:00", "2024-07-04T12:00:00Z", comps({}, {}, 9, {}),
         Calendar::MatchNextTime | Calendar::SearchBackwards, "2024-07-03T13:00:00Z"},
        {"gap, next time", "2024-03-09T12:00:00Z", comps({}, {}, 2, 30), Calendar::MatchNextTime,
         "2024-03-10T07:00:00Z"},
        {"gap, next time keeping minutes", "2024-03-09T12:00:00Z", comps({}, {}, 2, 30),
         Calendar::MatchNextTimePreservingSmallerUnits, "2024-03-10T07:30:00Z"},
        {"gap, previous time keeping minutes", "2024-03-09T12:00:00Z", comps({}, {}, 2, 30),
         Calendar::MatchPreviousTimePreservingSmallerUnits, "2024-03-10T06:30:00Z"},
        {"gap, strictly", "2024-03-09T12:00:00Z", comps({}, {}, 2, 30), Calendar::MatchStrictly,
         "2024-03-11T06:30:00Z"},
        {"repeat, first", "2024-11-02T12:00:00Z", comps({}, {}, 1, 30), Calendar::MatchNextTime,
         "2024-11-03T05:30:00Z"},
        {"repeat, last", "2024-11-02T12:00:00Z", comps({}, {}, 1, 30),
         Calendar::MatchNextTime | Calendar::MatchLast, "2024-11-03T06:30:00Z"},
        {"impossible hour", "2024-11-02T12:00:00Z", comps({}, {}, 25, 0), Calendar::MatchNextTime,
         std::nullopt},
        {"impossible day", "2024-11-02T12:00:00Z", comps(2, 30, {}, {}), Calendar::MatchStrictly,
         std::nullopt},
    };
    for (const auto& c : cases) {
        auto next = newYork.nextDateAfterDate(at(c.after), c.components, c.options);
        if (c.expected) {
            ASSERT_TRUE(next) << c.label;
            EXPECT_EQ(next->iso8601(), *c.expected) << c.label;
        } else {
            EXPECT_FALSE(next) << c.label;
        }
    }

    // With only the year set, the match is the first instant of that year, midnight at -0500.
    DateComponents year;
    year.setYear(2030);
    EXPECT_EQ(newYork.nextDateAfterDate(at("2024-07-04T12:00:00Z"), year)->iso8601(),
              "2030-01-01T05:00:00Z");
    // A year does not come round again, so once 2030 has passed there is nothing to find.
    EXPECT_FALSE(newYork.nextDateAfterDate(at("2031-07-04T12:00:00Z"), year));
}

// A replaced match does not shift those that follow: March 10th yields 03:00, flagged inexact, and
// the 11th is back at 02:30 and exact.
TEST(Calendar, EnumeratingMatchesMarksInexactOnes) {
    Calendar newYork = calendarIn("America/New_York");
    DateComponents halfPastTwo;
    halfPastTwo.setHour(2);
    halfPastTwo.setMinute(30);
    std::vector<std::pair<std::string, bool>> seen;
    newYork.enumerateDatesStartingAfterDate(at("2024-03-08T12:00:00Z"), halfPastTwo,
                                            Calendar::MatchNextTime,
                                            [&](Date date, bool exact, bool& stop) {
                                                seen.emplace_back(date.iso8601(), exact);
                                                // A daily time has no last match, so the callback
                                                // ends the walk itself after the third.
                                                stop = seen.size() == 3;
                                            });
    std::vector<std::pair<std::string, bool>> expected = {{"2024-03-09T07:30:00Z", true},
                                                          {"2024-03-10T07:00:00Z", false},
                                                          {"2024-03-11T06:30:00Z", true}};
    EXPECT_EQ(seen, expected);
}

TEST(Calendar, LocalesOwnCalendars) {
    Date date = at("2024-05-15T12:00:00Z");
    struct Case {
        const char* identifier;
        int64_t year;
        // Needed because years restart: the sixth year exists in more than one Japanese era, so
        // the round trip below asks for Era as well as the other fields.
        int64_t era;
    } cases[] = {{Calendar::kGregorian, 2024, 1},
                 {Calendar::kBuddhist, 2567, 0},
                 {Calendar::kJapanese, 6, 236},
                 {Calendar::kHebrew, 5784, 0}};
    for (const auto& c : cases) {
        Calendar calendar = calendarIn("UTC", "en_US", c.identifier);
        EXPECT_EQ(calendar.identifier(), c.identifier);
        auto comps = calendar.components(CalendarUnit::Era | CalendarUnit::Year, date);
        EXPECT_EQ(comps.year(), c.year) << c.identifier;
        EXPECT_EQ(comps.era(), c.era) << c.identifier;
        DateComponents back = calendar.components(kYMDHMS | CalendarUnit::Era, date);
        EXPECT_EQ(calendar.dateFromComponents(back), date) << c.identifier;
    }
    // An unknown identifier falls back to the Gregorian calendar rather than failing.
    EXPECT_EQ(Calendar("no-such-calendar").identifier(), Calendar::kGregorian);

    // The current locale is shared state. It is saved here and put back at the end, since later
    // tests would otherwise run with the wrong one. Calendar::current() picks its kind from the
    // locale's region setting, Buddhist for Thailand.
    base::Locale previous = base::Locale::current();
    base::Locale::setCurrent(base::Locale("th_TH"));
    EXPECT_EQ(Calendar::current().identifier(), Calendar::kBuddhist);
    base::Locale::setCurrent(base::Locale("en_US"));
    EXPECT_EQ(Calendar::current().identifier(), Calendar::kGregorian);
    base::Locale::setCurrent(previous);
}

// Lists are ordered by number: weekday n is at index n - 1 with Sunday first, month 3 at index 2,
// and the Gregorian eras at their own numbers, AD being era 1.
TEST(Calendar, SymbolsInTheLocale) {
    EXPECT_EQ(calendarIn("UTC", "en_US").shortWeekdaySymbols(),
              (std::vector<std::string>{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
    EXPECT_EQ(calendarIn("UTC", "de_DE").monthSymbols().at(2), "März");
    EXPECT_EQ(calendarIn("UTC", "en_US").veryShortWeekdaySymbols().front(), "S");
    EXPECT_EQ(calendarIn("UTC", "en_US").eraSymbols(), (std::vector<std::string>{"BC", "AD"}));
    EXPECT_EQ(calendarIn("UTC", "en_US").AMSymbol(), "AM");
}

TEST(Calendar, ValueSemanticsAndEquality) {
    Calendar a = calendarIn("Europe/Berlin", "de_DE");
    Calendar b = a;
    EXPECT_EQ(a, b);
    b.setTimeZone(*base::TimeZone::named("Asia/Tokyo"));
    EXPECT_FALSE(a == b);
    EXPECT_EQ(a.timeZone().identifier(), "Europe/Berlin");  // the copy changed alone
    // Equality looks at the settings, not at identity: a calendar built separately with the same
    // zone and locale is equal.
    EXPECT_EQ(a, calendarIn("Europe/Berlin", "de_DE"));

    // Asking for the Calendar unit makes the components carry a calendar with the same settings as
    // the one that produced them, zone included, so it differs from the copy moved to Tokyo.
    DateComponents c =
        a.components(CalendarUnit::Year | CalendarUnit::Calendar, at("2024-01-01T12:00:00Z"));
    ASSERT_TRUE(c.calendar());
    EXPECT_EQ(*c.calendar(), a);
    EXPECT_FALSE(*c.calendar() == b);
}

}  // namespace
