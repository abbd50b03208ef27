/*
 * Compares step sums delivered block by block through the chart cache with sums computed directly,
 * and checks how coarse and daily-only sources group them. Samples go into a real store in a
 * temporary directory. A data source then turns them into chart points, which the cache fetches
 * per block while the test spins the main run loop. The current time zone decides where buckets
 * begin, so it is set before querying or fetching.
 */
#include <gtest/gtest.h>

#include <future>

#include "base/Make.h"
#include "base/RunLoop.h"
#include "base/TimeZone.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantitySample.h"
#include "health/PVQueryExecutor.h"
#include "health/PVStatisticsCollectionQuery.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVCacheBackedChartSeriesDataSource.h"
#include "healthui/PVHealthChartPoint.h"
#include "healthui/PVQuantityTypeDataSource.h"
#include "healthui/PVSingleDailyValueQuantityTypeDataSource.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"

namespace healthui {
namespace {

using health::PVQuantity;
using health::PVUnit;

// The parsed optional is dereferenced unchecked, so the string must be valid ISO 8601.
base::Date at(const char* iso) {
    return *base::Date::fromISO8601(iso);
}

using testing_support::ScopedTimeZone;

// Per bucket start (ISO): the sum of steps.
using Sums = std::map<std::string, double>;

class QuantityDataSource : public ::testing::Test {
  protected:
    // Fills [from, to) with samples one step of "every" apart, each lasting half that step, with
    // values cycling 1 to 7. From 15:00 to 15:40 with 1200 seconds this gives two samples, at
    // 15:00 and 15:20, worth 1 and 2.
    void saveSteps(base::Date from, base::Date to, double every) {
        std::vector<health::PVObjectPtr> objects;
        int k = 0;
        for (base::Date t = from; t < to; t = t.addingTimeInterval(every), ++k)
            objects.push_back(health::PVQuantitySample::quantitySampleWithType(
                stepType, PVQuantity(count, 1 + k % 7), t, t.addingTimeInterval(every / 2)));
        std::promise<bool> done;
        // The handler refers to the local promise, so the wait below must finish before this
        // function returns.
        store->saveObjects(std::move(objects),
                           [&](bool ok, std::optional<base::Error>) { done.set_value(ok); });
        ASSERT_TRUE(done.get_future().get());
    }

    // What one collection query over the whole range answers.
    Sums wholeRange(base::Date from, base::Date to, base::CalendarUnit unit) {
        base::DateComponents interval;
        interval.setValue(1, unit);
        std::promise<std::optional<health::PVStatisticsCollection>> answer;
        // The range start is also the anchor, so buckets begin exactly at it and follow in
        // calendar steps. Callers therefore pass a start that is already a bucket boundary in the
        // current zone.
        auto query = base::make<health::PVStatisticsCollectionQuery>(
            stepType, health::PVQuery::predicateForSamplesWithStartDate(from, to, 0u),
            health::PVStatisticsOptionCumulativeSum, from, interval);
        query->setInitialResultsHandler(
            [&](const auto&, auto collection, auto) { answer.set_value(collection); });
        health::executeQuery(store, query);
        auto collection = answer.get_future().get();
        Sums sums;
        if (!collection)
            return sums;
        // Buckets without data are skipped because the cache side is expected to have no point for
        // them, and because a sum is dereferenced here.
        for (const auto& s : collection->statistics())
            if (s.dataCount() > 0 && s.startDate() >= from && s.startDate() < to)
                sums[s.startDate().iso8601()] = s.sumQuantity()->doubleValueForUnit(count);
        return sums;
    }

