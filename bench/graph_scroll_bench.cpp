// The date graph's frame times: a year of five-minute heart-rate readings as a
// distribution at day and week scope and a year of daily step bars at month
// scope, dragged from the newest data to the oldest 30 points a frame (cold:
// blocks load on the way; warm: all at hand), each beside the same graph
// standing still; then one tile of a year of readings as a line, and a
// 10,000-point line with markers beside a plain cairo stroke of its path.
// 390×844 at scale 3. Prints its measurements and a verdict per goal.

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "BenchSupport.h"
#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "gfx/ImageContext.h"
#include "health/PVHealthStore.h"
#include "healthui/PVBarSeries.h"
#include "healthui/PVCacheBackedChartSeriesDataSource.h"
#include "healthui/PVChartCache.h"
#include "healthui/PVDateGraphView.h"
#include "healthui/PVGraphZoomLevelConfiguration.h"
#include "healthui/PVHeartRateDistributionSeries.h"
#include "healthui/PVLineSeries.h"
#include "healthui/PVSolidFillStyle.h"
#include "ui/views/Screen.h"
#include "ui/views/ViewRenderer.h"
#include "ui/views/Window.h"

using namespace healthui;

namespace {

// Runs three drag scenarios and two line drawings, and turns their timings into pass or fail lines
// and an exit code. In a scenario the series reads through a chart cache, whose blocks ListSource
// delivers on the main queue; each frame drains that queue before it renders, so loading counts as
// frame time. Two clocks are in play: the manual clock moves animations on by fixed steps, while
// the steady clock measures the real cost. One Verdicts object passes through everything and
// gathers the failures.
constexpr double kDay = 86400;
// 16.67 ms, the limit for a single warm frame and for the year's line tile.
constexpr double kFrameBudget = 1000.0 / 60;
// 8.33 ms, the limit for the warm median.
constexpr double kFrameGoal = 1000.0 / 120;

// The steady clock's zero point is arbitrary, so only differences between two calls mean anything.
// The manual clock has no effect on it.
double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// A point over [minX, maxX) from `low` to `high`.
class SpanPoint : public PVChartPoint {
  public:
    SpanPoint(double minX, double maxX, double low, double high)
        : minX_(minX), maxX_(maxX), low_(low), high_(high) {}
    // ListSource searches by this middle, so a bucket belongs to exactly one block even if it
    // touches a block's edge: one from 0 to 3600 is filed at 1800.
    double xValueAsGenericType() const override { return (minX_ + maxX_) / 2; }
    double minXValueAsGenericType() const override { return minX_; }
    double maxXValueAsGenericType() const override { return maxX_; }
    // The key is ignored; the high value answers for all of them.
    std::optional<double> yValueForKey(const std::string&) const override { return high_; }
    std::optional<double> minYValue() const override { return low_; }
    std::optional<double> maxYValue() const override { return high_; }
    std::vector<double> allYValues() const override { return {low_, high_}; }
    std::shared_ptr<PVGraphSeriesChartData> userInfo() const override { return nullptr; }

  private:
    double minX_, maxX_, low_, high_;
};

// Serves blocks from a sorted list, on the next turn of the loop; counts queries.
class ListSource : public PVChartCacheDataSource {
  public:
    // `points` must be sorted by their middle x, because the binary searches below rely on it. The
    // store is only handed on to the fetch operations.
    ListSource(std::shared_ptr<health::PVHealthStore> store, std::vector<PVChartPointPtr> points)
        : store_(std::move(store)), points_(std::move(points)) {}

