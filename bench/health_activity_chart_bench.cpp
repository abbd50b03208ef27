// The activity chart's frame times at month scope on a 390×844 phone at scale
// 3: a store of two years of daily summaries, the three stacks dragged 30
// points a frame through the year before now, beside the same chart standing
// still in the same run. Also how often the legends were rebuilt while the
// graph moved. Prints its measurements and a verdict per goal.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "HealthBenchWorld.h"
#include "InteractiveCharts/VLInteractiveChartActivityController.h"
#include "base/Make.h"
#include "health/PVActivitySummary.h"
#include "healthui/PVDateGraphView.h"
#include "ui/views/Screen.h"
#include "ui/views/ViewRenderer.h"
#include "ui/views/Window.h"

namespace {

constexpr double kDay = 86400;
// Milliseconds: 1000 / 120 = 8.33, the time one frame has on a 120 Hz display. kFrame below is in
// seconds and only steps the manual clock, so simulated time runs at 60 frames a second while the
// drawing is held to half of that interval.
constexpr double kFrameGoal = 1000.0 / 120;
constexpr double kFrame = 1.0 / 60;

// Saves one summary per day for 730 days, counting back from now, and blocks the calling thread
// until the store reports the outcome, which it returns.
bool fillSummaries(const std::shared_ptr<health::PVHealthStore>& store, base::Date now) {
    using health::PVQuantity;
    using health::PVUnit;
    const base::Calendar calendar(base::Calendar::kGregorian);
    std::vector<health::PVActivitySummaryPtr> summaries;
    for (int i = 0; i < 730; ++i) {
        const base::Date day = now.addingTimeInterval(-i * kDay);
        auto s = std::make_shared<health::PVActivitySummary>();
        s->_setGregorianDateComponents(
            health::PVActivitySummaryDateComponentsFromDate(day, calendar));
        // Swings between 50 and 550 kcal against a goal of 450, so some days pass the goal and
        // others fall short.
        s->setActiveEnergyBurned(
            PVQuantity(PVUnit::kilocalorieUnit(), 300 + 250 * std::sin(i * 0.7)));
        s->setActiveEnergyBurnedGoal(PVQuantity(PVUnit::kilocalorieUnit(), 450));
        // Cycles through 20, 28, 36, 44 and 52 minutes against a goal of 30. The stand hours run
        // from 6 to 14 against 12 on a cycle of nine days, so the same pair of values returns only
        // after 45 days.
        s->setQuenvarExerciseTime(PVQuantity(PVUnit::minuteUnit(), 20 + (i % 5) * 8));
        s->setQuenvarExerciseTimeGoal(PVQuantity(PVUnit::minuteUnit(), 30));
        s->setQuenvarStandHours(PVQuantity(PVUnit::countUnit(), 6 + i % 9));
        s->setQuenvarStandHoursGoal(PVQuantity(PVUnit::countUnit(), 12));
        summaries.push_back(std::move(s));
    }
    // The completion holds this promise by reference, so the function may not return before
    // set_value has run; get() below ensures that.
    std::promise<bool> done;
    store->saveActivitySummaries(std::move(summaries),
                                 [&](bool ok, std::optional<base::Error>) { done.set_value(ok); });
    return done.get_future().get();
}

}  // namespace

