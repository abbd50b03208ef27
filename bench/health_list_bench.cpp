// The show-all-data list of heart rates on a 390x844 screen at scale 3.
// Fling: 2,000 of 10,000 rows scrolled in 16 ms frames while the pages load,
// beside the same fling over the already loaded list; counters give both
// median frames and fail the run when the loading fling's is above 1.2 times
// the loaded one's. First page: the provider's first 200 of 100,000 samples
// beside a bare store query of the same page; fails above 1.3 times. Each
// store lives in a folder of its own, removed at the end.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "VLProfile.h"
#include "ViewControllers/HealthData/DataList/VLDataListViewController.h"
#include "ViewControllers/HealthData/DataList/VLQuantityListDataProvider.h"
#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "gfx/ImageContext.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantitySample.h"
#include "health/PVQuantityType.h"
#include "health/PVQueryExecutor.h"
#include "health/PVSampleQuery.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVDisplayTypeController.h"
#include "ui/controllers/NavigationController.h"
#include "ui/lists/TableView.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

constexpr double kFrame = 0.016;
// Points scrolled per frame: 60 every 16 ms is 3,750 points a second.
constexpr double kStep = 60;

// Both benchmarks declare the folder before the store, so the store's local reference is released
// before the folder is destroyed.
struct Folder : BenchDataFolder {
    Folder() : BenchDataFolder("health_list_bench") {}
};

health::PVQuantityTypePtr heartRateType() {
    return health::PVObjectType::quantityTypeForIdentifier(
        health::PVQuantityTypeIdentifierHeartRate);
}

// Sample i lies 30 seconds before sample i - 1 and has the value 55 + i % 60, so sample 61 is 56
// at 1,830 seconds before the newest. 10,000 samples cover about three and a half days. Returns
// once the save has reported back.
void fill(health::PVHealthStore& store, int count) {
    std::vector<health::PVObjectPtr> samples;
    samples.reserve(static_cast<size_t>(count));
    const base::Date newest = base::Date::now();
    const auto unit = health::PVUnit::unitFromString("count/min");
    for (int i = 0; i < count; ++i) {
        const base::Date at = newest.addingTimeInterval(-30.0 * i);
        samples.push_back(health::PVQuantitySample::quantitySampleWithType(
            heartRateType(), health::PVQuantity::quantityWithUnit(unit, 55 + i % 60), at, at));
    }
    std::promise<bool> done;
    store.saveObjects(std::move(samples),
                      [&](bool ok, std::optional<base::Error>) { done.set_value(ok); });
    done.get_future().get();
}