    // Takes an inclusive run of blocks: indexes 4 to 6 mean three. The request is counted at once,
    // but the results come later, from the main queue. The zoom of `first` is used for the whole
    // run.
    PVHealthQueryFetchOperationPtr fetchOperationForBlocks(const PVGraphSeriesDataBlockPath& first,
                                                           const PVGraphSeriesDataBlockPath& last,
                                                           BlocksCompletion completion) override {
        auto operation = makeBlocksFetchOperation(store_, std::move(completion));
        for (int64_t i = first.index; i <= last.index; ++i)
            ++queriesPerBlock[i];
        // The block holds a plain `this`, so the source has to outlive it. The searching and
        // copying happen when the run loop is drained, inside a timed frame.
        base::DispatchQueue::main()->async([this, first, last, operation] {
            std::vector<PVGraphSeriesDataBlock> blocks;
            for (int64_t i = first.index; i <= last.index; ++i) {
                const PVGraphSeriesDataBlockPath path{i, first.zoom};
                const double lo =
                    PVGraphSeriesDataBlockPathMinimumX(path).timeIntervalSinceReferenceDate();
                const double hi =
                    PVGraphSeriesDataBlockPathMaximumX(path).timeIntervalSinceReferenceDate();
                // Together the two searches select [lo, hi): a point exactly at hi goes to the
                // next block, so neighbouring blocks never share one.
                auto begin = std::lower_bound(points_.begin(), points_.end(), lo,
                                              [](const PVChartPointPtr& p, double x) {
                                                  return p->xValueAsGenericType() < x;
                                              });
                auto end = std::lower_bound(begin, points_.end(), hi,
                                            [](const PVChartPointPtr& p, double x) {
                                                return p->xValueAsGenericType() < x;
                                            });
                // A range without points still adds an empty block, which keeps one result per
                // requested index, in order.
                blocks.emplace_back(std::vector<PVChartPointPtr>(begin, end));
            }
            operation->completedWithResults(blocks, std::nullopt);
        });
        return operation;
    }
    // Requests by block index, without the zoom. Each scenario makes its own source, so counts
    // don't mix between graphs.
    std::map<int64_t, int> queriesPerBlock;