int main() {
    // A fixed date, so the stored days and the chart's range are the same in each run.
    const base::Date now = *base::Date::fromISO8601("2026-03-16T09:00:00Z");
    HealthBenchWorld world("health_activity_chart_bench", now,
                           [&](const auto& store) { return fillSummaries(store, now); });
    auto& clock = world.clock->clock();
    int failed = 0;
    {
        auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
        auto window = base::make<ui::Window>(screen);
        window->makeKeyAndVisible();
        auto chart = base::make<VLInteractiveChartActivityController>(world.profile, std::nullopt);
        window->setRootViewController(chart);
        window->layoutIfNeeded();
        chart->selectTimeScope(1);
        gfx::ImageContext canvas(window->bounds().size, 3, true);
        // Loads the summaries and lets the scope change settle.
        for (int i = 0; i < 200 && chart->activityDataProvider()->activitySummariesAreLoading();
             ++i) {
            // One turn ends when loading does or when its timeout of 1 runs out, and the outer
            // loop stops after 200 turns, so a load that never finishes can't hang the bench.
            base::RunLoop::main().runUntil(
                [&] { return !chart->activityDataProvider()->activitySummariesAreLoading(); }, 1);
        }
        // Sixty steps of 1/60 s let one second pass on the manual clock; the times of these frames
        // are thrown away.
        for (int i = 0; i < 60; ++i) {
            clock.advance(kFrame);
            timedFrame(*window, canvas, true);
        }
        auto* graph = chart->graphView();
        if (!graph || chart->currentTimeScope() != 1) {
            std::printf("the chart did not reach month scope\n");
            // This return skips the teardown at the end of main, so the world has to be torn down
            // here.
            world.tearDown();
            return 1;
        }
        auto move = std::dynamic_pointer_cast<VLActivityBarSeries>(chart->activitySeries()[0]);
        // The count is cumulative, so the value before the drag is subtracted later.
        const int64_t legendsBefore = move->legendUpdateCount();

        // The graph's own frame, as the window composites it.
        gfx::ImageContext graphCanvas(graph->bounds().size, 3, true);
        const auto frame = [&] {
            const auto start = std::chrono::steady_clock::now();
            // Work that the scroll queued on the main loop runs inside the timed span, so its cost
            // counts towards the frame.
            base::RunLoop::main().runUntilIdle();
            graphCanvas.context().save();
            ui::ViewRenderer::renderView(graphCanvas.context(), *graph);
            graphCanvas.context().restore();
            return millisecondsSince(start);
        };
        std::vector<double> dragged;
        auto& scroll = graph->scrollView();
        // The bench moves the offset itself instead of sending touches, so it has to report the
        // start of the drag here and its end after the loop.
        graph->scrollViewWillBeginDragging(scroll);
        const double startX = scroll.contentOffset().x;
        const double yearWidth = graph->xAxisSpace() * 12;
        // Each pass shows the offset 30 points left of x, clamped at 0. With startX 1000 and
        // yearWidth 900, x runs from 1000 down to 130: 30 frames, the last at offset 100.
        for (double x = startX; x > std::max(0.0, startX - yearWidth); x -= 30) {
            scroll.setContentOffset({std::max(0.0, x - 30), 0});
            clock.advance(kFrame);
            dragged.push_back(frame());
        }
        // Read before the drag ends, so rebuilds during the settling frames below don't count
        // against the limit.
        const int64_t legendsWhileDragging = move->legendUpdateCount() - legendsBefore;
        graph->scrollViewDidEndDragging(scroll, false);
        for (int i = 0; i < 60; ++i) {
            clock.advance(kFrame);
            timedFrame(*window, canvas, true);
        }
        std::vector<double> still;
        for (int i = 0; i < 200; ++i) {
            clock.advance(kFrame);
            // Marks the graph for redrawing in each frame although nothing moved, to keep these
            // frames comparable with the dragged ones.
            graph->setNeedsDisplay();
            still.push_back(frame());
        }
        const double seconds = static_cast<double>(dragged.size()) * kFrame;
        // One rebuild per throttle interval, rounded up, plus one for the rebuild that may open
        // the drag. With the 0.2 s named in the check below, 60 frames are 1 s and allow 5 + 1 =
        // 6.
        const int64_t legendLimit =
            static_cast<int64_t>(std::ceil(seconds / VLActivityBarSeries::kLegendThrottle)) + 1;
        std::printf(
            "activity chart, month scope: %zu dragged frames, median %.2f ms, max %.2f ms; "
            "standing still median %.2f ms;\n  move legend rebuilt %lld times in %.1f s of "
            "dragging\n",
            dragged.size(), median(dragged), *std::max_element(dragged.begin(), dragged.end()),
            median(still), static_cast<long long>(legendsWhileDragging), seconds);
        // A missed goal is counted and the run goes on, so both verdicts are printed before the
        // exit code is set.
        const auto check = [&](bool ok, const char* what) {
            std::printf("  %-4s %s\n", ok ? "ok" : "FAIL", what);
            failed += ok ? 0 : 1;
        };
        // The median is judged, so a single slow frame doesn't fail the run; the maximum and the
        // still frames are only printed.
        check(median(dragged) <= kFrameGoal, "dragged median within 8.3 ms");
        check(legendsWhileDragging <= legendLimit, "legends rebuilt at most every 0.2 s");
        // Detaches the chart from the window; the closing brace then releases the bench's own
        // references to both before the world behind the profile is torn down.
        window->setRootViewController(nullptr);
    }
    world.tearDown();
    std::printf("%s\n", failed ? "some goals missed" : "all goals met");
    return failed ? 1 : 0;
}
