/*
 * Pins the calendar arithmetic that turns a numeric graph scope, 0 coarsest to 4 finest, into tick
 * units, visible ranges and widened data ranges. The helpers build dates from UTC text and a
 * calendar fixed to New York, so most expected instants are local midnights written in UTC: 05:00Z
 * in winter, 04:00Z in summer. The test that depends on the present time sets the clock itself.
 */
#include <gtest/gtest.h>

#include "base/Assert.h"
#include "base/Clock.h"
#include "base/Locale.h"
#include "base/TimeZone.h"
#include "healthui/PVGraphZoomLevelConfiguration.h"

namespace healthui {
namespace {

using Config = PVGraphZoomLevelConfiguration;

base::Date at(const char* iso) {
    return *base::Date::fromISO8601(iso);
}

base::Calendar calendarIn(const char* locale, const char* zone = "America/New_York") {
    base::Calendar calendar;
    calendar.setTimeZone(*base::TimeZone::named(zone));
    calendar.setLocale(base::Locale(locale));
    return calendar;
}

// Elapsed hours, not wall-clock hours, which is how a day with a clock change comes out as 25.
// Both ends must be set, since each is dereferenced.
double hours(const PVDateRange& range) {
    return range.endDate()->timeIntervalSince(*range.startDate()) / 3600;
}

TEST(PVGraphZoomLevelConfiguration, ScopesOutsideZeroToFourHaveNoConfiguration) {
    for (int64_t zoom : {-1, 5, 7})
        EXPECT_FALSE(Config::configurationForZoomLevel(zoom)) << zoom;
    struct Row {
        int64_t zoom;
        base::CalendarUnit tick;
    } rows[] = {{0, base::CalendarUnit::Month},
                {1, base::CalendarUnit::Day},
                {2, base::CalendarUnit::Day},
                {3, base::CalendarUnit::Hour}};
    // Starts far above the sizes compared so that the first row passes; after that each scope must
    // be strictly smaller than the one before, so the rows have to stay in ascending scope order.
    double previousSize = 1e12;
    for (const auto& row : rows) {
        auto config = Config::configurationForZoomLevel(row.zoom);
        ASSERT_TRUE(config) << row.zoom;
        EXPECT_EQ(config->majorTickCalendarUnit(), row.tick) << row.zoom;
        EXPECT_LT(config->canonicalSize(), previousSize) << row.zoom;
        EXPECT_LE(config->approximateSeriesPointInterval(), config->canonicalSize()) << row.zoom;
        previousSize = config->canonicalSize();
    }
    EXPECT_EQ(Config::configurationForZoomLevel(4)->canonicalSize(), 3600);
}

TEST(PVGraphZoomLevelConfiguration, TimeScopeIsTheFinestThatHoldsTheRange) {
    base::Date start = at("2024-03-09T12:00:00Z");
    // Limits are inclusive: exactly 3600 seconds still fits scope 4 and exactly seven days still
    // fits scope 2. Five years is longer than scope 0's year but gets 0 too, as there is nothing
    // coarser.
    struct Row {
        double seconds;
        int64_t scope;
    } rows[] = {{40 * 60, 4},   {3600, 4},       {3 * 3600, 3},    {3 * 86400, 2},
                {7 * 86400, 2}, {20 * 86400, 1}, {100 * 86400, 0}, {5 * 365 * 86400.0, 0}};
    for (const auto& row : rows) {
        PVDateRange range(start, start.addingTimeInterval(row.seconds));
        EXPECT_EQ(Config::timeScopeForDateRange(range), row.scope) << row.seconds;
    }
    EXPECT_EQ(Config::timeScopeForDateRange(PVDateRange(start, std::nullopt)), 0);
}

// Periods follow the calendar, so a week or a day across a daylight-saving change
// is an hour short or long, and the week starts on the locale's first weekday.
TEST(PVGraphZoomLevelConfiguration, VisiblePeriodsFollowTheCalendar) {
    // The German week runs from Monday March 4 to midnight on March 11, which is 04:00Z because
    // the clocks went forward on the 10th: 7 * 24 - 1 = 167. The leap year spans both clock
    // changes, so they cancel and leave 366 * 24.
    struct Row {
        const char* name;
        const char* locale;
        int64_t scope;
        const char* anchor;
        const char* start;
        double hours;
    } rows[] = {
        {"week en_US", "en_US", 2, "2024-03-10T12:00:00Z", "2024-03-10T05:00:00Z", 167},
        {"week de_DE", "de_DE", 2, "2024-03-10T12:00:00Z", "2024-03-04T05:00:00Z", 167},
        {"fall-back day", "en_US", 3, "2024-11-03T12:00:00Z", "2024-11-03T04:00:00Z", 25},
        {"plain day", "en_US", 3, "2024-11-05T12:00:00Z", "2024-11-05T05:00:00Z", 24},
        {"hour", "en_US", 4, "2024-11-05T12:20:00Z", "2024-11-05T12:00:00Z", 1},
        {"leap February", "en_US", 1, "2024-02-10T12:00:00Z", "2024-02-01T05:00:00Z", 29 * 24},
        {"year", "en_US", 0, "2024-06-10T12:00:00Z", "2024-01-01T05:00:00Z", 366 * 24},
    };
    // Wide enough to contain the periods in the table, so no range is cut and whole periods are
    // compared.
    PVDateRange data(at("2020-01-01T00:00:00Z"), at("2026-01-01T00:00:00Z"));
    for (const auto& row : rows) {
        base::Calendar calendar = calendarIn(row.locale);
        for (int64_t cadence : {0, 1}) {
            PVDateRange range = Config::chartVisibleRangeForTimeScope(
                row.scope, at(row.anchor), Config::kAlignmentCalendarPeriod, data, calendar,
                calendar.firstWeekday(), cadence);
            EXPECT_EQ(*range.startDate(), at(row.start)) << row.name << " cadence " << cadence;
            EXPECT_EQ(hours(range), row.hours) << row.name << " cadence " << cadence;
        }
    }
}

TEST(PVGraphZoomLevelConfiguration, VisibleRangeWithoutAnAnchorIsTheLastPeriodInsideTheData) {
    base::Calendar calendar = calendarIn("en_US");
    PVDateRange data(at("2024-01-15T12:00:00Z"), at("2024-03-13T16:00:00Z"));
    for (std::optional<base::Date> anchor :
         {std::optional<base::Date>(), std::optional<base::Date>(at("2030-01-01T00:00:00Z"))}) {
        PVDateRange week = Config::chartVisibleRangeForTimeScope(
            2, anchor, Config::kAlignmentCalendarPeriod, data, calendar, 1, 0);
        // Sunday March 10 to the data's end, cut short mid-week.
        EXPECT_EQ(*week.startDate(), at("2024-03-10T05:00:00Z"));
        EXPECT_EQ(*week.endDate(), *data.endDate());
    }
    // A period that starts before the data is cut at the data's start.
    PVDateRange month = Config::chartVisibleRangeForTimeScope(
        1, at("2024-01-20T00:00:00Z"), Config::kAlignmentCalendarPeriod, data, calendar, 1, 0);
    // January would begin on the 1st, but the data begins on the 15th; the end stays at New York
    // midnight on February 1 because the data runs beyond it.
    EXPECT_EQ(*month.startDate(), *data.startDate());
    EXPECT_EQ(*month.endDate(), at("2024-02-01T05:00:00Z"));

    EXPECT_THROW(Config::chartVisibleRangeForTimeScope(5, std::nullopt, 3, data, calendar, 1, 0),
                 base::AssertionFailure);
}

TEST(PVGraphZoomLevelConfiguration, DataRangeWidensToWholePeriods) {
    // Has to be in place before now is read; the open range near the end of the test also takes
    // its end from this clock.
    base::ScopedManualClock clock(at("2024-03-13T16:30:00Z"));
    base::Calendar calendar = calendarIn("en_US");
    base::Date now = base::Date::now();
    PVDateRange fiveYears(calendar.dateByAddingUnit(base::CalendarUnit::Year, -5, now), now);

    // The five years start on Wednesday March 13, 2019. At scope 2 a Sunday week reaches back to
    // the 10th, whose midnight still precedes the clock change (05:00Z); a Monday week reaches
    // back to the 11th, already on summer time (04:00Z).
    struct Row {
        int64_t scope;
        int firstWeekday;
        const char* start;
        const char* end;
    } rows[] = {
        {0, 1, "2019-01-01T05:00:00Z", "2025-01-01T05:00:00Z"},
        {1, 1, "2019-03-01T05:00:00Z", "2024-04-01T04:00:00Z"},
        {2, 1, "2019-03-10T05:00:00Z", "2024-03-17T04:00:00Z"},
        {2, 2, "2019-03-11T04:00:00Z", "2024-03-18T04:00:00Z"},
        {3, 1, "2019-03-13T04:00:00Z", "2024-03-14T04:00:00Z"},
    };
    for (const auto& row : rows) {
        PVDateRange range =
            Config::chartDataRangeForTimeScope(row.scope, fiveYears, row.firstWeekday, calendar, 0);
        EXPECT_EQ(*range.startDate(), at(row.start)) << row.scope << "/" << row.firstWeekday;
        EXPECT_EQ(*range.endDate(), at(row.end)) << row.scope << "/" << row.firstWeekday;
    }

    // An end already on a boundary is kept; an open range ends now.
    PVDateRange whole(at("2023-01-01T05:00:00Z"), at("2024-01-01T05:00:00Z"));
    EXPECT_EQ(Config::chartDataRangeForTimeScope(0, whole, 1, calendar, 1), whole);
    // With no dates at all, the day scope covers yesterday and today: 48 hours from midnight on
    // March 12 to the midnight after now.
    PVDateRange open = Config::chartDataRangeForTimeScope(3, PVDateRange(), 1, calendar, 0);
    EXPECT_EQ(*open.startDate(), at("2024-03-12T04:00:00Z"));
    EXPECT_EQ(*open.endDate(), at("2024-03-14T04:00:00Z"));
}

}  // namespace
}  // namespace healthui
