// The query helpers: merged periods and durations per interval, counts,
// grouping by interval, average sums, the daily-average rule, the array
// average, the sorted sample array, the in-memory filter and the sleep query.

#include <gtest/gtest.h>

#include <future>

#include "base/Make.h"
#include "health/PVArrayAverage.h"
#include "health/PVCategorySample.h"
#include "health/PVCategoryType.h"
#include "health/PVFilter.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantitySample.h"
#include "health/PVQueryExecutor.h"
#include "health/PVQueryUtilities.h"
#include "health/PVSortedSampleArray.h"
#include "health/PVTypeIdentifiers.h"
#include "support/TempDir.h"

using namespace health;

namespace {

// Checks the query helpers mostly on samples built in memory, placed by their offset in seconds
// from one fixed midnight. Most helpers are pure calculations: samples become merged periods,
// periods become values per interval, and those values can be grouped again into longer intervals.
// The sleep query at the end goes through a real store and its handler instead. The expected
// results rely on a current zone of UTC, where each day has the same length.
constexpr double kHour = 3600;
constexpr double kDay = 86400;
// 2024-05-01T00:00:00Z: the test's zone is UTC, so days start at multiples of kDay from here.
const base::Date kMay1 = *base::Date::fromISO8601("2024-05-01T00:00:00Z");

// Offsets may run past a day: 25 hours is 01:00 on 2 May, which lets a night across midnight be
// written as one plain range.
base::Date at(double seconds) {
    return kMay1.addingTimeInterval(seconds);
}

// In the sleep query below, value 0 stands for time in bed and 1 for time asleep. The period and
// duration helpers are given value 1 throughout.
PVSamplePtr sleepSample(int64_t value, double start, double end) {
    return PVCategorySample::categorySampleWithType(
        PVObjectType::categoryTypeForIdentifier(PVCategoryTypeIdentifierSleepAnalysis), value,
        at(start), at(end));
}

PVSamplePtr stepsSample(double count, double start, double end) {
    return PVQuantitySample::quantitySampleWithType(
        PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierStepCount),
        PVQuantity(PVUnit::unitFromString("count"), count), at(start), at(end));
}

base::DateComponents days(int64_t n) {
    base::DateComponents components;
    components.setDay(n);
    return components;
}

// A calendar month has no fixed number of seconds, so intervals built from it have to be stepped
// through a calendar.
base::DateComponents months(int64_t n) {
    base::DateComponents components;
    components.setMonth(n);
    return components;
}

// The samples are out of order on purpose: 50-100 comes before 0-60, so the helper cannot count on
// sorted input.
TEST(QueryUtilitiesTest, PeriodsMergeWhereTheyOverlapOrTouchAndClip) {
    const PVSampleArray samples = {sleepSample(1, 50, 100), sleepSample(1, 0, 60),
                                   sleepSample(1, 100, 120), sleepSample(1, 200, 300),
                                   sleepSample(1, 400, 500)};
    auto merged =
        PVQueryUtilities::coalesceTimePeriodsFromSamples(samples, std::nullopt, std::nullopt);
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0], base::DateInterval(at(0), at(120)));
    EXPECT_EQ(merged[1], base::DateInterval(at(200), at(300)));
    // The merged periods are 0-120, 200-300 and 400-500, so the total is 120 + 100 + 100 = 320.
    // Adding up the raw samples would give 380, with the overlap from 50 to 60 counted twice.
    EXPECT_EQ(PVQueryUtilities::totalDurationFromCoalescedDateIntervals(merged), 320);

    // Clipping cuts 0-120 down to 100-120 and 200-300 down to 200-250, and drops 400-500 entirely.
    auto clipped = PVQueryUtilities::coalesceTimePeriodsFromSamples(samples, at(100), at(250));
    ASSERT_EQ(clipped.size(), 2u);
    EXPECT_EQ(clipped[0], base::DateInterval(at(100), at(120)));
    EXPECT_EQ(clipped[1], base::DateInterval(at(200), at(250)));
    // A period that only touches a clipping date is outside.
    EXPECT_TRUE(PVQueryUtilities::coalesceTimePeriodsFromSamples({sleepSample(1, 0, 60)}, at(60),
                                                                 std::nullopt)
                    .empty());
}

