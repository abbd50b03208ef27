#include "healthui/PVDateGraphView.h"

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "healthui/PVBarSeries.h"
#include "healthui/PVCacheBackedChartSeriesDataSource.h"
#include "healthui/PVSolidFillStyle.h"
#include "platform/ui/support/UiTestSupport.h"
#include "support/Finger.h"
#include "support/GraphTestSupport.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"
#include "ui/views/Window.h"

namespace healthui {
namespace {

using graph_test::point;

constexpr double kDay = 86400;
const char* const kWeekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

base::Date day(const std::string& iso) {
    return *base::Date::fromISO8601(iso + "T00:00:00Z");
}

// A week graph of daily bars from December 2025 to mid-March 2026, in a
// 390 × 400 frame at (0, 100) of the window: the plot is 346 points wide.
class DateGraph : public ::testing::Test {
  protected:
    void SetUp() override {
        // Daily bars, Monday 10 rising by 5 a weekday; each carries its weekday.
        std::vector<PVChartPointPtr> points;
        for (base::Date d = day("2025-12-01"); d < day("2026-03-16");
             d = d.addingTimeInterval(kDay)) {
            const int weekday =
                static_cast<int>(std::fmod(d.timeIntervalSince(day("2025-12-01")) / kDay, 7));
            const double x = d.timeIntervalSinceReferenceDate();
            points.push_back(std::make_shared<graph_test::TestPoint>(
                x, x + kDay, 0, 10 + 5 * weekday,
                std::string(kWeekdays[weekday]) + " " + d.iso8601().substr(5, 5)));
        }
        source = std::make_shared<graph_test::TableSource>(store, points);
        cache->setDataSource(source);
        cache->setOperationManager(manager);
        auto backed = std::make_shared<PVCacheBackedChartSeriesDataSource>();
        backed->setChartCache(cache);
        bars->setDataSource(backed);
        bars->setUnselectedFillStyle(std::make_shared<PVSolidFillStyle>(gfx::Color(1, 0, 0)));
        bars->setYAxis(std::make_shared<PVNumericAxis>());
        delegate->stacks = {{bars}};

        base::Calendar calendar;
        calendar.setFirstWeekday(2);
        graph->setCalendar(calendar);
        graph->setFrame({0, 100, 390, 400});
        window->addSubview(graph);
        graph->setDelegate(delegate);
    }

    void load() {
        graph->setEffectiveAxisRange({day("2025-12-01"), day("2026-03-16")},
                                     {day("2026-03-09"), day("2026-03-16")},
                                     {day("2026-03-09"), day("2026-03-16")});
        window->layoutIfNeeded();
        graph->reloadSeries();
        base::RunLoop::main().runUntilIdle();
    }
    std::shared_ptr<gfx::Image> render() {
        window->layoutIfNeeded();
        return window->snapshot();
    }
    testing_support::Finger finger(gfx::Point p) {
        return testing_support::Finger(*window, clock.clock(), p);
    }
    // Window coordinates of the middle of a day's bar, halfway up the plot.
    gfx::Point onDay(const std::string& iso) const {
        const double x =
            (day(iso).timeIntervalSince(*graph->effectiveVisibleRangeActive().startDate()) +
             kDay / 2) /
            (7 * kDay) * graph->xAxisSpace();
        return {x, 100 + graph->plotRectForStack(0).midY() + 60};
    }