    // The points of the cache's blocks whose start lies in [from, to).
    Sums throughCache(base::Date from, base::Date to, int64_t zoom) {
        // A new cache for each call keeps blocks fetched under one time zone or zoom from
        // answering for another.
        auto cache = base::make<PVChartCache>();
        cache->setOperationManager(std::make_shared<PVOutstandingFetchOperationManager>(4));
        cache->setDataSource(std::make_shared<PVQuantityTypeDataSource>(
            store, stepType, health::PVStatisticsOptionCumulativeSum, count, nullptr));
        auto firstPath = PVGraphSeriesDataBlockPathContainingDate(from, zoom);
        // The block holding the excluded end is fetched too, since earlier buckets of the range
        // may lie in it. Points past the end are filtered out below.
        auto lastPath = PVGraphSeriesDataBlockPathContainingDate(to, zoom);
        Sums sums;
        for (int64_t i = firstPath.index; i <= lastPath.index; ++i) {
            PVGraphSeriesDataBlockPath path{i, zoom};
            // The first call requests the block and its result is ignored. The run loop then turns
            // until the block is cached, and the second call reads it.
            cache->cachedBlockForPath(path);
            EXPECT_TRUE(base::RunLoop::main().runUntil(
                [&] { return cache->hasCachedBlockForPath(path); }, 20));
            auto block = cache->cachedBlockForPath(path);
            if (!block)
                continue;
            for (const auto& point : block->chartPoints()) {
                base::Date start(point->minXValueAsGenericType());
                // Block edges rarely coincide with the range, so the outer blocks can hold buckets
                // that the whole-range query was not asked for.
                if (start < from || start >= to)
                    continue;
                // The assignment below would silently overwrite a bucket delivered by two
                // neighbouring blocks, so duplicates are caught first.
                EXPECT_FALSE(sums.count(start.iso8601())) << "twice: " << start.iso8601();
                sums[start.iso8601()] = *point->yValueForKey("");
            }
        }
        return sums;
    }

