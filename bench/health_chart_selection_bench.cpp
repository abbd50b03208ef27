// The interactive chart's selection frames: a point selection dragged across
// a week of daily steps at 390×844 scale 3, the annotation rebuilt on every
// point change, beside the same chart standing still with its annotation
// shown. Prints both medians and a verdict against 120 frames a second.

#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <vector>

#include <unistd.h>

#include "BenchSupport.h"
#include "HealthBenchWorld.h"
#include "InteractiveCharts/VLInteractiveChartViewController.h"
#include "VLProfile.h"
#include "VLSelectedTimeScopeController.h"
#include "base/Clock.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "gfx/ImageContext.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantitySample.h"
#include "healthui/PVDisplayTypeController.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

using namespace healthui;

namespace {

// A Wednesday afternoon in UTC, so the current week holds four days of steps, Sunday to Wednesday.
// waitForPoints and the use of contexts[3] both depend on that count; a date earlier in the week
// would leave too few points.
const base::Date kNow = *base::Date::fromISO8601("2024-03-20T15:00:00Z");
constexpr double kDay = 86400;
constexpr double kFrameGoal = 1000.0 / 120;
constexpr int kFrames = 240;

// Stays null until the first call of world(), which lets tearDownWorld do nothing when no
// benchmark ever built the store.
HealthBenchWorld* made = nullptr;

HealthBenchWorld& world() {
    if (made)
        return *made;
    // The lambda fills the new store and returns whether the save succeeded.
    made = new HealthBenchWorld("health_chart_selection_bench", kNow, [](const auto& store) {
        // A year of steps, a few samples a day.
        std::vector<health::PVObjectPtr> samples;
        const auto steps =
            health::PVObjectType::quantityTypeForIdentifier("PVQuantityTypeIdentifierStepCount");
        for (int day = 0; day < 365; ++day)
            for (int part = 0; part < 4; ++part) {
                // The four parts start at 15:00, 11:00, 07:00 and 03:00 UTC, so all samples of one
                // step of the loop stay within one UTC day.
                const base::Date start = kNow.addingTimeInterval(-day * kDay - part * 4 * 3600.0);
                // Values are computed, not random, so runs are comparable. Day 0 gets 1000, 1011,
                // 1022 and 1033, and day 1 starts at 1037, so neighbouring days have different
                // totals.
                samples.push_back(health::PVQuantitySample::quantitySampleWithType(
                    steps,
                    health::PVQuantity::quantityWithUnit(health::PVUnit::countUnit(),
                                                         1000 + (day * 37 + part * 11) % 3000),
                    start, start.addingTimeInterval(1800)));
            }
        // The callback holds this local by reference. That works because get() below blocks until
        // the callback has set the value.
        std::promise<bool> saved;
        store->saveObjects(samples,
                           [&](bool ok, std::optional<base::Error>) { saved.set_value(ok); });
        return saved.get_future().get();
    });
    return *made;
}

void tearDownWorld() {
    if (made)
        made->tearDown();
}

struct Scene {
    Scene() {
        auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
        window = base::make<ui::Window>(screen);
        // The scope is set before the chart is made, and waitForPoints divides the plot into the
        // seven days of a week to match it.
        world().profile->selectedTimeScopeController()->setSelectedTimeScope(2);
        chart = base::make<VLInteractiveChartViewController>(
            std::vector<PVDisplayTypePtr>{
                world().profile->displayTypeController()->displayTypeWithIdentifier(85)},
            world().profile, std::nullopt, 0);
        window->setRootViewController(chart);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }

