// The Health data layer against the store's own query: the time from asking a
// statistics chart provider for its daily points (a year, a week) to its
// observer's notice, beside a bare statistics-collection query of the same
// range, options and interval in the same run. Goal: the provider within 1.5x.
// Likewise the interactive charts' block cache answering every block of a
// range (the heart-rate year by day, a heart-rate week by hour, the steps year
// by month of daily sums) beside one collection query of the blocks' span and
// interval; its counters show each block read once, in one read.
//
// The store holds one year of five-minute heart-rate samples and daily steps.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "Models/Data/VLPortraitStatisticsChartDataProvider.h"
#include "VLProfile.h"
#include "ViewControllers/GeneralUIElements/VLUtilities.h"
#include "base/Clock.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "health/PVHealthStore.h"
#include "health/PVObjectType.h"
#include "health/PVQuantitySample.h"
#include "health/PVQueryExecutor.h"
#include "health/PVStatisticsCollectionQuery.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVChartCache.h"
#include "healthui/PVDateCache.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVDisplayTypeChartingRules.h"
#include "healthui/PVGraphSeriesDataBlockPath.h"
#include "healthui/PVOutstandingFetchOperationManager.h"
#include "healthui/PVQuantityTypeDataSource.h"

namespace {

using namespace health;

// 2024-03-20 12:00:00 UTC.
const base::Date kNow = *base::Date::fromISO8601("2024-03-20T12:00:00Z");
constexpr double kDay = 86400;

// What the benchmarks share: one filled store, the profile on top of it, and the manual clock that
// holds the time at kNow.
struct World {
    std::filesystem::path folder;
    std::unique_ptr<base::ScopedManualClock> clock;
    std::shared_ptr<PVHealthStore> store;
    std::shared_ptr<VLProfile> profile;
};

// Built on the first call and shared from then on, so filling the store is paid for once and
// outside the timed loops. The object is never freed; main removes its folder.
World& world() {
    static World* w = [] {
        auto* w = new World;
        // The process id keeps two runs at the same time apart, and the removal below clears what
        // an earlier process with the same id may have left.
        w->folder = std::filesystem::temp_directory_path() /
                    ("health_data_bench_" + std::to_string(::getpid()));
        std::filesystem::remove_all(w->folder);
        // Installed before the store and the profile are created, so both start out at the fixed
        // time.
        w->clock = std::make_unique<base::ScopedManualClock>(kNow);
        w->store = std::make_shared<PVHealthStore>(w->folder);
        auto heartRate = PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierHeartRate);
        auto steps = PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierStepCount);
        auto bpm = PVUnit::unitFromString("count/min");
        auto count = PVUnit::unitFromString("count");
        const double start = kNow.timeIntervalSinceReferenceDate() - 365 * kDay;
        std::vector<PVObjectPtr> batch;
        // Saves the batch, waits for the answer and empties the batch for reuse. A failed save
        // aborts the program, because timings over a partly filled store would mean nothing.
        auto flush = [&] {
            std::promise<bool> done;
            w->store->saveObjects(batch,
                                  [&](bool ok, std::optional<base::Error>) { done.set_value(ok); });
            if (!done.get_future().get())
                std::abort();
            batch.clear();
        };
        // 288 samples of five minutes make a day, 105,120 in all, the last one five minutes before
        // kNow. The values climb from 55 to 114 and start over every 60 samples, that is every
        // five hours.
        for (int64_t i = 0; i < 365 * 288; ++i) {
            auto t = base::Date(start + static_cast<double>(i) * 300);
            batch.push_back(PVQuantitySample::quantitySampleWithType(
                heartRate, PVQuantity::quantityWithUnit(bpm, 55.0 + static_cast<double>(i % 60)), t,
                t));
            // Keeps each save to 5,000 objects. The heart rates fill 21 such batches and leave 120
            // samples, which go out with the steps in the last flush.
            if (batch.size() == 5000)
                flush();
        }
        // One sample a day of 4,000 to 8,900 steps. Each runs from noon UTC to a second before the
        // next noon, so neighbours don't overlap but each one crosses midnight.
        for (int64_t d = 0; d < 365; ++d) {
            auto t = base::Date(start + static_cast<double>(d) * kDay);
            batch.push_back(PVQuantitySample::quantitySampleWithType(
                steps,
                PVQuantity::quantityWithUnit(count, 4000.0 + static_cast<double>(d % 50) * 100), t,
                t.addingTimeInterval(kDay - 1)));
        }
        flush();
        w->profile = std::make_shared<VLProfile>(w->store);
        // Lets work the profile has queued on the main loop finish here, not inside the first
        // measurement.
        base::RunLoop::main().runUntilIdle();
        return w;
    }();
    return *w;
}