TEST(QueryUtilitiesTest, DurationsAndCountsPerInterval) {
    // Across midnight: 2 hours on May 1st and 1 on May 2nd; overlapping ones count once.
    const PVSampleArray samples = {sleepSample(1, 22 * kHour, 25 * kHour),
                                   sleepSample(1, 23 * kHour, 24 * kHour),
                                   sleepSample(1, 2 * kDay + kHour, 2 * kDay + 2 * kHour)};
    // The last argument moves the start of the day by whole hours. With 0 the days start at
    // midnight and the first night is split there.
    auto daily = PVQueryUtilities::calculateTotalDurationsWithTimePeriods(samples, at(0),
                                                                          at(3 * kDay), days(1), 0);
    const std::vector<PVIntervalValue> expected = {
        {base::DateInterval(at(0), at(kDay)), 2 * kHour},
        {base::DateInterval(at(kDay), at(2 * kDay)), kHour},
        {base::DateInterval(at(2 * kDay), at(3 * kDay)), kHour},
    };
    EXPECT_EQ(daily, expected);

    // Days that start at 6 PM: the night of May 1st to 2nd is one day.
    auto nights = PVQueryUtilities::calculateTotalDurationsWithTimePeriods(
        samples, at(kDay), at(3 * kDay), days(1), -6);
    ASSERT_FALSE(nights.empty());
    // The offset of -6 moves the given start of 2 May back to 18:00 on 1 May. The night from 22:00
    // to 01:00 then lies in one interval and gives its full 3 hours.
    EXPECT_EQ(nights.front().interval.start, at(18 * kHour));
    EXPECT_EQ(nights.front().value, 3 * kHour);

    std::vector<PVIntervalValue> counts;
    // Groups the daily values two days at a time, whatever the variable's name suggests. The first
    // group adds 2 and 1 hours from two days, and the second has only the third day. The counts
    // tell how many values went into each group.
    auto weekly = PVQueryUtilities::coalesceTotalDurations(daily, at(0), days(2), &counts);
    ASSERT_EQ(weekly.size(), 2u);
    EXPECT_EQ(weekly[0].value, 3 * kHour);
    EXPECT_EQ(counts[0].value, 2);
    EXPECT_EQ(counts[1].value, 1);

    auto starts = PVQueryUtilities::calculateCountStatisticsWithSamples(samples, at(0),
                                                                        at(3 * kDay), days(1));
    // A sample counts only in the interval where it starts. The night that reaches into 2 May is
    // counted on 1 May, so 2 May has no entry and the second entry is 3 May.
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].value, 2);
    EXPECT_EQ(starts[1].interval.start, at(2 * kDay));
}

TEST(QueryUtilitiesTest, GroupingByIntervalAndAverageSums) {
    auto type = PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierStepCount);
    const PVUnit count = PVUnit::unitFromString("count");
    std::vector<PVStatistics> daily;
    // The sums are 100, 200 and 4100. Day 40 after 1 May is 10 June, so the monthly grouping has
    // to open a second group.
    for (double d : {0.0, 1.0, 40.0}) {  // two days in May, one in June
        PVStatistics statistics(type, at(d * kDay), at((d + 1) * kDay));
        statistics.setSumQuantity(PVQuantity(count, 100 * (d + 1)));
        daily.push_back(statistics);
    }
    // Added after the June day although it belongs to May, so the group it lands in is decided by
    // its date and not by its place in the array.
    daily.emplace_back(type, at(2 * kDay), at(3 * kDay));  // a day without a sum
    const base::Calendar calendar = base::Calendar::current();
    std::vector<std::pair<int, double>> groups =
        PVQueryUtilities::arrayByCoalescingObjects<PVStatistics, std::pair<int, double>>(
            daily, kMay1, months(1), calendar,
            [&](const std::vector<PVStatistics>& group, base::Date,
                base::Date) -> std::optional<std::pair<int, double>> {
                auto average = PVQueryUtilities::averageSumFromStatistics(group, count);
                if (!average)
                    return std::nullopt;
                return std::make_pair(static_cast<int>(group.size()),
                                      average->doubleValueForUnit(count));
            });
    // May has three entries but only two sums, so its average is (100 + 200) / 2 = 150: a day
    // without a sum is left out of the divisor rather than counted as zero.
    const std::vector<std::pair<int, double>> expected = {{3, 150}, {1, 4100}};
    EXPECT_EQ(groups, expected);
    // An empty group gives no average instead of a division by zero.
    EXPECT_FALSE(PVQueryUtilities::averageSumFromStatistics({}, count));
}

TEST(QueryUtilitiesTest, DailyAverageForLongIntervalsOfSumsAndDurations) {
    auto steps = PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierStepCount);
    auto heart = PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierHeartRate);
    auto sleep = PVObjectType::categoryTypeForIdentifier(PVCategoryTypeIdentifierSleepAnalysis);
    base::DateComponents hour;
    hour.setHour(1);
    // The daily average applies when the interval is longer than a day and the type is added up
    // over time, as steps and sleep are. Heart rate is not summed, so even a month of it keeps its
    // plain average.
    struct Case {
        const char* name;
        base::DateComponents components;
        PVObjectTypePtr type;
        bool expected;
    } cases[] = {
        {"steps by month", months(1), steps, true},
        {"steps by day", days(1), steps, false},
        {"steps by hour", hour, steps, false},
        {"heart rate by month", months(1), heart, false},
        {"sleep by week", days(7), sleep, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PVQueryUtilities::shouldUseDailyAverageWithDateComponents(c.components, *c.type),
                  c.expected)
            << c.name;
}

