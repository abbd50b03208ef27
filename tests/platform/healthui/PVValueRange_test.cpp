/*
 * Checks ranges whose two ends may each be absent: reading them, joining them, and turning them
 * into date intervals. A union works on the ends separately and returns a new range, leaving its
 * operands alone. The last test moves to calendar dates, where the length of a day depends on the
 * time zone and a range with missing ends still has to give a usable interval.
 */
#include "healthui/PVValueRange.h"

#include <gtest/gtest.h>

using healthui::PVDateRange;
using healthui::PVNumberRange;

namespace {

TEST(PVValueRange, EmptyRangeHasNeitherEnd) {
    PVDateRange r;
    EXPECT_FALSE(r.minValue());
    EXPECT_FALSE(r.maxValue());
    EXPECT_FALSE(r.startDate());
    EXPECT_FALSE(r.endDate());
    // Absent ends are written as "nil", so an empty range still has a readable description.
    EXPECT_EQ(r.description(), "[nil, nil]");
}

TEST(PVValueRange, DatesReadAsStartAndEnd) {
    // Dates count seconds from the start of 2001 in UTC, so 86400 is exactly one day later.
    auto r = PVDateRange::valueRangeWithMinValue(base::Date(0), base::Date(86400));
    EXPECT_EQ(r.startDate(), base::Date(0));
    EXPECT_EQ(r.endDate(), base::Date(86400));
    EXPECT_EQ(r.description(), "[2001-01-01T00:00:00Z, 2001-01-02T00:00:00Z]");
}

TEST(PVValueRange, UnionTakesTheOuterEndsAndFillsAbsentOnes) {
    struct Row {
        const char* name;
        PVNumberRange a, b, expected;
    };
    // An absent end gives way to the other side's end and does not count as unbounded: joining
    // (none, 8) with (3, none) gives (3, 8).
    const Row rows[] = {
        {"disjoint", {1.0, 2.0}, {5.0, 9.0}, {1.0, 9.0}},
        {"inside", {0.0, 10.0}, {2.0, 3.0}, {0.0, 10.0}},
        {"overlapping", {4.0, 8.0}, {2.0, 6.0}, {2.0, 8.0}},
        {"with the empty range", {4.0, 8.0}, {}, {4.0, 8.0}},
        {"empty with a range", {}, {4.0, 8.0}, {4.0, 8.0}},
        {"half-open sides", {std::nullopt, 8.0}, {3.0, std::nullopt}, {3.0, 8.0}},
        {"both empty", {}, {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.a.unionRange(r.b), r.expected) << r.a.unionRange(r.b).description();
    }
}

TEST(PVValueRange, UnionLeavesBothSidesAsTheyWere) {
    PVNumberRange a(1.0, 2.0), b(0.0, 3.0);
    (void)a.unionRange(b);
    // Joined, the two would give (0, 3), so a union done in place would change a and fail here.
    EXPECT_EQ(a, PVNumberRange(1.0, 2.0));
    EXPECT_EQ(b, PVNumberRange(0.0, 3.0));
}

}  // namespace

#include "base/Calendar.h"
#include "healthui/PVDateAdditions.h"
#include "support/ScopedTimeZone.h"

namespace {

TEST(PVDateAdditions, DaysAndIntervalsOfRanges) {
    testing_support::ScopedTimeZone zone("Europe/Berlin");
    // The text must be a valid ISO 8601 date, as the parsed optional is dereferenced unchecked.
    const auto at = [](const char* iso) { return *base::Date::fromISO8601(iso); };
    // The day of a date, also across the change to summer time (23 hours).
    const auto day = healthui::pv_dateIntervalForDayFromDate(at("2020-03-29T12:00:00Z"),
                                                             base::Calendar::current());
    // Berlin's midnight is 23:00 UTC the evening before, at +01:00. The next midnight is at
    // +02:00, 22:00 UTC, so the day lasts 23 hours.
    EXPECT_EQ(day.start, at("2020-03-28T23:00:00Z"));
    EXPECT_EQ(day.duration, 23 * 3600);

    struct Case {
        const char* name;
        PVDateRange range;
        base::DateInterval expected;
    };
    const base::Date a = at("2020-03-01T00:00:00Z"), b = at("2020-03-02T06:00:00Z");
    // Reversed ends are put in order, so the duration is 30 hours in both of the first two cases.
    // With a single end the interval starts there and has no length, whichever end it is. With
    // neither it falls back to the reference date, again with no length.
    const Case cases[] = {
        {"both ends", PVDateRange(a, b), base::DateInterval(a, b)},
        {"backwards", PVDateRange(b, a), base::DateInterval(a, b)},
        {"start only", PVDateRange(a, std::nullopt), base::DateInterval(a, 0.0)},
        {"end only", PVDateRange(std::nullopt, b), base::DateInterval(b, 0.0)},
        {"empty", PVDateRange(), base::DateInterval(base::Date(0), 0.0)},
    };
    for (const Case& c : cases) {
        const auto interval = healthui::pv_dateIntervalWithValueRange(c.range);
        EXPECT_EQ(interval.start, c.expected.start) << c.name;
        EXPECT_EQ(interval.duration, c.expected.duration) << c.name;
    }
}

}  // namespace