// One statistics-collection query of the range, waited for; its interval count.
size_t collectionQueryIntervals(const std::shared_ptr<PVHealthStore>& store,
                                const PVQuantityTypePtr& type,
                                base::Date from,
                                base::Date to,
                                uint32_t options,
                                const base::DateComponents& interval) {
    std::promise<size_t> done;
    // The start date is passed twice, for the predicate and as the date the intervals are counted
    // from, so the first interval begins exactly at the edge of the range.
    auto query = std::make_shared<PVStatisticsCollectionQuery>(
        type, StorePredicate(PVQuery::predicateForSamplesWithStartDate(from, to, 0)), options, from,
        interval);
    query->setInitialResultsHandler([&](const std::shared_ptr<PVStatisticsCollectionQuery>&,
                                        std::optional<PVStatisticsCollection> collection,
                                        std::optional<base::Error>) {
        // A query that fails without a collection counts as 0 intervals, so the error shows up as
        // a points counter of 0 and doesn't stop the run.
        done.set_value(collection ? collection->statistics().size() : 0);
    });
    executeQuery(store, query);
    // Blocks this thread without turning the run loop, so the handler has to be called from
    // another thread or within executeQuery. The wait also keeps the promise alive for the
    // handler.
    return done.get_future().get();
}

// Daily points at every scope.
healthui::PVDisplayTypePtr displayType(const char* identifier, const char* unit, int64_t style) {
    std::array<healthui::PVDisplayTypeChartingRules::Scope, healthui::PVTimeScopeCount> scopes;
    // Every scope gets the same one-day interval, so the provider is set up for daily points at
    // the year as well as the week, like the store query it is compared with.
    for (auto& s : scopes) {
        s.chartStyle = style;
        s.intervalUnit = base::CalendarUnit::Day;
        s.intervalValue = 1;
    }
    healthui::PVDisplayType::Record record;
    record.identifier = 9;
    record.objectType = PVObjectType::typeForIdentifier(identifier);
    record.preferredUnitByRegion = {{"default", unit}};
    record.chartingRules = std::make_shared<healthui::PVDisplayTypeChartingRules>(
        scopes, 0, std::map<std::string, int>{}, 2, false, false);
    return std::make_shared<healthui::PVDisplayType>(record);
}

// Counts the notices, so a benchmark can tell a new one from those that came before its request.
struct Noticed : VLPortraitDataProviderObserver {
    int notices = 0;
    void dataProviderDidUpdateValues(VLPortraitDataProvider&) override { ++notices; }
};

// args: time scope (0 year, 2 week), statistics options (12 heart rate, 16 steps).
void BM_ChartProviderDailyPoints(benchmark::State& state) {
    auto& w = world();
    const bool steps = state.range(1) == 16;
    auto type = steps ? displayType(PVQuantityTypeIdentifierStepCount, "count", 4)
                      : displayType(PVQuantityTypeIdentifierHeartRate, "count/min", 3);
    auto provider = base::make<VLPortraitStatisticsChartDataProvider>(w.profile, type);
    // Scope, style and options are all set before the first measured load, and the loop is then
    // drained, so the iterations don't pay for the setup.
    provider->setTimeScope(state.range(0));
    provider->setChartStyle(steps ? 4 : 3);
    provider->setStatisticsOptions(static_cast<uint32_t>(state.range(1)));
    auto observer = std::make_shared<Noticed>();
    provider->addObserver(observer);
    base::RunLoop::main().runUntilIdle();
    size_t points = 0;
    for (auto _ : state) {
        // Drops the loaded values so that each iteration loads anew. The count is read only
        // afterwards, so a notice sent during the invalidation itself isn't taken for the answer.
        provider->invalidateValue();
        int before = observer->notices;
        // The result is ignored; the call is made to ask the provider for its data.
        provider->hasLoadedData();
        // Needs both a new notice and loaded data, so neither an old notice nor one sent ahead of
        // the data ends the wait. It gives up after 60 seconds.
        if (!base::RunLoop::main().runUntil(
                [&] { return observer->notices > before && provider->hasLoadedData(); }, 60))
            state.SkipWithError("no notice");
        // Also runs after a timeout, since SkipWithError only ends the loop at its next step;
        // hence the check for missing points. Only the first series is counted.
        points = provider->chartPoints() ? provider->chartPoints()->front().size() : 0;
    }
    state.counters["points"] = static_cast<double>(points);
}