TEST(QueryUtilitiesTest, ArrayAverage) {
    std::vector<double> offsets = {1, 2, 6};
    EXPECT_EQ(pv_averageUsingEvaluationBlock<double>(offsets, [](const double& v) { return v; }),
              3);
    // No values means no average. The element type is written out because it cannot be deduced
    // from an empty pair of braces.
    EXPECT_FALSE(pv_averageUsingEvaluationBlock<double>({}, [](const double& v) { return v; }));
}

TEST(SortedSampleArrayTest, KeepsOrderAndEachSampleOnce) {
    // Sorts by end date, latest first. The samples end at 10, 30 and 20, so the expected order is
    // b, c, a, which differs from both the order of insertion and the order of start dates.
    PVSortedSampleArray array(
        {PVSortDescriptor::sortDescriptorWithKey(PVSampleSortIdentifierEndDate, false)});
    auto a = stepsSample(1, 0, 10), b = stepsSample(2, 0, 30), c = stepsSample(3, 5, 20);
    EXPECT_TRUE(array.insertSamples({a, b}));
    // The result tells whether anything was added. Here c is new and a is already present, so the
    // call succeeds but the count grows by one only.
    EXPECT_TRUE(array.insertSamples({c, a}));
    EXPECT_FALSE(array.insertSamples({a}));
    ASSERT_EQ(array.count(), 3u);
    EXPECT_EQ(array[0], b);
    EXPECT_EQ(array[1], c);
    EXPECT_EQ(array[2], a);
    EXPECT_TRUE(array.removeSamplesWithUUIDs({c->UUID()}));
    // Removing an identifier that is no longer present changes nothing and returns false.
    EXPECT_FALSE(array.removeSamplesWithUUIDs({c->UUID()}));
    array.removeSampleAtIndex(0);
    EXPECT_EQ(array.allSamples(), PVSampleArray{a});
    // One sample is left, so index 1 is just past the end. That counts as a caller's error and
    // throws instead of being ignored.
    EXPECT_THROW(array.removeSampleAtIndex(1), base::AssertionFailure);
}

TEST(FilterTest, NoPredicateAcceptsAll) {
    auto sample = stepsSample(1, 0, 10);
    EXPECT_TRUE(PVFilter::filter(PVFilter::filterForPredicate(std::nullopt), *sample));
    // The bound at 100 is inclusive: the sample starting at 0 is rejected and the one starting
    // exactly at 100 is accepted.
    auto late = PVFilter::filterForPredicate(
        StorePredicate(PVQuery::predicateForSamplesWithStartDate(at(100), std::nullopt, 0)));
    EXPECT_FALSE(PVFilter::filter(late, *sample));
    EXPECT_TRUE(PVFilter::filter(late, *stepsSample(1, 100, 110)));
}

TEST(SleepQueryTest, OneResultPerDayPreferringAsleep) {
    testing_support::TempDir dir;
    auto store = base::make<PVHealthStore>(dir.path());
    // The store's completion has to arrive before the query starts, or the query could miss the
    // samples.
    std::promise<bool> saved;
    store->saveObjects(
        {sleepSample(0, 22 * kHour, 31 * kHour), sleepSample(1, 23 * kHour, 30 * kHour),
         sleepSample(0, 2 * kDay + kHour, 2 * kDay + 3 * kHour)},
        [&](bool ok, auto) { saved.set_value(ok); });
    ASSERT_TRUE(saved.get_future().get());

    std::promise<std::optional<std::vector<PVSleepQueryResult>>> answered;
    auto query = PVQueryUtilities::sleepQueryWithStartDate(
        at(0), at(3 * kDay), days(1), base::Calendar::current(), store,
        [&](auto results, auto) { answered.set_value(std::move(results)); });
    executeQuery(store, query);
    auto results = answered.get_future().get();
    ASSERT_TRUE(results);
    // Three days give three results, which the fixed indexes below rely on. The first night spans
    // two of them, since it runs past midnight.
    ASSERT_EQ(results->size(), 3u);
    // Day 1: asleep from 23:00, clipped at midnight; day 2: asleep until 06:00;
    // day 3: only in bed.
    EXPECT_EQ((*results)[0].preferredDateIntervals,
              std::vector<base::DateInterval>{base::DateInterval(at(23 * kHour), at(kDay))});
    EXPECT_EQ((*results)[1].preferredDateIntervals,
              std::vector<base::DateInterval>{base::DateInterval(at(kDay), at(30 * kHour))});
    // With no time asleep on this day, the preferred intervals fall back to the time in bed.
    EXPECT_EQ((*results)[2].preferredDateIntervals,
              std::vector<base::DateInterval>{
                  base::DateInterval(at(2 * kDay + kHour), at(2 * kDay + 3 * kHour))});
    // A result starts with its day, not with its first sample an hour later.
    EXPECT_EQ((*results)[2].startDate(), at(2 * kDay));
}

}  // namespace
