// The sleep room's chart source over a year of nights (in bed and asleep
// each night) at the month scope: from asking the room's chart cache for the
// year's blocks to every block's points, beside the store's sleep query of
// the same range turned into nights. Counters: both times (ms) and their
// ratio; the run fails when the source takes more than 1.5 times the query.
// The store lives in a folder of its own, removed at the end.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "VLProfile.h"
#include "ViewControllers/HealthData/Sleep/VLSleepRoomDataSource.h"
#include "base/Bundle.h"
#include "base/Calendar.h"
#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "health/PVCategorySample.h"
#include "health/PVCategoryType.h"
#include "health/PVHealthStore.h"
#include "health/PVSleepAnalysisUtilities.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVGraphSeriesDataBlockPath.h"

namespace {

constexpr int kNights = 365;
constexpr double kDay = 24 * 3600.0;
constexpr int64_t kMonthScope = 1;
constexpr double kRatio = 1.5;

void fill(const std::shared_ptr<health::PVHealthStore>& store, base::Date firstEvening) {
    using namespace health;
    auto sleep = PVObjectType::categoryTypeForIdentifier(PVCategoryTypeIdentifierSleepAnalysis);
    std::vector<PVObjectPtr> objects;
    for (int night = 0; night < kNights; ++night) {
        // Bed between 22:00 and 23:30, up seven to eight and a half hours later.
        const base::Date bed =
            firstEvening.addingTimeInterval(night * kDay + 4 * 3600 + (night % 4) * 1800);
        const double length = 7 * 3600 + (night % 3) * 2700;
        objects.push_back(PVCategorySample::categorySampleWithType(sleep, 0, bed,
                                                                   bed.addingTimeInterval(length)));
        objects.push_back(PVCategorySample::categorySampleWithType(
            sleep, 1, bed.addingTimeInterval(1200), bed.addingTimeInterval(length - 600)));
    }
    std::promise<void> done;
    store->saveObjects(objects, [&](bool, std::optional<base::Error>) { done.set_value(); });
    done.get_future().wait();
}

// The store's nights of the range, as the room's panels read them.
double bareQuery(const std::shared_ptr<health::PVHealthStore>& store,
                 const base::DateInterval& range) {
    const auto began = std::chrono::steady_clock::now();
    std::promise<size_t> done;
    health::PVSleepAnalysisUtilities::fetchSleepDays(
        store, range, base::Calendar::current(),
        [&](std::vector<health::PVSleepDay> days, std::optional<base::Error>) {
            done.set_value(days.size());
        });
    done.get_future().wait();
    return millisecondsSince(began);
}

void BM_SleepRoomSourceYearAtMonthScope(benchmark::State& state) {
    base::ScopedManualClock clock;
    char pattern[] = "/tmp/health_sleep_room_bench.XXXXXX";
    std::filesystem::path dir = mkdtemp(pattern);
    base::setApplicationDataDirectory(dir / "app");
    std::filesystem::create_directories(dir / "app");
    base::Bundle::setMainResourcePath(std::filesystem::path(SUITE_SOURCE_DIR) / "health" /
                                      "Resources");
    const base::Calendar calendar = base::Calendar::current();
    const base::Date today = calendar.startOfDayForDate(base::Date::now());
    const base::Date firstEvening = today.addingTimeInterval(-kNights * kDay - 6 * 3600);
    auto store = std::make_shared<health::PVHealthStore>(dir / "store");
    fill(store, firstEvening);
    const base::DateInterval range(firstEvening, kNights * kDay);
    for (auto _ : state) {
        auto profile = std::make_shared<VLProfile>(store);
        const double bare = bareQuery(store, range);
        auto source = base::make<VLSleepRoomDataSource>(profile);
        const auto& cache = source->chartCache();
        base::RunLoop::main().runUntilIdle();
        const auto began = std::chrono::steady_clock::now();
        const auto first =
            healthui::PVGraphSeriesDataBlockPathContainingDate(range.start, kMonthScope);
        const auto last =
            healthui::PVGraphSeriesDataBlockPathContainingDate(range.end(), kMonthScope);
        cache->blocksRequestedFromPath(first, last);
        auto allCached = [&] {
            for (int64_t i = first.index; i <= last.index; ++i)
                if (!cache->hasCachedBlockForPath({i, kMonthScope}))
                    return false;
            return true;
        };
        base::RunLoop::main().runUntil(allCached, 120);
        const double shown = millisecondsSince(began);
        size_t points = 0;
        for (int64_t i = first.index; i <= last.index; ++i)
            if (auto block = cache->cachedBlockForPath({i, kMonthScope}))
                points += block->chartPoints().size();
        state.counters["source_ms"] = shown;
        state.counters["bare_query_ms"] = bare;
        state.counters["ratio"] = bare > 0 ? shown / bare : 0;
        state.counters["points"] = static_cast<double>(points);
        if (!allCached() || points < 3 * (kNights - 1) || shown > kRatio * bare)
            state.SkipWithError("the sleep source takes more than 1.5 times the store's query");
        source.reset();
        base::RunLoop::main().runUntilIdle();
    }
    store.reset();
    base::Bundle::setMainResourcePath({});
    base::setApplicationDataDirectory({});
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SleepRoomSourceYearAtMonthScope)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