void BM_StoreStatisticsCollectionQuery(benchmark::State& state) {
    auto& w = world();
    const bool steps = state.range(1) == 16;
    auto type = PVObjectType::quantityTypeForIdentifier(steps ? PVQuantityTypeIdentifierStepCount
                                                              : PVQuantityTypeIdentifierHeartRate);
    // The range comes from the same date cache as the profile's charts and is worked out before
    // the loop, so the loop times the query alone.
    auto range = VLGenerateDateRangeForCharts(*w.profile->dateCache(), state.range(0),
                                              healthui::PVCalendarDateTransformNone);
    base::DateComponents day;
    day.setDay(1);
    size_t intervals = 0;
    for (auto _ : state)
        intervals = collectionQueryIntervals(w.store, type, *range.minValue(), *range.maxValue(),
                                             static_cast<uint32_t>(state.range(1)), day);
    // Has the same name as the provider's counter, so the two results can be checked for covering
    // a similar number of days.
    state.counters["points"] = static_cast<double>(intervals);
}

// The three cases of the block cache: zoom, days back from now, steps or heart rate.
struct CacheCase {
    // Zoom level of the block paths; together with an index it names one block.
    int64_t zoom;
    double days;
    bool steps;
    base::CalendarUnit interval;  // what the source reads per point
};

// Maps the benchmark argument to its case; any value other than 0 or 1 gives the steps year. The
// interval has to match what the data source reads at that zoom, or the store query would do a
// different amount of work.
CacheCase cacheCase(int64_t which) {
    switch (which) {
        case 0:
            return {2, 365, false, base::CalendarUnit::Day};
        case 1:
            return {3, 7, false, base::CalendarUnit::Hour};
        default:
            return {0, 365, true, base::CalendarUnit::Day};
    }
}

PVQuantityTypePtr caseType(const CacheCase& c) {
    return PVObjectType::quantityTypeForIdentifier(c.steps ? PVQuantityTypeIdentifierStepCount
                                                           : PVQuantityTypeIdentifierHeartRate);
}

// Steps are added up, while heart rate takes its lowest and highest value. Cache and store query
// both get their options here, so they ask for the same statistics.
uint32_t caseOptions(const CacheCase& c) {
    return c.steps ? PVStatisticsOptionCumulativeSum
                   : PVStatisticsOptionDiscreteMin | PVStatisticsOptionDiscreteMax;
}

// Returns the first and last block, both included. Blocks are whole, so the first may begin before
// the requested day and the last may end after kNow.
std::pair<healthui::PVGraphSeriesDataBlockPath, healthui::PVGraphSeriesDataBlockPath> cachePaths(
    const CacheCase& c) {
    return {healthui::PVGraphSeriesDataBlockPathContainingDate(
                kNow.addingTimeInterval(-c.days * kDay), c.zoom),
            healthui::PVGraphSeriesDataBlockPathContainingDate(kNow, c.zoom)};
}

// Passes reads on and counts them and the blocks they cover.
class CountingSource : public healthui::PVChartCacheDataSource {
  public:
    explicit CountingSource(std::shared_ptr<healthui::PVChartCacheDataSource> source)
        : source_(std::move(source)) {}
    healthui::PVHealthQueryFetchOperationPtr fetchOperationForBlocks(
        const healthui::PVGraphSeriesDataBlockPath& first,
        const healthui::PVGraphSeriesDataBlockPath& last,
        BlocksCompletion completion) override {
        // The counters are plain integers without a lock, so the reads must all be requested from
        // one thread.
        ++reads;
        // Both ends count: blocks 3 to 5 add 3. Only the indexes are compared, so the two paths
        // must have the same zoom.
        blocksRead += last.index - first.index + 1;
        return source_->fetchOperationForBlocks(first, last, std::move(completion));
    }
    // Totals over all iterations, since one source serves the whole benchmark; they are divided by
    // the iteration count at the end.
    int64_t reads = 0;
    int64_t blocksRead = 0;

  private:
    std::shared_ptr<healthui::PVChartCacheDataSource> source_;
};