    testing_support::ScopedTimeZone zone{"UTC"};
    base::ScopedManualClock clock{*base::Date::fromISO8601("2026-03-11T12:00:00Z")};
    testing_support::TempDir dir;
    std::shared_ptr<health::PVHealthStore> store =
        std::make_shared<health::PVHealthStore>(dir.path());
    std::shared_ptr<graph_test::TableSource> source;
    std::shared_ptr<PVOutstandingFetchOperationManager> manager =
        std::make_shared<PVOutstandingFetchOperationManager>(16);
    PVChartCachePtr cache = base::make<PVChartCache>();
    std::shared_ptr<PVBarSeries> bars = std::make_shared<PVBarSeries>();
    std::shared_ptr<graph_test::RecordingGraphDelegate> delegate =
        std::make_shared<graph_test::RecordingGraphDelegate>();
    std::shared_ptr<ui::Window> window = ui_test::makeWindow();
    std::shared_ptr<PVDateGraphView> graph = base::make<PVDateGraphView>(2, 1, std::nullopt);
};

TEST_F(DateGraph, LaysOutStacksAxisBoxAndDateBand) {
    load();
    EXPECT_EQ(graph->xAxisSpace(), 346);
    EXPECT_EQ(graph->dateBandRect(), (gfx::Rect{0, 375, 390, 25}));
    EXPECT_EQ(graph->plotRectForStack(0), (gfx::Rect{0, 0, 346, 375}));
    EXPECT_EQ(graph->yAxisRectForStack(0), (gfx::Rect{346, 0, 44, 375}));
    // The bars of the week fit under nice bounds from zero.
    const PVNumberRange y = graph->yAxisRangeForStack(0);
    EXPECT_EQ(y.minValue(), 0);
    EXPECT_GT(*y.maxValue(), 40);
    EXPECT_LE(*y.maxValue(), 60);
    // One query for the visible block and its neighbours, none repeated.
    for (const auto& [block, count] : source->queriesPerBlock)
        EXPECT_EQ(count, 1) << "block " << block;
    EXPECT_EQ(delegate->zoomChanges, (std::vector<std::pair<int64_t, int64_t>>{{1, 2}}));
}

TEST_F(DateGraph, ADragByOnePlotWidthSettlesOnThePreviousWeek) {
    load();
    delegate->contexts.clear();
    auto f = finger({40, 300});
    f.moveBy(graph->xAxisSpace() + 10, 0, 40, 0.02);
    f.moveBy(0, 0, 10, 0.03);  // rest before lifting: no fling
    f.lift();
    EXPECT_NE(std::find(delegate->contexts.begin(), delegate->contexts.end(), 1),
              delegate->contexts.end());
    clock->advance(0.5);
    EXPECT_EQ(graph->effectiveVisibleRangeActive(),
              (PVDateRange{day("2026-03-02"), day("2026-03-09")}));
    EXPECT_EQ(graph->effectiveVisibleRangeCadence(),
              (PVDateRange{day("2026-03-02"), day("2026-03-09")}));
    ASSERT_EQ(delegate->finished.size(), 1u);
    EXPECT_EQ(delegate->finished[0], (PVDateRange{day("2026-03-02"), day("2026-03-09")}));
    EXPECT_EQ(std::count(delegate->contexts.begin(), delegate->contexts.end(), 2), 0);
    EXPECT_EQ(delegate->contexts.back(), 3);
}

TEST_F(DateGraph, AFlingDeceleratesThenSettlesOnAWeek) {
    load();
    auto f = finger({40, 300});
    f.moveBy(300, 0, 5, 0.01);
    f.lift();
    EXPECT_TRUE(graph->isScrollViewDecelerating());
    EXPECT_TRUE(delegate->finished.empty());
    for (int i = 0; i < 600 && (graph->isScrollViewDecelerating() || graph->isSettling()); ++i)
        clock->advance(0.01);
    ASSERT_EQ(delegate->finished.size(), 1u);
    const PVDateRange active = graph->effectiveVisibleRangeActive();
    EXPECT_LT(*active.startDate(), day("2026-03-02"));
    EXPECT_EQ(std::fmod(active.startDate()->timeIntervalSince(day("2025-12-01")), 7 * kDay), 0);
    EXPECT_EQ(active.endDate()->timeIntervalSince(*active.startDate()), 7 * kDay);
}

TEST_F(DateGraph, ScrollingByCodeReportsTheProgrammaticContext) {
    load();
    delegate->contexts.clear();
    graph->setEffectiveVisibleRangeActive({day("2026-02-02"), day("2026-02-09")}, true);
    clock->advance(0.5);
    EXPECT_EQ(graph->effectiveVisibleRangeActive(),
              (PVDateRange{day("2026-02-02"), day("2026-02-09")}));
    EXPECT_FALSE(delegate->contexts.empty());
    for (int64_t c : delegate->contexts)
        EXPECT_EQ(c, 3);
    EXPECT_EQ(delegate->finished.size(), 1u);
}

TEST_F(DateGraph, BlocksAnsweredLateDrawWithoutAScroll) {
    source->holdAnswers = true;
    load();
    auto before = render();
    const gfx::Point tuesday = onDay("2026-03-10");
    EXPECT_TRUE(
        ui_test::isColor(ui_test::pixelAt(*before, tuesday.x, tuesday.y + 100), 255, 255, 255));
    source->answerAll();
    base::RunLoop::main().runUntilIdle();
    EXPECT_GE(delegate->newDataReports, 1);
    auto after = render();
    EXPECT_TRUE(ui_test::isColor(ui_test::pixelAt(*after, tuesday.x, tuesday.y + 100), 255, 0, 0));
}

TEST_F(DateGraph, TheClearSeparatorShowsTheBackgroundOnOpaqueTiles) {
    PVStrokeStyle separator = PVStrokeStyle::strokeStyleWithColor(gfx::Color(1, 1, 1, 0), 3);
    separator.setBlendMode(PVStrokeStyle::kBlendModeDestinationIn);
    bars->setUnselectedStrokeStyle(separator);
    load();
    clock->advance(0.5);
    auto image = render();
    const gfx::Point tuesday = onDay("2026-03-10");
    // Tuesday's bar is 0.7 of a day wide: its left edge lies 0.35 day left of its middle.
    const double edge = tuesday.x - 0.35 * graph->xAxisSpace() / 7;
    EXPECT_TRUE(ui_test::isColor(ui_test::pixelAt(*image, tuesday.x, tuesday.y + 100), 255, 0, 0));
    EXPECT_TRUE(
        ui_test::isColor(ui_test::pixelAt(*image, edge + 1, tuesday.y + 100), 255, 255, 255));
    EXPECT_TRUE(ui_test::isColor(ui_test::pixelAt(*image, edge + 2.5, tuesday.y + 100), 255, 0, 0));
}

TEST_F(DateGraph, ASavedSampleRedrawsOnlyTheTilesOfItsBlock) {
    load();
    render();
    clock->advance(0.5);  // the first fit's animation ends
    render();
    const int64_t settled = graph->tileRenderCount();
    render();
    EXPECT_EQ(graph->tileRenderCount(), settled);  // nothing changed: nothing redrawn

    // A block out of view changes: no tile in view is drawn again.
    const auto visible = PVGraphSeriesDataBlockPathContainingDate(day("2026-03-10"), 2);
    cache->invalidateResultsForIdentifiers({{visible.index - 2, 2}});
    (void)cache->cachedBlockForPath({visible.index - 2, 2});
    base::RunLoop::main().runUntilIdle();
    render();
    EXPECT_EQ(graph->tileRenderCount(), settled);

    // The visible block changes: its tiles in view are drawn again, once.
    cache->invalidateResultsForIdentifiers({visible});
    (void)cache->cachedBlockForPath(visible);
    base::RunLoop::main().runUntilIdle();
    clock->advance(0.5);
    render();
    const int64_t redrawn = graph->tileRenderCount() - settled;
    EXPECT_GE(redrawn, 1);
    EXPECT_LE(redrawn, 3);  // the tiles in view, all of that block
}

TEST_F(DateGraph, HoldingSelectsABarAndDraggingUpdatesOnlyOnChange) {
    load();
    auto f = finger(onDay("2026-03-10"));
    f.moveBy(0, 0, 5, 0.05);  // held past 0.2 s
    ASSERT_EQ(delegate->log, (std::vector<std::string>{"begin", "update:Tue 03-10"}));
    const gfx::Point thursday = onDay("2026-03-12");
    const gfx::Point here = onDay("2026-03-10");
    f.moveBy(thursday.x - here.x, 0, 20, 0.02);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"begin", "update:Tue 03-10",
                                                       "update:Wed 03-11", "update:Thu 03-12"}));
    const auto& context = delegate->lastSelection.front();
    EXPECT_EQ(context.selectedSeries, bars);
    EXPECT_EQ(context.selectedPointValueRange.startDate(),
              day("2026-03-12").addingTimeInterval(kDay / 2));
    EXPECT_NEAR(*context.selectedRangeXValues.minValue(), thursday.x, 1);
    f.lift();
    EXPECT_EQ(delegate->log.back(), "update:Thu 03-12");  // lifting keeps it
    EXPECT_TRUE(graph->hasSelection());
    // The scroll did not move while selecting.
    EXPECT_EQ(graph->effectiveVisibleRangeActive(),
              (PVDateRange{day("2026-03-09"), day("2026-03-16")}));

    auto tap = finger({200, 200});
    tap.lift();
    EXPECT_EQ(delegate->log.back(), "end");
    EXPECT_FALSE(graph->hasSelection());
}