    // The week's points with their records, once they have loaded.
    bool waitForPoints() {
        // Polls for at most 30 seconds and returns whether the points came. Each poll moves the
        // clock, lays out the window and collects the points again.
        return base::RunLoop::main().runUntil(
            [&] {
                world().clock->clock().advance(0.05);
                window->layoutIfNeeded();
                // Each poll starts from an empty list; otherwise points found by an earlier,
                // incomplete poll would appear twice and shift the indexes.
                contexts.clear();
                auto* graph = chart->graphView();
                graph->enumerateVisibleCoordinatesWithBlock(
                    [&](int64_t stack, const PVGraphSeriesPtr& series, const PVChartPointPtr& p) {
                        // A point without its record can't fill the annotation, so it is left out
                        // and the poll goes on until enough points have one.
                        if (!p->userInfo())
                            return;
                        PVGraphViewPointSelectionContext c;
                        c.selectedSeries = series;
                        c.stackOffset = stack;
                        // The position among the points kept so far, from 0. It doubles as the
                        // day's slot in the week, which holds while the days run from the first
                        // slot without gaps.
                        const double index = static_cast<double>(contexts.size());
                        c.selectedPathIndexRange = {index, index};
                        const gfx::Rect plot = graph->plotRectForStack(0);
                        // The middle of the day's slot. With a plot 350 wide starting at 0, index
                        // 3 gives 3.5 * 350 / 7 = 175, before the conversion.
                        const double x =
                            graph
                                ->convertPointToView(
                                    {plot.minX() + (index + 0.5) * plot.width() / 7, 0}, nullptr)
                                .x;
                        // Both ends are equal here, as in the index and date ranges, because the
                        // selection covers a single point.
                        c.selectedRangeXValues = {x, x};
                        const base::Date date(p->xValueAsGenericType());
                        c.selectedPointValueRange = {date, date};
                        c.userInfo = {p->userInfo()};
                        contexts.push_back(c);
                    });
                // The current week so far: Sunday to Wednesday.
                return contexts.size() >= 4;
            },
            30);
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<VLInteractiveChartViewController> chart;
    std::vector<PVGraphViewPointSelectionContext> contexts;
};

void BM_ChartSelectionDrag(benchmark::State& state) {
    for (auto _ : state) {
        Scene scene;
        if (!scene.waitForPoints()) {
            // After SkipWithError the benchmark may leave its loop early, and returning here keeps
            // the code below from indexing an empty list.
            state.SkipWithError("the week never loaded");
            return;
        }
        auto* graph = scene.chart->graphView();
        const gfx::Size size = scene.window->bounds().size;
        gfx::ImageContext target(size, 3);
        // Standing still with the annotation shown.
        scene.chart->graphViewDidUpdateSelectedPoint(*graph, {scene.contexts[3]});
        // Lets whatever showing the annotation has started run out before the first timed frame,
        // so it doesn't count against the still frames.
        world().clock->clock().advance(0.3);
        base::RunLoop::main().runUntilIdle();
        std::vector<double> still;
        for (int i = 0; i < kFrames; ++i) {
            // The still frames repeat the same call with an unchanged point, so the gap between
            // the two medians comes from the point changing.
            scene.chart->graphViewDidUpdateSelectedPoint(*graph, {scene.contexts[3]});
            still.push_back(timedFrame(*scene.window, target, false));
        }
        // Dragged: the next point every frame, back and forth across the week.
        std::vector<double> dragged;
        const int n = static_cast<int>(scene.contexts.size());
        for (int i = 0; i < kFrames; ++i) {
            // A cycle of 2n - 2 steps visits the end points once per turn. With n = 4 the indexes
            // run 0, 1, 2, 3, 2, 1 and then 0 again, so every frame changes the point. It needs n
            // of at least 2, which waitForPoints ensures.
            const int step = i % (2 * n - 2);
            const int index = step < n ? step : 2 * n - 2 - step;
            scene.chart->graphViewDidUpdateSelectedPoint(
                *graph, {scene.contexts[static_cast<size_t>(index)]});
            dragged.push_back(timedFrame(*scene.window, target, false));
        }
        scene.chart->graphViewDidEndSelection(*graph);
        const double s = median(still);
        const double d = median(dragged);
        state.counters["still_ms"] = s;
        state.counters["dragged_ms"] = d;
        // The verdict is only printed; a missed goal doesn't fail the run.
        std::printf("selection drag: median %.2f ms a frame (still %.2f ms); goal %.1f ms: %s\n", d,
                    s, kFrameGoal, d <= kFrameGoal ? "met" : "missed");
    }
}
// One iteration is enough because the body takes its own medians over 240 frames. The time the
// framework reports also includes building the scene, so the counters are the figures to read.
BENCHMARK(BM_ChartSelectionDrag)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Comes after the last benchmark, since they share one world.
    tearDownWorld();
    return 0;
}
