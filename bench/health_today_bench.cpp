// The Today day list on a year of demo data at 390x844, scale 3.
// (a) Frames of a demo day's list scrolled to the end and back at 30 pt a
//     frame, beside frames of the same screen standing still. Goal: the
//     scrolling median within 8.3 ms and within 2x of the still one.
// (b) The time from setCurrentDate to the table reloaded with the day's rows,
//     beside the list's two queries (latest summaries, activity summary) run
//     alone for that day in the same run. Goal: within 1.3x.
// The store is made in a temporary folder and removed when the run ends.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "HealthBenchWorld.h"
#include "VLProfile.h"
#include "ViewControllers/Today/VLTodayDayViewController.h"
#include "base/Calendar.h"
#include "base/Clock.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "gfx/ImageContext.h"
#include "health/PVActivitySummaryQuery.h"
#include "health/PVHealthStore.h"
#include "health/PVLatestSummariesQuery.h"
#include "health/PVQueryExecutor.h"
#include "healthstore/DemoDataGenerator.h"
#include "healthstore/StoreCalls.h"
#include "ui/lists/TableView.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

const base::Date kNow = *base::Date::fromISO8601("2024-03-20T15:00:00Z");
constexpr double kDay = 86400;
constexpr double kFrame = 1.0 / 60;
constexpr double kStep = 30;

HealthBenchWorld* made = nullptr;

HealthBenchWorld& world() {
    if (made)
        return *made;
    made = new HealthBenchWorld("health_today_bench", kNow, [](const auto& store) {
        healthstore::DemoDataGenerator generator(1, 365, kNow, base::Calendar::current());
        return generator.generate(20000, [&](healthstore::DemoDataGenerator::Batch batch) {
            if (healthstore::saveObjectsAndWait(store, std::move(batch.objects)))
                return false;
            return !healthstore::saveActivitySummariesAndWait(store, std::move(batch.summaries));
        });
    });
    const auto& favorites = made->profile->favoriteDisplayTypesController();
    base::RunLoop::main().runUntil([&] { return favorites->hasLoadedInitialState(); }, 30);
    return *made;
}

// Removes the store once the runs are over.
void tearDownWorld() {
    if (made)
        made->tearDown();
}

int64_t rowCount(ui::TableView& table) {
    int64_t rows = 0;
    for (int64_t s = 0; s < table.numberOfSections(); ++s)
        rows += table.numberOfRowsInSection(s);
    return rows;
}

struct Scene {
    explicit Scene(base::Date day) {
        auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
        window = base::make<ui::Window>(screen);
        list = base::make<VLTodayDayViewController>(world().profile, day);
        window->setRootViewController(list);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
    bool waitForRows() {
        return base::RunLoop::main().runUntil(
            [&] {
                window->layoutIfNeeded();
                return list->haveQueriesReturned() && rowCount(*list->tableView()) > 0;
            },
            30);
    }
    double frame(gfx::ImageContext& target) { return timedFrame(*window, target, false); }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<VLTodayDayViewController> list;
};

void BM_TodayListScrolling(benchmark::State& state) {
    auto& w = world();
    for (auto _ : state) {
        Scene scene(kNow);
        if (!scene.waitForRows()) {
            state.SkipWithError("the day never loaded");
            return;
        }
        auto& table = *scene.list->tableView();
        gfx::ImageContext target(scene.window->bounds().size, 3, true);
        // Past the first frames, which build the visible cells.
        for (int i = 0; i < 5; ++i)
            scene.frame(target);
        std::vector<double> scrolling;
        const double top = table.minimumContentOffset().y;
        for (int pass = 0; pass < 2; ++pass) {
            double y = top;
            while (true) {
                const double bottom = table.maximumContentOffset().y;
                const double at =
                    pass == 0 ? std::min(y, bottom) : std::max(bottom - (y - top), top);
                w.clock->clock().advance(kFrame);
                table.setContentOffset({0, at});
                scrolling.push_back(scene.frame(target));
                if ((pass == 0 && at >= bottom) || (pass == 1 && at <= top))
                    break;
                y += kStep;
            }
        }
        std::vector<double> still;
        for (int i = 0; i < 200; ++i) {
            w.clock->clock().advance(kFrame);
            scene.window->setNeedsRender();
            table.setNeedsLayout();
            still.push_back(scene.frame(target));
        }
        const double scroll = median(scrolling);
        const double stand = median(still);
        state.counters["rows"] = static_cast<double>(rowCount(table));
        state.counters["frames"] = static_cast<double>(scrolling.size());
        state.counters["scroll_frame_ms"] = scroll;
        state.counters["still_frame_ms"] = stand;
        state.counters["scroll_over_still"] = stand > 0 ? scroll / stand : 0;
    }
}
BENCHMARK(BM_TodayListScrolling)->Unit(benchmark::kMillisecond)->Iterations(1);

// Both queries of a day, alone: started together, timed until both answered
// on the main queue (where the list takes its answers too).
double bareQueriesMilliseconds(base::Date day) {
    const auto& store = world().store;
    const base::Calendar calendar = base::Calendar::current();
    auto answered = std::make_shared<std::atomic<int>>(0);
    const auto start = std::chrono::steady_clock::now();
    auto latest = std::make_shared<health::PVLatestSummariesQuery>(
        day, calendar, [answered](const auto&, auto, std::optional<base::Error>) {
            base::DispatchQueue::main()->async([answered] { ++*answered; });
        });
    auto activity = std::make_shared<health::PVActivitySummaryQuery>(
        health::PVQuery::predicateForActivitySummaryWithDateComponents(
            health::PVActivitySummaryDateComponentsFromDate(day, calendar)),
        [answered](const auto&, auto, std::optional<base::Error>) {
            base::DispatchQueue::main()->async([answered] { ++*answered; });
        });
    health::executeQuery(store, activity);
    health::executeQuery(store, latest);
    base::RunLoop::main().runUntil([&] { return *answered >= 2; }, 30);
    const double ms = millisecondsSince(start);
    health::stopQuery(store, latest);
    health::stopQuery(store, activity);
    base::RunLoop::main().runUntilIdle();
    return ms;
}

void BM_TodayDayChange(benchmark::State& state) {
    world();
    for (auto _ : state) {
        Scene scene(kNow);
        if (!scene.waitForRows()) {
            state.SkipWithError("the day never loaded");
            return;
        }
        std::vector<double> list;
        std::vector<double> bare;
        // Page back through two weeks of demo days, and the bare queries of each.
        for (int back = 1; back <= 14; ++back) {
            const base::Date day(kNow.timeIntervalSinceReferenceDate() - back * kDay);
            bare.push_back(bareQueriesMilliseconds(day));
            const auto start = std::chrono::steady_clock::now();
            scene.list->setCurrentDate(day);
            if (!scene.waitForRows()) {
                state.SkipWithError("a day never loaded");
                return;
            }
            list.push_back(millisecondsSince(start));
            base::RunLoop::main().runUntilIdle();
        }
        const double l = median(list);
        const double b = median(bare);
        state.counters["list_ms"] = l;
        state.counters["bare_queries_ms"] = b;
        state.counters["list_over_bare"] = b > 0 ? l / b : 0;
    }
}
BENCHMARK(BM_TodayDayChange)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tearDownWorld();
    return 0;
}