TEST_F(DateGraph, TwoFingersSelectTheDaysBetweenThem) {
    load();
    auto a = finger(onDay("2026-03-09"));
    auto b = finger(onDay("2026-03-11"));
    a.moveBy(0, 0, 4, 0.03);
    b.moveBy(0, 0, 4, 0.03);
    ASSERT_GE(delegate->log.size(), 2u);
    EXPECT_EQ(delegate->log[0], "begin");
    EXPECT_EQ(delegate->log[1], "update:Mon 03-09,Tue 03-10,Wed 03-11");
    const auto& context = delegate->lastSelection.front();
    EXPECT_EQ(context.selectedPointValueRange,
              (PVDateRange{day("2026-03-09").addingTimeInterval(kDay / 2),
                           day("2026-03-11").addingTimeInterval(kDay / 2)}));
    EXPECT_EQ(context.selectedPathIndexRange, (PVNumberRange{0.0, 2.0}));
    a.lift();
    b.lift();
}

TEST_F(DateGraph, NewBlocksUnderASelectionRefreshItsAnnotation) {
    load();
    auto f = finger(onDay("2026-03-10"));
    f.moveBy(0, 0, 5, 0.05);
    f.lift();
    const auto visible = PVGraphSeriesDataBlockPathContainingDate(day("2026-03-10"), 2);
    cache->invalidateResultsForIdentifiers({visible});
    (void)cache->cachedBlockForPath(visible);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate->log.back(), "annotation");
}

