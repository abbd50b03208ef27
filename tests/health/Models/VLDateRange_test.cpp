/*
 * Checks how a period code and an anchor date become a range of whole days, and how plain pairs of
 * dates compare, print and test membership. The range tests go through both the factory and the
 * constructor, which must agree on the rules. Dates are built from ISO strings or from seconds
 * since the start of 2001, and the expected strings are in UTC.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "Models/Data/VLDateRange.h"
#include "Models/Data/VLTimePeriod.h"
#include "base/Assert.h"

namespace {

base::Date at(const char* iso) {
    return *base::Date::fromISO8601(iso);
}

TEST(VLDateRange, PeriodsAroundAnAnchor) {
    struct Row {
        int64_t code;
        const char* start;
        const char* end;
    };
    // The time of day must not leak into the results: each boundary in the rows falls on midnight.
    const base::Date anchor = at("2020-03-18T15:20:00Z");  // a Wednesday
    // Codes 0 to 2 give the day, week and month that hold the anchor. From code 3 on, the range
    // ends one month after the anchor's day and reaches back 3, 6, 12, 24, 60 or 120 months from
    // that end. Code 4, for example, ends on 18 April 2020 and starts six months earlier, on 18
    // October 2019.
    const Row rows[] = {
        {0, "2020-03-18T00:00:00Z", "2020-03-19T00:00:00Z"},
        {1, "2020-03-15T00:00:00Z", "2020-03-22T00:00:00Z"},  // from weekday 1, Sunday
        {2, "2020-03-01T00:00:00Z", "2020-04-01T00:00:00Z"},
        {3, "2020-01-18T00:00:00Z", "2020-04-18T00:00:00Z"},
        {4, "2019-10-18T00:00:00Z", "2020-04-18T00:00:00Z"},
        {5, "2019-04-18T00:00:00Z", "2020-04-18T00:00:00Z"},
        {6, "2018-04-18T00:00:00Z", "2020-04-18T00:00:00Z"},
        {7, "2015-04-18T00:00:00Z", "2020-04-18T00:00:00Z"},
        {8, "2010-04-18T00:00:00Z", "2020-04-18T00:00:00Z"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        const auto range = VLDateRange::dateRangeWithTimePeriod(row.code, anchor);
        EXPECT_EQ(range.startDate().iso8601(), row.start);
        EXPECT_EQ(range.endDate().iso8601(), row.end);
    }
    const auto tenYears = VLDateRange(8, at("2020-03-15T10:00:00Z"));
    EXPECT_EQ(tenYears.startDate(), at("2010-04-15T00:00:00Z"));
    EXPECT_EQ(tenYears.endDate(), at("2020-04-15T00:00:00Z"));
}

TEST(VLDateRange, BadCodesAreProgrammingErrors) {
    // Codes 0 to 8 are valid, so these two lie just outside either end.
    for (int64_t code : {-1, 9})
        EXPECT_THROW(VLDateRange(code, at("2020-03-18T00:00:00Z")), base::AssertionFailure);
    try {
        VLDateRange(12, base::Date(0));
    } catch (const base::AssertionFailure& failure) {
        EXPECT_NE(std::string(failure.what()).find("Invalid time period specified"),
                  std::string::npos);
    }
}

TEST(VLDateRange, BothEndsAreInTheRange) {
    const auto range = VLDateRange::dateRangeWithStartDate(base::Date(100), base::Date(200));
    EXPECT_TRUE(range.dateInRange(base::Date(100)));
    EXPECT_TRUE(range.dateInRange(base::Date(200)));
    EXPECT_FALSE(range.dateInRange(base::Date(99.5)));
    EXPECT_FALSE(range.dateInRange(base::Date(200.5)));
    // 100 seconds past the reference date is 00:01:40, and 200 seconds is 00:03:20.
    EXPECT_EQ(range.description(), "VLDateRange(2001-01-01T00:01:40Z 2001-01-01T00:03:20Z)");
}

TEST(VLTimePeriod, EqualityHashAndCopies) {
    auto a = VLTimePeriod::timePeriodWithStartDate(base::Date(10), base::Date(20));
    auto b = VLTimePeriod::timePeriodWithStartDate(base::Date(10), base::Date(20));
    auto c = VLTimePeriod::timePeriodWithStartDate(base::Date(10), base::Date(30));
    EXPECT_TRUE(a->isEqual(*b));
    // Equal periods need equal hashes, or a hashed container would keep both as different entries.
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(*c));
    auto copy = a->copy();
    EXPECT_NE(copy.get(), a.get());
    EXPECT_TRUE(copy->isEqual(*a));

    // A missing date equals only the same object.
    auto open = VLTimePeriod::timePeriodWithStartDate(base::Date(10), std::nullopt);
    auto openToo = VLTimePeriod::timePeriodWithStartDate(base::Date(10), std::nullopt);
    EXPECT_TRUE(open->isEqual(*open));
    EXPECT_FALSE(open->isEqual(*openToo));

    // Something that is only a time period in shape is not equal.
    struct Other : VLTimePeriodProtocol {
        std::optional<base::Date> startDate() const override { return base::Date(10); }
        std::optional<base::Date> endDate() const override { return base::Date(20); }
    } other;
    // The dates match those of a exactly, so only the difference in type can make this false.
    EXPECT_FALSE(a->isEqual(other));
    EXPECT_EQ(a->description(), "2001-01-01T00:00:10Z - 2001-01-01T00:00:20Z");
}

}  // namespace