void BM_ListFlingWhilePagesLoad(benchmark::State& state) {
    base::ScopedManualClock clock;
    Folder folder;
    auto store = std::make_shared<health::PVHealthStore>(folder.path / "store");
    fill(*store, 10000);
    for (auto _ : state) {
        auto profile = std::make_shared<VLProfile>(store);
        auto type = profile->displayTypeController()->displayTypeWithIdentifier(6);
        auto provider = std::make_shared<VLQuantityListDataProvider>(type, profile);
        auto list = base::make<VLDataListViewController>(type, profile, provider);
        auto window = base::make<ui::Window>(
            std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844")));
        window->setRootViewController(base::make<ui::NavigationController>(list));
        window->makeKeyAndVisible();
        // The first page has to be in before the fling starts, so that the list has rows to scroll
        // and the opening load does not count as a frame.
        base::RunLoop::main().runUntil([&] { return provider->samples().count() >= 200; }, 30);
        base::RunLoop::main().runUntilIdle();
        gfx::ImageContext target(window->bounds().size, 3, true);
        auto table = list->tableView();
        // Starts at the top each time, so both flings take the same path. With a top offset of 0,
        // 2,000 rows of 44 points are 88,000 points, reached at frame 1,467.
        auto fling = [&](int rows) {
            std::vector<double> frames;
            table->setContentOffset(table->minimumContentOffset());
            for (int frame = 0;; ++frame) {
                // The manual clock moves on by 16 ms per frame, however long the drawing really
                // took.
                clock->advance(kFrame);
                const double y = table->minimumContentOffset().y + kStep * frame;
                // The end of the content is read again in each frame, because it moves down as
                // pages arrive. The offset is held to it, and the fling stops there if it comes
                // before the wanted row.
                table->setContentOffset({0, std::min(y, table->maximumContentOffset().y)});
                frames.push_back(timedFrame(*window, target, true));
                if (y >= 44.0 * rows || y >= table->maximumContentOffset().y)
                    break;
            }
            return frames;
        };
        const auto loading = fling(2000);
        // Everything the first fling asked for is here now.
        base::RunLoop::main().runUntil([&] { return provider->samples().count() >= 2200; }, 30);
        const auto loaded = fling(2000);
        state.counters["rows"] = static_cast<double>(provider->samples().count());
        state.counters["loading_frame_ms"] = median(loading);
        state.counters["loaded_frame_ms"] = median(loaded);
        // The floor of 1e-9 avoids a division by zero. The check below multiplies instead: against
        // a loaded median of 2.0 ms, 2.5 ms fails and 2.3 ms passes.
        state.counters["ratio"] = median(loading) / std::max(1e-9, median(loaded));
        if (median(loading) > 1.2 * median(loaded))
            state.SkipWithError("flinging while pages load is above 1.2 times the loaded list");
        // The window goes first, then the work still queued runs while the list, provider and
        // profile are alive.
        window.reset();
        base::RunLoop::main().runUntilIdle();
    }
}
BENCHMARK(BM_ListFlingWhilePagesLoad)->Unit(benchmark::kSecond)->Iterations(1);

void BM_FirstPageOf100000(benchmark::State& state) {
    Folder folder;
    auto store = std::make_shared<health::PVHealthStore>(folder.path / "store");
    fill(*store, 100000);
    auto profile = std::make_shared<VLProfile>(store);
    auto type = profile->displayTypeController()->displayTypeWithIdentifier(6);
    std::vector<double> provided, bare;
    for (auto _ : state) {
        // Provider and bare query take turns, so a slow spell of the machine touches both, and the
        // medians of five rounds drop a single outlier.
        for (int i = 0; i < 5; ++i) {
            // A new provider each round, so none starts with samples an earlier one has collected.
            auto provider = std::make_shared<VLQuantityListDataProvider>(type, profile);
            bool updated = false;
            auto start = std::chrono::steady_clock::now();
            provider->dataListViewControllerShouldStartCollectingDataWithUpdateHandler(
                nullptr, [&] { updated = true; });
            // The main loop is run here so that the update can be delivered while this thread
            // waits.
            base::RunLoop::main().runUntil([&] { return updated; }, 60);
            provided.push_back(millisecondsSince(start));
            // The handler refers to updated, which ends with this round, so collecting stops here.
            // The time is already taken.
            provider->dataListViewControllerShouldStopCollectingData(nullptr);

            std::promise<size_t> page;
            start = std::chrono::steady_clock::now();
            // The limit of 200 has to match the provider's first page, or the ratio compares
            // different amounts of work.
            health::executeQuery(
                store, std::make_shared<health::PVSampleQuery>(
                           heartRateType(), std::nullopt, 200,
                           std::vector<health::PVSortDescriptor>{
                               health::PVSortDescriptor::sortDescriptorWithKey(
                                   health::PVSampleSortIdentifierEndDate, false)},
                           [&](const auto&, health::PVSampleArray results,
                               std::optional<base::Error>) { page.set_value(results.size()); }));
            // This blocks the main thread without running its loop, so the query's handler has to
            // arrive on another thread.
            benchmark::DoNotOptimize(page.get_future().get());
            bare.push_back(millisecondsSince(start));
        }
    }
    state.counters["provider_ms"] = median(provided);
    state.counters["bare_query_ms"] = median(bare);
    state.counters["ratio"] = median(provided) / std::max(1e-9, median(bare));
    if (median(provided) > 1.3 * median(bare))
        state.SkipWithError("the provider's first page is above 1.3 times the bare query");
    // The profile is let go first, so that work still queued on the main loop finishes before the
    // store and its folder go.
    profile.reset();
    base::RunLoop::main().runUntilIdle();
}
BENCHMARK(BM_FirstPageOf100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