  private:
    std::shared_ptr<health::PVHealthStore> store_;
    std::vector<PVChartPointPtr> points_;
};

// A year of five-minute readings ending at `end`, bucketed by `bucket` seconds.
std::vector<PVChartPointPtr> heartRateBuckets(double start, double end, double bucket) {
    std::vector<PVChartPointPtr> out;
    for (double t = start; t < end; t += bucket) {
        // Starting values far outside the readings, so the first one replaces both. Each bucket
        // has at least one reading, since its first, at t, is before `end`.
        double low = 1e9;
        double high = -1e9;
        // An hourly bucket takes 3600 / 300 = 12 readings; the check against `end` cuts the last
        // bucket short if needed.
        for (double r = t; r < t + bucket && r < end; r += 300) {
            // Two waves keep the value between 38 and 102. The last term adds 60 to one reading in
            // every three days, because a 300-second window meets a 300-second step exactly once.
            const double v = 70 + 20 * std::sin(r / 5000) + 12 * std::sin(r / 777) +
                             (std::fmod(r, 86400 * 3) < 300 ? 60 : 0);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        out.push_back(std::make_shared<SpanPoint>(t, t + bucket, low, high));
    }
    return out;
}

// One bar a day, from 0 up to a repeatable height between 1000 and 11800. Day 0 gives 4000; day 1
// gives 4000 + 3000 * sin(0.7) + 600, about 6533.
std::vector<PVChartPointPtr> dailySteps(double start, double end) {
    std::vector<PVChartPointPtr> out;
    int i = 0;
    for (double t = start; t < end; t += kDay, ++i)
        out.push_back(std::make_shared<SpanPoint>(t, t + kDay, 0,
                                                  4000 + 3000 * std::sin(i * 0.7) + (i % 9) * 600));
    return out;
}

// Gives the graph a single stack and the same series whatever zoom it asks about.
struct Delegate : PVGraphViewDelegate {
    std::vector<PVGraphSeriesPtr> series;
    int64_t stackCountForGraphView(PVDateGraphView&) override { return 1; }
    std::vector<PVGraphSeriesPtr> graphViewGraphSeriesForZoom(PVDateGraphView&,
                                                              int64_t,
                                                              int64_t) override {
        return series;
    }
};

// A missed goal is printed and counted but stops nothing, so one run reports on every goal.
struct Verdicts {
    int failed = 0;
    void check(bool ok, const std::string& what) {
        std::printf("  %-4s %s\n", ok ? "ok" : "FAIL", what.c_str());
        failed += ok ? 0 : 1;
    }
};

// Drags one graph from the newest period to the oldest, 30 points a frame.
void dragScenario(const char* name,
                  int64_t zoom,
                  std::vector<PVChartPointPtr> points,
                  PVGraphSeriesPtr series,
                  const std::filesystem::path& dir,
                  base::ManualClock& clock,
                  Verdicts& verdicts) {
    // The scenario's name is also its folder under `dir`, so names must differ for stores to stay
    // apart.
    auto store = std::make_shared<health::PVHealthStore>(dir / name);
    auto source = std::make_shared<ListSource>(store, std::move(points));
    auto cache = base::make<PVChartCache>();
    cache->setDataSource(source);
    cache->setOperationManager(std::make_shared<PVOutstandingFetchOperationManager>(16));
    // The chain runs from series to this adapter, to the cache, to the source; the cache is what
    // lets the warm pass do without new queries.
    auto backed = std::make_shared<PVCacheBackedChartSeriesDataSource>();
    backed->setChartCache(cache);
    series->setDataSource(backed);
    series->setYAxis(std::make_shared<PVNumericAxis>());
    auto delegate = std::make_shared<Delegate>();
    delegate->series = {series};

    auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
    auto window = base::make<ui::Window>(screen);
    window->makeKeyAndVisible();
    auto graph = base::make<PVDateGraphView>(zoom, zoom, std::nullopt);
    graph->setFrame({0, 100, 390, 600});
    window->addSubview(graph);
    graph->setDelegate(delegate);
    const base::Date end = *base::Date::fromISO8601("2026-03-16T00:00:00Z");
    // 364 days are 52 whole weeks. main() works out the same two ends for the data, so change both
    // together.
    const base::Date start = end.addingTimeInterval(-364 * kDay);
    const PVDateRange axis{start, end};
    // The newest period to show. One second is taken off because `end` itself is midnight and
    // already belongs to the next day, which has no data.
    const PVDateRange last = PVGraphZoomLevelConfiguration::chartVisibleRangeForTimeScope(
        zoom, end.addingTimeInterval(-1), 3, axis, graph->calendar(),
        graph->calendar().firstWeekday(), 1);
    graph->setEffectiveAxisRange(axis, last, last);
    window->layoutIfNeeded();
    graph->reloadSeries();

    // The size of the graph's own frame, since the graph is rendered alone and not through its
    // window.
    gfx::ImageContext canvas({390, 600}, 3, true);
    // Draws one frame and returns its real duration, including whatever work was waiting.
    const auto frame = [&]() {
        const double t0 = nowMs();
        // Delivers blocks asked for earlier, so this frame can already draw them.
        base::RunLoop::main().runUntilIdle();
        // Rendering may change the context's state; restoring it gives the next frame the same
        // start.
        canvas.context().save();
        ui::ViewRenderer::renderView(canvas.context(), *graph);
        canvas.context().restore();
        return nowMs() - t0;
    };
    // One full drag from newest to oldest, appending its times to `frames`. The first call finds
    // an empty cache and the second repeats the same path, which is the whole difference between
    // cold and warm.
    const auto pass = [&](std::vector<double>& frames, const char* label) {
        graph->setEffectiveVisibleRangeActive(last, false);
        clock.advance(0.5);  // a refit still gliding from the pass before ends
        // The graph shows a moment before the finger comes down (as in use);
        // frames at rest draw the tiles next to the view.
        for (int i = 0; i < 10; ++i) {
            // Animations see a steady 60 frames a second however long the drawing takes. These ten
            // frames are not recorded.
            clock.advance(1.0 / 60);
            frame();
        }
        // Steps from its own x and never reads the offset back. The last step is clamped to the
        // edge: from 70 the offsets are 40, 10 and 0.
        for (double x = graph->scrollView().contentOffset().x; x > 0; x -= 30) {
            graph->scrollView().setContentOffset({std::max(0.0, x - 30), 0});
            clock.advance(1.0 / 60);
            frames.push_back(frame());
            // Setting BENCH_TRACE to anything lists the slow frames. The printing comes after the
            // frame was timed, so it doesn't add to the figure.
            if (std::getenv("BENCH_TRACE") && frames.back() > kFrameBudget)
                std::printf("    %s: slow frame %zu at %.0f: %.2f ms\n", label, frames.size(), x,
                            frames.back());
        }
    };
    std::vector<double> cold;
    std::vector<double> warm;
    std::vector<double> still;
    pass(cold, "cold");
    pass(warm, "warm");
    graph->setEffectiveVisibleRangeActive(last, false);
    // Takes the cost of jumping back to the newest period, so it stays out of the standing-still
    // times.
    frame();
    for (int i = 0; i < 200; ++i) {
        clock.advance(1.0 / 60);
        // Nothing moves, so a redraw is requested to make the baseline a drawn frame.
        graph->setNeedsDisplay();
        still.push_back(frame());
    }
    const auto over = [](const std::vector<double>& v) {
        return std::count_if(v.begin(), v.end(), [](double f) { return f > kFrameBudget; });
    };
    // Counts blocks, not surplus requests: blocks asked for 1, 3 and 2 times give 2.
    int repeated = 0;
    for (const auto& [block, count] : source->queriesPerBlock)
        repeated += count > 1 ? 1 : 0;
    // The warm maximum is taken from the list directly, so the drag must have produced at least
    // one frame.
    std::printf(
        "%s: %zu frames; cold median %.2f ms, %ld over 16.7 ms, %zu blocks queried, %d more than "
        "once;\n"
        "  warm median %.2f ms, max %.2f ms; standing still median %.2f ms\n",
        name, warm.size(), median(cold), static_cast<long>(over(cold)),
        source->queriesPerBlock.size(), repeated, median(warm),
        *std::max_element(warm.begin(), warm.end()), median(still));
    // Only warm frames are held to time goals; the cold figures are just printed.
    verdicts.check(median(warm) <= kFrameGoal, std::string(name) + ": warm median within 8.3 ms");
    // The 0.05 ms floor keeps a tiny baseline from making noise look like a failure: with 0.01 ms
    // standing still the limit is 0.1 ms, not 0.02.
    verdicts.check(median(warm) <= 2 * std::max(median(still), 0.05),
                   std::string(name) + ": warm median within twice standing still");
    verdicts.check(over(warm) == 0, std::string(name) + ": no warm frame over 16.7 ms");
    // The counts cover the cold, warm and still frames together, so a block fetched again in the
    // warm pass fails this too.
    verdicts.check(repeated == 0, std::string(name) + ": one query per block");
}

// Runs `work` repeatedly and returns the median, so a few disturbed runs don't shift the result.
// With 15 runs that is the eighth fastest.
double timeIt(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double t0 = nowMs();
        work();
        times.push_back(nowMs() - t0);
    }
    return median(times);
}

}  // namespace

