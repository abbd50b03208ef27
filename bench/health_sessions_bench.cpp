// The workouts list of the heart room over a year: 200 workouts within a year
// of heart rate every five minutes. Measures the list from its creation to
// every row showing its range, beside the same 200 statistics queries run
// one after another on the store. Counters: both times (ms) and their ratio;
// the run fails when the list takes more than 1.3 times the bare queries.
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
#include "ViewControllers/HealthData/Heart/VLHeartRateSessionListViewController.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantitySample.h"
#include "health/PVQuery.h"
#include "health/PVQueryExecutor.h"
#include "health/PVStatisticsQuery.h"
#include "health/PVTypeIdentifiers.h"
#include "health/PVWorkout.h"
#include "health/PVWorkoutActivityType.h"

namespace {

// 31,536,000 seconds. The samples, the workout slots and the list's date interval are all cut from
// this one length, so a change to it moves them together.
constexpr double kYear = 365 * 24 * 3600.0;
constexpr int kWorkouts = 200;
constexpr double kRatio = 1.3;

void fill(const std::shared_ptr<health::PVHealthStore>& store, base::Date start) {
    using namespace health;
    std::vector<PVObjectPtr> objects;
    auto heartRate = PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierHeartRate);
    const auto bpm = PVUnit::unitFromString("count/min");
    // 31,536,000 / 300 gives 105,120 samples. The value steps by 37 modulo 100, so a hundred
    // samples in a row all differ, between 60 and 99.6: sample 1 gives 74.8, sample 2 gives 89.6,
    // sample 3 gives 64.4.
    for (double t = 0; t < kYear; t += 300) {
        const double value = 60 + 40 * ((static_cast<int64_t>(t / 300) * 37) % 100) / 100.0;
        objects.push_back(PVQuantitySample::quantitySampleWithType(
            heartRate, PVQuantity(bpm, value), start.addingTimeInterval(t),
            start.addingTimeInterval(t)));
    }
    for (int i = 0; i < kWorkouts; ++i) {
        // Slots are 157,680 s apart, and each 45-minute workout starts an hour into its slot. The
        // last ends 31,384,620 s after the start, still within the year, so the list's interval
        // covers all 200.
        const base::Date begin = start.addingTimeInterval(i * (kYear / kWorkouts) + 3600);
        objects.push_back(PVWorkout::workoutWithActivityType(PVWorkoutActivityTypeRunning, begin,
                                                             begin.addingTimeInterval(2700)));
    }
    // The handler refers to this local promise, so the function has to wait for it before
    // returning; the wait also makes sure the save is over before anything is measured.
    std::promise<void> done;
    store->saveObjects(objects, [&](bool, std::optional<base::Error>) { done.set_value(); });
    done.get_future().wait();
}

// The 200 workouts' statistics, one query after another.
double bareQueries(const std::shared_ptr<health::PVHealthStore>& store, base::Date start) {
    using namespace health;
    auto heartRate = PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierHeartRate);
    const auto began = std::chrono::steady_clock::now();
    for (int i = 0; i < kWorkouts; ++i) {
        // The same formula as in fill(), with the same 2,700 s length. The two must change
        // together, or these queries would no longer cover the workouts.
        const base::Date begin = start.addingTimeInterval(i * (kYear / kWorkouts) + 3600);
        // A promise can be set only once, so each query gets its own. Waiting on it before the
        // next round keeps the queries strictly one at a time.
        std::promise<void> done;
        auto query = std::make_shared<PVStatisticsQuery>(
            heartRate,
            StorePredicate(PVQuery::predicateForSamplesWithinDateInterval(
                base::DateInterval(begin, 2700.0), 0)),
            PVStatisticsOptionDiscreteMin | PVStatisticsOptionDiscreteMax,
            [&](const auto&, std::optional<PVStatistics>, std::optional<base::Error>) {
                done.set_value();
            });
        executeQuery(store, query);
        done.get_future().wait();
    }
    return millisecondsSince(began);
}

void BM_WorkoutSessionRanges(benchmark::State& state) {
    base::ScopedManualClock clock;
    // mkdtemp writes the folder's unique name over the X's, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/health_sessions_bench.XXXXXX";
    std::filesystem::path dir = mkdtemp(pattern);
    base::setApplicationDataDirectory(dir / "app");
    std::filesystem::create_directories(dir / "app");
    base::Bundle::setMainResourcePath(std::filesystem::path(SUITE_SOURCE_DIR) / "health" /
                                      "Resources");
    const base::Date start = base::Date::now().addingTimeInterval(-kYear);
    auto store = std::make_shared<health::PVHealthStore>(dir / "store");
    fill(store, start);
    for (auto _ : state) {
        auto profile = std::make_shared<VLProfile>(store);
        const double bare = bareQueries(store, start);
        // Started before the controller is made, so its construction counts as well as its view
        // load and its queries.
        const auto began = std::chrono::steady_clock::now();
        auto list = base::make<VLHeartRateSessionListViewController>(
            0, base::DateInterval(start, kYear), profile);
        list->loadViewIfNeeded();
        base::RunLoop::main().runUntil(
            [&] {
                // Both halves are needed: the active queries may be empty before the workouts have
                // arrived, and the 200 sessions may be there while statistics are still running.
                return list->sessions().size() == kWorkouts && list->activeDataQueries().empty();
            },
            120);
        const double shown = millisecondsSince(began);
        state.counters["list_ms"] = shown;
        state.counters["bare_queries_ms"] = bare;
        state.counters["ratio"] = bare > 0 ? shown / bare : 0;
        // The count is checked again because the wait may end without its condition. With bare
        // queries of 400 ms, the list fails above 520 ms.
        if (list->sessions().size() != kWorkouts || shown > kRatio * bare)
            state.SkipWithError("the list takes more than 1.3 times the bare queries");
        // The list goes first and the loop then runs idle, so work it left queued is handled while
        // the profile and store still exist.
        list.reset();
        base::RunLoop::main().runUntilIdle();
    }
    // The store is let go before its folder is deleted.
    store.reset();
    base::Bundle::setMainResourcePath({});
    base::setApplicationDataDirectory({});
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WorkoutSessionRanges)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