    testing_support::TempDir dir;
    std::shared_ptr<health::PVHealthStore> store = base::make<health::PVHealthStore>(dir.path());
    health::PVQuantityTypePtr stepType = health::PVQuantityType::quantityTypeForIdentifier(
        health::PVQuantityTypeIdentifierStepCount);
    PVUnit count = PVUnit::unitFromString("count");
};

// Blocks cut the time line at fixed spans; the buckets of all blocks together
// must give exactly what one query of the whole range gives.
TEST_F(QuantityDataSource, BlocksAgreeWithOneWholeRangeQuery) {
    // Both New York ranges run from local midnight to local midnight across the clock change of 10
    // March, spanning 11 days and 95 hours (4 × 24 − 1). The Kolkata ranges cover 11 days and 12
    // hours, with hour buckets starting at half past in UTC.
    struct Row {
        const char* zone;
        int64_t zoom;
        base::CalendarUnit unit;
        const char* from;
        const char* to;
    } rows[] = {
        {"America/New_York", 2, base::CalendarUnit::Day, "2024-03-05T05:00:00Z",
         "2024-03-16T04:00:00Z"},
        {"America/New_York", 3, base::CalendarUnit::Hour, "2024-03-08T05:00:00Z",
         "2024-03-12T04:00:00Z"},
        {"Asia/Kolkata", 2, base::CalendarUnit::Day, "2024-03-04T18:30:00Z",
         "2024-03-15T18:30:00Z"},
        {"Asia/Kolkata", 4, base::CalendarUnit::Hour, "2024-03-10T00:30:00Z",
         "2024-03-10T12:30:00Z"},
    };
    // The data covers more than every row's range, with a sample each 20 minutes, so no hour or
    // day bucket inside a range is empty.
    saveSteps(at("2024-03-01T00:00:00Z"), at("2024-03-20T00:00:00Z"), 1200);
    for (const auto& row : rows) {
        ScopedTimeZone zone(row.zone);
        base::Date from = at(row.from), to = at(row.to);
        Sums expected = wholeRange(from, to, row.unit);
        // Two empty maps would compare equal, so the expected side must first prove that it holds
        // a reasonable number of buckets.
        ASSERT_GT(expected.size(), 5u) << row.zone << " zoom " << row.zoom;
        EXPECT_EQ(throughCache(from, to, row.zoom), expected) << row.zone << " zoom " << row.zoom;
    }
}

// The values of the points of the block holding the date.
std::vector<PVQuantityTypeDataSourceValue> valuesOfBlock(
    const std::shared_ptr<PVChartCacheDataSource>& source,
    base::Date date,
    int64_t zoom) {
    auto cache = base::make<PVChartCache>();
    cache->setOperationManager(std::make_shared<PVOutstandingFetchOperationManager>(4));
    cache->setDataSource(source);
    auto path = PVGraphSeriesDataBlockPathContainingDate(date, zoom);
    cache->cachedBlockForPath(path);
    EXPECT_TRUE(
        base::RunLoop::main().runUntil([&] { return cache->hasCachedBlockForPath(path); }, 20));
    std::vector<PVQuantityTypeDataSourceValue> values;
    // A missing block yields an empty vector, and points of another class are passed over, so
    // callers must check that they found a value.
    if (auto block = cache->cachedBlockForPath(path))
        for (const auto& point : block->chartPoints())
            if (auto health = std::dynamic_pointer_cast<const PVHealthChartPoint>(point))
                values.push_back(health->dataSourceValue());
    return values;
}

TEST_F(QuantityDataSource, AYearMonthOfSumsIsTheAverageOfItsDaysAndADailyTypeKeepsDays) {
    ScopedTimeZone zone("America/New_York");
    // Daily sums of 100, 200 and 600 in January, 50 on one day of February.
    saveSteps(at("2024-01-03T15:00:00Z"), at("2024-01-03T15:40:00Z"), 1200);
    // 3 January gets 100 here on top of the 1 + 2 saved above, so its daily sum is 103.
    std::vector<health::PVObjectPtr> days;
    for (auto [day, steps] :
         std::vector<std::pair<const char*, double>>{{"2024-01-03T15:00:00Z", 100},
                                                     {"2024-01-09T15:00:00Z", 200},
                                                     {"2024-01-20T15:00:00Z", 600},
                                                     {"2024-02-02T15:00:00Z", 50}})
        days.push_back(health::PVQuantitySample::quantitySampleWithType(
            stepType, PVQuantity(count, steps), at(day), at(day).addingTimeInterval(600)));
    std::promise<bool> done;
    store->saveObjects(std::move(days),
                       [&](bool ok, std::optional<base::Error>) { done.set_value(ok); });
    ASSERT_TRUE(done.get_future().get());
    // The first three samples (1 + 2) add 3 steps to 3 January.
    auto source = std::make_shared<PVQuantityTypeDataSource>(
        store, stepType, health::PVStatisticsOptionCumulativeSum, count, nullptr);
    // At zoom 0 a point covers a month. January is recognised by its local midnight, 05:00 UTC in
    // winter.
    auto months = valuesOfBlock(source, at("2024-01-15T12:00:00Z"), 0);
    auto january = std::find_if(months.begin(), months.end(), [](const auto& v) {
        return v.startDate == at("2024-01-01T05:00:00Z");
    });
    ASSERT_NE(january, months.end());
    EXPECT_DOUBLE_EQ(january->sumQuantity->doubleValueForUnit(count),
                     301.0);  // (103 + 200 + 600) / 3
    // Minimum and maximum are taken over daily sums, not samples: the smallest January sample is
    // 1, yet the minimum is 103.
    EXPECT_DOUBLE_EQ(january->minQuantity->doubleValueForUnit(count), 103);
    EXPECT_DOUBLE_EQ(january->maxQuantity->doubleValueForUnit(count), 600);
    // Counts the days that have data. January holds five samples, but they fall on three days.
    EXPECT_EQ(january->recordCount, 3);
    EXPECT_EQ(january->statisticsInterval->day(), 1);

    auto daily = std::make_shared<PVSingleDailyValueQuantityTypeDataSource>(
        store, stepType, health::PVStatisticsOptionCumulativeSum, count, nullptr);
    // The ordinary source uses hour buckets at zoom 3. The daily source must still answer with one
    // value spanning the whole local day, from 05:00 UTC to 05:00 UTC.
    auto hours = valuesOfBlock(daily, at("2024-01-09T12:00:00Z"), 3);
    auto ninth = std::find_if(hours.begin(), hours.end(), [](const auto& v) {
        return v.startDate == at("2024-01-09T05:00:00Z");
    });
    ASSERT_NE(ninth, hours.end());
    EXPECT_EQ(ninth->endDate, at("2024-01-10T05:00:00Z"));
    EXPECT_DOUBLE_EQ(ninth->sumQuantity->doubleValueForUnit(count), 200);
}

}  // namespace
}  // namespace healthui
