// The Today tab at 390x844, scale 3, on a year of demo data:
// - the month calendar flicked through 24 months in 16 ms frames (the rows
//   re-tile on the way), beside frames of the calendar standing still
//   (goal: median frame within 1.5x, none over 16.7 ms);
// - a page turn of the day pager (the re-pointed list starts its queries,
//   which run on the store's queue), beside frames of the pager standing
//   still (goal: no frame over 16.7 ms);
// - a cold start in this process: from making the profile to the first frame
//   of the Today tab showing today's values, beside the same steps on an
//   empty store (goal: within 1.5x and under 150 ms).
// Counters are in milliseconds. The stores live in a temporary folder that
// is removed at the end.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "VLProfile.h"
#include "VLUserActivityManager.h"
#include "ViewControllers/Calendar/VLCalendarScrollViewController.h"
#include "ViewControllers/Today/VLTodayViewController.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "gfx/ImageContext.h"
#include "health/PVHealthStore.h"
#include "healthstore/HealthStoreTool.h"
#include "healthui/PVNavigationController.h"
#include "ui/lists/ScrollView.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

constexpr const char* kNowText = "2024-03-20T12:00:00Z";
constexpr double kFrame = 0.016;

struct Folder {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("health_today_tab_bench_" + std::to_string(::getpid()));
    Folder() {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path / "app");
        std::ostringstream out, err;
        healthstore::HealthStoreTool tool(out, err);
        if (tool.run({"demo", "--store", (path / "demo").string(), "--seed", "7", "--days", "365",
                      "--end", kNowText}) != 0)
            std::abort();
        std::filesystem::create_directories(path / "empty");
    }
    ~Folder() { std::filesystem::remove_all(path); }
};

Folder& folder() {
    static Folder f;
    return f;
}

// A phone window showing the Today tab of a store.
struct Scene {
    explicit Scene(const char* store) {
        base::setApplicationDataDirectory(folder().path / "app");
        base::Bundle::setMainResourcePath(base::executableDirectory() / "../bin/health/Resources");
        auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
        window = base::make<ui::Window>(screen);
        window->makeKeyAndVisible();
        healthStore = std::make_shared<health::PVHealthStore>(folder().path / store);
        profile = std::make_shared<VLProfile>(healthStore);
        root = base::make<VLTodayViewController>(profile);
        profile->userActivityManager()->setRootViewController(root);
        window->setRootViewController(root);
    }
    ~Scene() {
        root.reset();
        window.reset();
        base::RunLoop::main().runUntilIdle();
    }
    double frame(gfx::ImageContext& target) { return timedFrame(*window, target, true); }
    bool todayLoaded() const {
        auto day = root->currentDayViewController();
        return day && day->haveQueriesReturned();
    }
    void waitForToday() {
        base::RunLoop::main().runUntil([&] { return todayLoaded(); }, 30);
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<health::PVHealthStore> healthStore;
    std::shared_ptr<VLProfile> profile;
    std::shared_ptr<VLTodayViewController> root;
};

void BM_MonthCalendarFlick24Months(benchmark::State& state) {
    base::ScopedManualClock clock(*base::Date::fromISO8601(kNowText));
    for (auto _ : state) {
        Scene scene("demo");
        scene.waitForToday();
        scene.root->innerNavigationController()->popViewControllerAnimated(false);
        gfx::ImageContext target(scene.window->bounds().size, 3, true);
        scene.frame(target);
        auto calendar = scene.root->monthViewController()->calendarScrollViewController();
        auto scroll = calendar->scrollView();
        std::vector<double> still, flicking;
        for (int i = 0; i < 60; ++i) {
            clock->advance(kFrame);
            still.push_back(scene.frame(target));
        }
        // About 24 months of rows (105 weeks of ~55 points) at 60 points a frame.
        const double distance = 105 * 55;
        for (double moved = 0; moved < distance; moved += 60) {
            clock->advance(kFrame);
            scroll->setContentOffset({0, scroll->contentOffset().y + 60});
            flicking.push_back(scene.frame(target));
        }
        state.counters["still_median_ms"] = median(still);
        state.counters["flick_median_ms"] = median(flicking);
        state.counters["flick_worst_ms"] = *std::max_element(flicking.begin(), flicking.end());
        state.counters["flick_frames"] = static_cast<double>(flicking.size());
        state.counters["rows"] = static_cast<double>(calendar->weekViews().size());
    }
}
BENCHMARK(BM_MonthCalendarFlick24Months)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DayPagerPageTurn(benchmark::State& state) {
    base::ScopedManualClock clock(*base::Date::fromISO8601(kNowText));
    for (auto _ : state) {
        Scene scene("demo");
        scene.waitForToday();
        gfx::ImageContext target(scene.window->bounds().size, 3, true);
        scene.frame(target);
        std::vector<double> still, turning;
        for (int i = 0; i < 60; ++i) {
            clock->advance(kFrame);
            still.push_back(scene.frame(target));
        }
        // A swipe to the previous day, then its settling, frame by frame.
        auto pager = scene.root->dayPageViewController();
        auto scroll = pager->scrollView();
        const double start = scroll->contentOffset().x;
        for (int i = 1; i <= 20; ++i) {
            clock->advance(kFrame);
            scroll->setContentOffset({start - 390.0 * i / 20, 0});
            turning.push_back(scene.frame(target));
        }
        for (int i = 0; i < 60; ++i) {
            clock->advance(kFrame);
            turning.push_back(scene.frame(target));
        }
        state.counters["still_worst_ms"] = *std::max_element(still.begin(), still.end());
        state.counters["turn_median_ms"] = median(turning);
        state.counters["turn_worst_ms"] = *std::max_element(turning.begin(), turning.end());
    }
}
BENCHMARK(BM_DayPagerPageTurn)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ColdStartToTodaysValues(benchmark::State& state) {
    base::ScopedManualClock clock(*base::Date::fromISO8601(kNowText));
    for (auto _ : state) {
        double times[2] = {0, 0};
        const char* stores[2] = {"demo", "empty"};
        for (int k = 0; k < 2; ++k) {
            auto start = std::chrono::steady_clock::now();
            Scene scene(stores[k]);
            scene.waitForToday();
            gfx::ImageContext target(scene.window->bounds().size, 3, true);
            scene.frame(target);
            times[k] = millisecondsSince(start);
        }
        state.counters["demo_ms"] = times[0];
        state.counters["empty_ms"] = times[1];
        state.counters["ratio"] = times[1] > 0 ? times[0] / times[1] : 0;
    }
}
BENCHMARK(BM_ColdStartToTodaysValues)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    folder();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