int main() {
    // Held until main() returns, and fixed nine hours after the data ends, so the run doesn't
    // depend on today's date.
    base::ScopedManualClock clock(*base::Date::fromISO8601("2026-03-16T09:00:00Z"));
    // The process id keeps runs going on at the same time in separate folders.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("graph_scroll_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Verdicts verdicts;
    const double end =
        base::Date::fromISO8601("2026-03-16T00:00:00Z")->timeIntervalSinceReferenceDate();
    const double start = end - 364 * kDay;

    // Makes a new series on each call, because dragScenario sets a data source and an axis on the
    // one it gets.
    const auto heart = [] {
        auto s = std::make_shared<PVHeartRateDistributionSeries>();
        PVStrokeStyle grey = PVStrokeStyle::strokeStyleWithColor(gfx::Color::gray(), 6.5);
        grey.setLineCap(1);
        PVStrokeStyle key = PVStrokeStyle::strokeStyleWithColor(gfx::Color(1, 0.2, 0.3), 6.5);
        key.setLineCap(1);
        s->setInactiveStrokeStyle(grey);
        s->setUnselectedStrokeStyle(key);
        s->setMinMaxValueStyle(PVAxisLabelStyle::labelStyleWithColor(
            gfx::Color(1, 0.2, 0.3), gfx::Font::systemFont(18), 1, 2));
        return s;
    };
    dragScenario("heart rate, day scope (hourly buckets)", 3, heartRateBuckets(start, end, 3600),
                 heart(), dir, clock.clock(), verdicts);
    // The same hourly buckets as in day scope, so the two heart-rate scenarios differ only in
    // zoom.
    dragScenario("heart rate, week scope (hourly buckets)", 2, heartRateBuckets(start, end, 3600),
                 heart(), dir, clock.clock(), verdicts);
    auto bars = std::make_shared<PVBarSeries>();
    bars->setUnselectedFillStyle(std::make_shared<PVSolidFillStyle>(gfx::Color(1, 0.5, 0)));
    PVStrokeStyle separator = PVStrokeStyle::strokeStyleWithColor(gfx::Color(1, 1, 1, 0), 3);
    // Destination-in keeps what is already drawn in proportion to the new colour's alpha. That
    // alpha is 0, so the stroke erases and opens gaps around the bars.
    separator.setBlendMode(PVStrokeStyle::kBlendModeDestinationIn);
    bars->setUnselectedStrokeStyle(separator);
    bars->setCornerRadii({1.5, 1.5});
    dragScenario("steps, month scope", 1, dailySteps(start, end), bars, dir, clock.clock(),
                 verdicts);

    // Every reading of the year as one line in one plot width.
    {
        std::vector<PVChartPointPtr> readings;
        // 288 readings a day over 365 days make 105,120 points.
        for (double t = start; t < start + 365 * kDay; t += 300) {
            const double v = 70 + 20 * std::sin(t / 5000) + 12 * std::sin(t / 777);
            // Start and end are equal, so each point is a single moment and its middle is t
            // itself.
            readings.push_back(std::make_shared<SpanPoint>(t, t, v, v));
        }
        PVLineSeries line;
        PVLineSeriesPresentationStyle style;
        style.strokeStyle = PVStrokeStyle::strokeStyleWithColor(gfx::Color(1, 0.2, 0.3), 2);
        line.setUnhighlightedPresentationStyles({style});
        PVGraphSeriesTransform t;
        t.xOrigin = start;
        // The year is squeezed into 346 * 3 = 1038 pixels, so about 101 readings share each pixel
        // column.
        t.pixelsPerX = 346 * 3 / (365 * kDay);
        // The axis from 30 to 130 holds the whole wave, which stays between 38 and 102.
        t.yMinimum = 30;
        t.yMaximum = 130;
        t.plotTop = 24;
        // The tile is 375 * 3 = 1125 pixels high; taking 48 off leaves 24 free above and below the
        // plot.
        t.plotHeight = 375 * 3 - 48;
        t.scale = 3;
        // Making the canvas is part of the measured time.
        const double ms = timeIt(15, [&] {
            gfx::ImageContext tile({346, 375}, 3, false);
            cairo_t* cr = tile.context().native();
            // The transform already yields pixels, so the context's matrix is reset; a scale left
            // in it would be applied a second time.
            cairo_identity_matrix(cr);
            line.drawPoints(cr, readings, t, {});
        });
        std::printf("a year of readings (%zu points) as one tile: %.2f ms\n", readings.size(), ms);
        verdicts.check(ms <= kFrameBudget, "the year's line tile within 16.7 ms");
    }

    // 10,000 points with markers beside a plain cairo stroke of the same path.
    {
        std::vector<PVChartPointPtr> points;
        std::vector<gfx::Point> path;
        PVGraphSeriesTransform t;
        // About a tenth of a pixel per point, so neighbouring markers overlap heavily.
        t.pixelsPerX = 343 * 3 / 10000.0;
        t.yMinimum = 0;
        t.yMaximum = 100;
        t.plotHeight = 450;
        t.scale = 3;
        for (int i = 0; i < 10000; ++i) {
            const double v = 50 + 40 * std::sin(i * 0.01) + 9 * std::sin(i * 0.37);
            points.push_back(std::make_shared<SpanPoint>(i, i, v, v));
            // Mapped through the same transform the series receives, so both drawings follow the
            // same path.
            path.push_back({t.x(i), t.y(v)});
        }
        PVLineSeries line;
        PVLineSeriesPresentationStyle style;
        style.strokeStyle = PVStrokeStyle::strokeStyleWithColor(gfx::Color(1, 0.2, 0.3), 2);
        style.pointMarker =
            PVChartSeriesPointMarker::chartPointWithColor(gfx::Color(1, 0.2, 0.3), 4, 1);
        line.setUnhighlightedPresentationStyles({style});
        const double series = timeIt(15, [&] {
            gfx::ImageContext tile({343, 150}, 3, false);
            cairo_t* cr = tile.context().native();
            cairo_identity_matrix(cr);
            line.drawPoints(cr, points, t, {});
        });
        // Creates an equal canvas inside the timing, so that cost is on both sides of the
        // comparison.
        const double plain = timeIt(15, [&] {
            gfx::ImageContext tile({343, 150}, 3, false);
            cairo_t* cr = tile.context().native();
            cairo_identity_matrix(cr);
            // The series' 2-point line at scale 3, given in pixels because the matrix is the
            // identity.
            cairo_set_line_width(cr, 6);
            cairo_move_to(cr, path.front().x, path.front().y);
            for (const gfx::Point& p : path)
                cairo_line_to(cr, p.x, p.y);
            cairo_stroke(cr);
        });
        std::printf("10,000 points with markers: %.2f ms; plain cairo stroke: %.2f ms\n", series,
                    plain);
        // A ratio from the same run, so the goal doesn't hinge on the machine's speed.
        verdicts.check(series <= 3 * plain, "markers within 3x a plain stroke");
    }

    // Takes the store folders of all the scenarios with it.
    std::filesystem::remove_all(dir);
    std::printf("%s\n", verdicts.failed ? "some goals missed" : "all goals met");
    // A missed goal gives exit status 1, so a script can tell without reading the text.
    return verdicts.failed ? 1 : 0;
}