// arg: the case (0 heart-rate year by day, 1 heart-rate week by hour, 2 steps year by month).
void BM_ChartCacheAllBlocks(benchmark::State& state) {
    auto& w = world();
    const CacheCase c = cacheCase(state.range(0));
    auto type = caseType(c);
    uint32_t options = caseOptions(c);
    auto unit = PVUnit::unitFromString(c.steps ? "count" : "count/min");
    auto [first, last] = cachePaths(c);
    auto counting =
        std::make_shared<CountingSource>(std::make_shared<healthui::PVQuantityTypeDataSource>(
            w.store, type, options, unit, nullptr));
    int64_t blocks = last.index - first.index + 1;
    size_t points = 0;
    for (auto _ : state) {
        // A new cache for each iteration, so every block is missing again and has to be read.
        auto cache = base::make<healthui::PVChartCache>();
        cache->setDataSource(counting);
        // Set before the first request, so that the requests of the loop below can be joined into
        // one read; readsPerRun shows whether they were.
        cache->setShouldBufferFetchOperations(true);
        for (int64_t i = first.index; i <= last.index; ++i)
            cache->cachedBlockForPath({i, c.zoom});
        // Waits until no block of the range is missing, for at most 60 seconds. It checks with
        // hasCachedBlockForPath, leaving cachedBlockForPath as the call that requests a block.
        if (!base::RunLoop::main().runUntil(
                [&] {
                    for (int64_t i = first.index; i <= last.index; ++i)
                        if (!cache->hasCachedBlockForPath({i, c.zoom}))
                            return false;
                    return true;
                },
                60))
            state.SkipWithError("blocks missing");
        // Starts again at 0, so the counter holds the points of one pass and not a sum over all
        // iterations.
        points = 0;
        for (int64_t i = first.index; i <= last.index; ++i)
            if (auto block = cache->cachedBlockForPath({i, c.zoom}))
                points += block->chartPoints().size();
    }
    auto iterations = static_cast<double>(state.iterations());
    state.counters["blocks"] = static_cast<double>(blocks);
    // One read in each iteration gives 1 here, however many iterations the framework chooses. A
    // blocksReadPerRun equal to blocks means that the reads covered no block twice.
    state.counters["readsPerRun"] = static_cast<double>(counting->reads) / iterations;
    state.counters["blocksReadPerRun"] = static_cast<double>(counting->blocksRead) / iterations;
    state.counters["points"] = static_cast<double>(points);
}

void BM_StoreCollectionQueryOfBlocks(benchmark::State& state) {
    auto& w = world();
    const CacheCase c = cacheCase(state.range(0));
    auto type = caseType(c);
    uint32_t options = caseOptions(c);
    auto [first, last] = cachePaths(c);
    // The query runs from the start of the first block to the end of the last, not just over the
    // days of the case, because the cache reads whole blocks too.
    base::Date from = healthui::PVGraphSeriesDataBlockPathMinimumX(first);
    base::Date to = healthui::PVGraphSeriesDataBlockPathMaximumX(last);
    base::DateComponents interval;
    interval.setValue(1, c.interval);
    size_t intervals = 0;
    for (auto _ : state)
        intervals = collectionQueryIntervals(w.store, type, from, to, options, interval);
    state.counters["points"] = static_cast<double>(intervals);
}

}  // namespace

// DenseRange includes both ends, so cases 0, 1 and 2 run. Real time is used because the main
// thread spends much of the measurement waiting, which its CPU time wouldn't show.
BENCHMARK(BM_ChartCacheAllBlocks)
    ->ArgName("case")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Takes the same cases as the cache benchmark, so each result has its counterpart with the same
// case number.
BENCHMARK(BM_StoreCollectionQueryOfBlocks)
    ->ArgName("case")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ChartProviderDailyPoints)
    ->ArgNames({"scope", "options"})
    ->Args({0, 12})
    ->Args({2, 12})
    ->Args({0, 16})
    ->Args({2, 16})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The argument pairs must stay the same as those of the provider benchmark above, since results
// are compared pair by pair.
BENCHMARK(BM_StoreStatisticsCollectionQuery)
    ->ArgNames({"scope", "options"})
    ->Args({0, 12})
    ->Args({2, 12})
    ->Args({0, 16})
    ->Args({2, 16})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The world is never destroyed, so its folder has to be removed by hand once the last
    // benchmark is done.
    std::filesystem::remove_all(world().folder);
    return 0;
}