TEST_F(DateGraph, TappingTheAxisBoxReportsItsStack) {
    load();
    auto f = finger({370, 250});
    f.lift();
    EXPECT_EQ(delegate->axisTaps, (std::vector<int64_t>{0}));
}

TEST_F(DateGraph, DisabledSelectionAndScrollingIgnoreFingers) {
    load();
    graph->setDisableSelection(true);
    graph->setDisableScrolling(true);
    auto f = finger(onDay("2026-03-10"));
    f.moveBy(0, 0, 5, 0.05);
    f.moveBy(200, 0, 10, 0.02);
    f.lift();
    clock->advance(0.5);
    EXPECT_TRUE(delegate->log.empty());
    EXPECT_EQ(graph->effectiveVisibleRangeActive(),
              (PVDateRange{day("2026-03-09"), day("2026-03-16")}));
}

TEST_F(DateGraph, NightDaysRunFromSixInTheEvening) {
    auto dayGraph = base::make<PVDateGraphView>(3, 3, std::nullopt);
    dayGraph->setFrame({0, 0, 390, 300});
    dayGraph->setDayScopeType(1);
    const base::Date evening = *base::Date::fromISO8601("2026-03-10T18:00:00Z");
    dayGraph->setEffectiveAxisRange({day("2026-03-01"), day("2026-03-16")},
                                    {evening, evening.addingTimeInterval(kDay)},
                                    {evening, evening.addingTimeInterval(kDay)});
    dayGraph->layoutIfNeeded();
    dayGraph->setEffectiveVisibleRangeActive({evening.addingTimeInterval(-kDay), evening}, false);
    EXPECT_EQ(dayGraph->effectiveVisibleRangeCadence(),
              (PVDateRange{evening.addingTimeInterval(-kDay), evening}));
}

TEST_F(DateGraph, AReplacingGraphLaysOutFirstAtTheOldWidth) {
    auto next = base::make<PVDateGraphView>(1, 2, 300.0);
    next->setFrame({0, 100, 390, 400});
    EXPECT_EQ(next->xAxisSpace(), 300);
}

}  // namespace
}  // namespace healthui
