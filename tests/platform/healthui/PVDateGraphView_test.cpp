/*
 * Exercises a scrolling date graph from data source to pixels. The main fixture chains a table of
 * points, a chart cache, a series and the graph inside a window; load() then sets the ranges, lays
 * out and fetches. Tests act with simulated fingers or calls on the graph and check a recording
 * delegate, query counts, geometry and snapshots. Two kinds of waiting matter: draining the main
 * run loop delivers answers, while advancing the manual clock moves gestures, settling and
 * animations on. Later tests reuse the fixture for line series and for points held by the app, and
 * one builds a scalar graph on its own.
 */
#include "healthui/PVDateGraphView.h"

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "healthui/PVAxisAccessoryViewDelegate.h"
#include "healthui/PVBarSeries.h"
#include "healthui/PVCacheBackedChartSeriesDataSource.h"
#include "healthui/PVDateRangeDataSource.h"
#include "healthui/PVLineSeries.h"
#include "healthui/PVScalarGraphViewController.h"
#include "healthui/PVSolidFillStyle.h"
#include "platform/ui/support/UiTestSupport.h"
#include "support/Finger.h"
#include "support/GraphTestSupport.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"
#include "ui/app/Application.h"
#include "ui/views/Window.h"

namespace healthui {
namespace {

using graph_test::point;

// A fixed 24 hours is a calendar day here because the tests pin the zone to UTC, which has no
// daylight saving.
constexpr double kDay = 86400;
const char* const kWeekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// Takes a bare date such as "2026-03-10"; the result is dereferenced unchecked, so the text has to
// be valid.
base::Date day(const std::string& iso) {
    return *base::Date::fromISO8601(iso + "T00:00:00Z");
}

// A week graph of daily bars from December 2025 to mid-March 2026, in a
// 390 × 400 frame at (0, 100) of the window: the plot is 346 points wide.
class DateGraph : public ::testing::Test {
  protected:
    // Leaves the ranges unset, so a test can still swap an axis, change a style or hold back
    // answers before it calls load().
    void SetUp() override {
        // Daily bars, Monday 10 rising by 5 a weekday; each carries its weekday.
        std::vector<PVChartPointPtr> points;
        // The end is exclusive: the last bar is Sunday 15 March, which makes 105 bars, or fifteen
        // whole weeks.
        for (base::Date d = day("2025-12-01"); d < day("2026-03-16");
             d = d.addingTimeInterval(kDay)) {
            // 1 December 2025 is a Monday, so days since then modulo 7 index kWeekdays. 10 March
            // is 99 days on, 99 mod 7 is 1: "Tue", with a height of 15.
            const int weekday =
                static_cast<int>(std::fmod(d.timeIntervalSince(day("2025-12-01")) / kDay, 7));
            const double x = d.timeIntervalSinceReferenceDate();
            // substr(5, 5) cuts month and day out of the ISO text, giving labels such as "Tue
            // 03-10", which the selection tests compare with the delegate's log.
            points.push_back(std::make_shared<graph_test::TestPoint>(
                x, x + kDay, 0, 10 + 5 * weekday,
                std::string(kWeekdays[weekday]) + " " + d.iso8601().substr(5, 5)));
        }
        // The bars read from the backed source, that one from the cache, and the cache from this
        // table. Tests invalidate the cache to force new reads and look at the table to count
        // them.
        source = std::make_shared<graph_test::TableSource>(store, points);
        cache->setDataSource(source);
        cache->setOperationManager(manager);
        auto backed = std::make_shared<PVCacheBackedChartSeriesDataSource>();
        backed->setChartCache(cache);
        bars->setDataSource(backed);
        // Pure red is the colour the pixel checks look for; the empty plot is white.
        bars->setUnselectedFillStyle(std::make_shared<PVSolidFillStyle>(gfx::Color(1, 0, 0)));
        bars->setYAxis(std::make_shared<PVNumericAxis>());
        // One stack holding one series, hence stack index 0 throughout.
        delegate->stacks = {{bars}};

        base::Calendar calendar;
        // 2 is Monday, so that calendar weeks match the Monday-to-Monday ranges the tests expect.
        calendar.setFirstWeekday(2);
        graph->setCalendar(calendar);
        graph->setFrame({0, 100, 390, 400});
        window->addSubview(graph);
        graph->setDelegate(delegate);
    }

    void load() {
        // The first range is the whole scrollable axis, the other two the week in view. Draining
        // the loop at the end delivers the answers, so a test starts with its bars loaded unless
        // the source is holding them.
        graph->setEffectiveAxisRange({day("2025-12-01"), day("2026-03-16")},
                                     {day("2026-03-09"), day("2026-03-16")},
                                     {day("2026-03-09"), day("2026-03-16")});
        window->layoutIfNeeded();
        graph->reloadSeries();
        base::RunLoop::main().runUntilIdle();
    }
    // Pending layout is done first, so the snapshot shows the current frames.
    std::shared_ptr<gfx::Image> render() {
        window->layoutIfNeeded();
        return window->snapshot();
    }
    // The finger runs on the fixture's clock. In the calls below, moveBy takes the total distance,
    // a number of steps and the seconds per step, so gestures also move time on.
    testing_support::Finger finger(gfx::Point p) {
        return testing_support::Finger(*window, clock.clock(), p);
    }
    // Window coordinates of the middle of a day's bar, halfway up the plot.
    gfx::Point onDay(const std::string& iso) const {
        // The share of the visible week times the plot width: with 9 March at the left edge, the
        // 10th is 1.5 / 7 × 346, about 74 points. It reads the range in view, so call it again
        // after a scroll.
        const double x =
            (day(iso).timeIntervalSince(*graph->effectiveVisibleRangeActive().startDate()) +
             kDay / 2) /
            (7 * kDay) * graph->xAxisSpace();
        // 60 points below the plot's middle, 100 + 187.5 + 60 = 347.5 in the window. Pixel checks
        // go 100 lower still, near the foot, where even a short bar is filled.
        return {x, 100 + graph->plotRectForStack(0).midY() + 60};
    }

    // Members are built in this order and destroyed in reverse, so the zone and the clock are in
    // place before the cache and the graph exist and outlast them.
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
    // Scope 2 is the week and 1 the scope it is entered from, which comes back as the reported
    // pair {1, 2}. Without a given width, the plot takes its width from the frame.
    std::shared_ptr<PVDateGraphView> graph = base::make<PVDateGraphView>(2, 1, std::nullopt);
};

TEST_F(DateGraph, LaysOutStacksAxisBoxAndDateBand) {
    load();
    // The axis box takes 44 of the 390 points in width and the date band 25 of the 400 in height,
    // leaving a plot of 346 × 375.
    EXPECT_EQ(graph->xAxisSpace(), 346);
    EXPECT_EQ(graph->dateBandRect(), (gfx::Rect{0, 375, 390, 25}));
    EXPECT_EQ(graph->plotRectForStack(0), (gfx::Rect{0, 0, 346, 375}));
    EXPECT_EQ(graph->yAxisRectForStack(0), (gfx::Rect{346, 0, 44, 375}));
    // The bars of the week fit under nice bounds from zero.
    const PVNumberRange y = graph->yAxisRangeForStack(0);
    // The tallest bar is Sunday's, 10 + 5 × 6 = 40, so the upper bound must lie above 40 without
    // leaving the bars tiny.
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
    // Drops the reports made while loading, so only those of the drag are counted.
    delegate->contexts.clear();
    auto f = finger({40, 300});
    // 356 points to the right, toward earlier days. One week is 346 points, so the stopping place
    // is far nearer to one week back than to two.
    f.moveBy(graph->xAxisSpace() + 10, 0, 40, 0.02);
    f.moveBy(0, 0, 10, 0.03);  // rest before lifting: no fling
    f.lift();
    // Context 1 is reported while the finger moves the content. As the finger rested before
    // lifting, 2 must not appear, and settling ends with 3, the value that scrolling by code
    // reports too.
    EXPECT_NE(std::find(delegate->contexts.begin(), delegate->contexts.end(), 1),
              delegate->contexts.end());
    // Settling is animated, so the final range can be read only once the clock has moved on.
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
    // 300 points in 0.05 s, lifted while still moving, which leaves the speed for a fling.
    f.moveBy(300, 0, 5, 0.01);
    f.lift();
    EXPECT_TRUE(graph->isScrollViewDecelerating());
    EXPECT_TRUE(delegate->finished.empty());
    // At most 600 steps of 0.01 s, or six seconds: a graph that never came to rest would fail the
    // checks below instead of hanging the test.
    for (int i = 0; i < 600 && (graph->isScrollViewDecelerating() || graph->isSettling()); ++i)
        clock->advance(0.01);
    ASSERT_EQ(delegate->finished.size(), 1u);
    const PVDateRange active = graph->effectiveVisibleRangeActive();
    // The drag alone covers less than one week, so a start before 2 March shows that the fling
    // carried the content further.
    EXPECT_LT(*active.startDate(), day("2026-03-02"));
    // No remainder means the start is a whole number of weeks after Monday 1 December, so the
    // graph stopped on a Monday.
    EXPECT_EQ(std::fmod(active.startDate()->timeIntervalSince(day("2025-12-01")), 7 * kDay), 0);
    EXPECT_EQ(active.endDate()->timeIntervalSince(*active.startDate()), 7 * kDay);
}

TEST_F(DateGraph, ScrollingByCodeReportsTheProgrammaticContext) {
    load();
    delegate->contexts.clear();
    // The last argument asks for animation, which is why the clock has to advance before the range
    // is compared.
    graph->setEffectiveVisibleRangeActive({day("2026-02-02"), day("2026-02-09")}, true);
    clock->advance(0.5);
    EXPECT_EQ(graph->effectiveVisibleRangeActive(),
              (PVDateRange{day("2026-02-02"), day("2026-02-09")}));
    // Needed beside the loop, which would pass on an empty list.
    EXPECT_FALSE(delegate->contexts.empty());
    for (int64_t c : delegate->contexts)
        EXPECT_EQ(c, 3);
    EXPECT_EQ(delegate->finished.size(), 1u);
}

TEST_F(DateGraph, BlocksAnsweredLateDrawWithoutAScroll) {
    // Has to come before load(), which drains the loop and would otherwise deliver the answers.
    source->holdAnswers = true;
    load();
    auto before = render();
    const gfx::Point tuesday = onDay("2026-03-10");
    // White where Tuesday's bar belongs: the graph draws while its reads are outstanding.
    EXPECT_TRUE(
        ui_test::isColor(ui_test::pixelAt(*before, tuesday.x, tuesday.y + 100), 255, 255, 255));
    source->answerAll();
    // Between the two pictures there is no finger and no change of range, so the arrival alone has
    // to bring the redraw.
    base::RunLoop::main().runUntilIdle();
    EXPECT_GE(delegate->newDataReports, 1);
    auto after = render();
    EXPECT_TRUE(ui_test::isColor(ui_test::pixelAt(*after, tuesday.x, tuesday.y + 100), 255, 0, 0));
}

TEST_F(DateGraph, ACacheDroppedBeforeItsAnswerIsReadAgainForTheWeekInView) {
    source->holdAnswers = true;
    load();
    // The count of reads still waiting, taken as the baseline for the check after the
    // invalidation.
    const int asked = source->queries;
    ASSERT_GE(asked, 1);
    // The cache's owner drops it (its data changed) while the reads wait.
    cache->invalidateCache();
    // Compared before the loop runs again, so the new read has to be issued during
    // invalidateCache() itself and not at some later turn.
    EXPECT_GT(source->queries, asked) << "the week in view is asked for again";
    source->answerAll();
    base::RunLoop::main().runUntilIdle();
    auto image = render();
    const gfx::Point tuesday = onDay("2026-03-10");
    EXPECT_TRUE(ui_test::isColor(ui_test::pixelAt(*image, tuesday.x, tuesday.y + 100), 255, 0, 0));
}

TEST_F(DateGraph, AShortPlotDropsEveryOtherAxisLabelUntilTheyClearEachOther) {
    // Kept in a variable so that the test can ask this axis for its label font.
    auto axis = std::make_shared<PVNumericAxis>();
    bars->setYAxis(axis);
    load();
    const double lineHeight = axis->preferredStyle().labelStyle.font.lineHeight();
    const auto tall = graph->yAxisLabelsForStack(0);
    // The tall plot must have labels to spare, or the drop in number below would prove nothing.
    ASSERT_GE(tall.size(), 3u);
    for (const gfx::Size size : {gfx::Size{390, 80}, gfx::Size{390, 60}}) {
        SCOPED_TRACE(size.height);
        graph->setFrame({{0, 100}, size});
        window->layoutIfNeeded();
        const auto labels = graph->yAxisLabelsForStack(0);
        ASSERT_FALSE(labels.empty());
        EXPECT_LT(labels.size(), tall.size());
        // Labels run from the lowest value up, so the front one is the bottom label.
        EXPECT_EQ(labels.front().text, tall.front().text) << "the lowest stays";
        // y grows downward while the labels go upward, so the earlier label has the larger y. The
        // difference must be at least one line height for the texts not to overlap.
        for (size_t i = 1; i < labels.size(); ++i)
            EXPECT_GE(labels[i - 1].y - labels[i].y, lineHeight) << labels[i].text;
    }
}

TEST_F(DateGraph, TheClearSeparatorShowsTheBackgroundOnOpaqueTiles) {
    // Destination-in keeps what is already drawn in proportion to the stroke's alpha. With alpha 0
    // the stroke erases the bar beneath it, and the white background shows through.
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
    // The baseline is taken only after loading and animation are over, so that later increases
    // come from the invalidations alone.
    const int64_t settled = graph->tileRenderCount();
    render();
    EXPECT_EQ(graph->tileRenderCount(), settled);  // nothing changed: nothing redrawn

    // A block out of view changes: no tile in view is drawn again.
    const auto visible = PVGraphSeriesDataBlockPathContainingDate(day("2026-03-10"), 2);
    // Two blocks before the one in view. Invalidating only drops the block; asking for it
    // afterwards starts the new read, which the run loop then delivers.
    cache->invalidateResultsForIdentifiers({{visible.index - 2, 2}});
    (void)cache->cachedBlockForPath({visible.index - 2, 2});
    base::RunLoop::main().runUntilIdle();
    render();
    EXPECT_EQ(graph->tileRenderCount(), settled);

    // The visible block changes: its tiles in view are drawn again, once.
    cache->invalidateResultsForIdentifiers({visible});
    (void)cache->cachedBlockForPath(visible);
    base::RunLoop::main().runUntilIdle();
    // Leaves time for any new axis fit to finish, so the count covers the whole refresh.
    clock->advance(0.5);
    render();
    const int64_t redrawn = graph->tileRenderCount() - settled;
    EXPECT_GE(redrawn, 1);
    EXPECT_LE(redrawn, 3);  // the tiles in view, all of that block
}

TEST_F(DateGraph, HoldingSelectsABarAndDraggingUpdatesOnlyOnChange) {
    load();
    // The finger rests for 5 × 0.05 = 0.25 s, which turns the touch into a selection instead of a
    // scroll.
    auto f = finger(onDay("2026-03-10"));
    f.moveBy(0, 0, 5, 0.05);  // held past 0.2 s
    ASSERT_EQ(delegate->log, (std::vector<std::string>{"begin", "update:Tue 03-10"}));
    const gfx::Point thursday = onDay("2026-03-12");
    const gfx::Point here = onDay("2026-03-10");
    // Twenty steps over two days' width, about five points each, yet just two new updates: a step
    // that stays on the same bar reports nothing.
    f.moveBy(thursday.x - here.x, 0, 20, 0.02);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"begin", "update:Tue 03-10",
                                                       "update:Wed 03-11", "update:Thu 03-12"}));
    const auto& context = delegate->lastSelection.front();
    EXPECT_EQ(context.selectedSeries, bars);
    // The range is given by the bar's middle, noon on the 12th, not by the midnight where it
    // begins.
    EXPECT_EQ(context.selectedPointValueRange.startDate(),
              day("2026-03-12").addingTimeInterval(kDay / 2));
    // The selected x is in view points: 3.5 / 7 × 346 = 173 for Thursday.
    EXPECT_NEAR(*context.selectedRangeXValues.minValue(), thursday.x, 1);
    f.lift();
    EXPECT_EQ(delegate->log.back(), "update:Thu 03-12");  // lifting keeps it
    EXPECT_TRUE(graph->hasSelection());
    // The scroll did not move while selecting.
    EXPECT_EQ(graph->effectiveVisibleRangeActive(),
              (PVDateRange{day("2026-03-09"), day("2026-03-16")}));

    // Lifted without any holding time, so it counts as a tap, and a tap ends the selection.
    auto tap = finger({200, 200});
    tap.lift();
    EXPECT_EQ(delegate->log.back(), "end");
    EXPECT_FALSE(graph->hasSelection());
}

TEST_F(DateGraph, TwoFingersSelectTheDaysBetweenThem) {
    load();
    // Both fingers are down before time advances, so the hold is recognised with two touches and
    // the first update already spans all three days.
    auto a = finger(onDay("2026-03-09"));
    auto b = finger(onDay("2026-03-11"));
    a.moveBy(0, 0, 4, 0.03);
    b.moveBy(0, 0, 4, 0.03);
    ASSERT_GE(delegate->log.size(), 2u);
    EXPECT_EQ(delegate->log[0], "begin");
    EXPECT_EQ(delegate->log[1], "update:Mon 03-09,Tue 03-10,Wed 03-11");
    const auto& context = delegate->lastSelection.front();
    // The ends are the middles of the outer bars, Monday noon to Wednesday noon.
    EXPECT_EQ(context.selectedPointValueRange,
              (PVDateRange{day("2026-03-09").addingTimeInterval(kDay / 2),
                           day("2026-03-11").addingTimeInterval(kDay / 2)}));
    // Both ends count: 0 to 2 covers three bars.
    EXPECT_EQ(context.selectedPathIndexRange, (PVNumberRange{0.0, 2.0}));
    a.lift();
    b.lift();
}

TEST_F(DateGraph, NewBlocksUnderASelectionRefreshItsAnnotation) {
    load();
    auto f = finger(onDay("2026-03-10"));
    f.moveBy(0, 0, 5, 0.05);
    f.lift();
    // The block that holds the selected bar, read again below. The selection stays on the same
    // bar, so the delegate must end with an annotation refresh, not another update.
    const auto visible = PVGraphSeriesDataBlockPathContainingDate(day("2026-03-10"), 2);
    cache->invalidateResultsForIdentifiers({visible});
    (void)cache->cachedBlockForPath(visible);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate->log.back(), "annotation");
}

TEST_F(DateGraph, TappingTheAxisBoxReportsItsStack) {
    load();
    // x = 370 falls in the axis box, which spans 346 to 390.
    auto f = finger({370, 250});
    f.lift();
    EXPECT_EQ(delegate->axisTaps, (std::vector<int64_t>{0}));
}

TEST_F(DateGraph, DisabledSelectionAndScrollingIgnoreFingers) {
    load();
    graph->setDisableSelection(true);
    graph->setDisableScrolling(true);
    // The hold would start a selection and the 200-point move a scroll, were they enabled; the log
    // and the range must both stay as they were.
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
    // Scope 3 is the day. This graph has no window, delegate or series, as only its range
    // arithmetic is tested.
    auto dayGraph = base::make<PVDateGraphView>(3, 3, std::nullopt);
    dayGraph->setFrame({0, 0, 390, 300});
    // With this type, a day runs from 18:00 to 18:00.
    dayGraph->setDayScopeType(1);
    const base::Date evening = *base::Date::fromISO8601("2026-03-10T18:00:00Z");
    dayGraph->setEffectiveAxisRange({day("2026-03-01"), day("2026-03-16")},
                                    {evening, evening.addingTimeInterval(kDay)},
                                    {evening, evening.addingTimeInterval(kDay)});
    dayGraph->layoutIfNeeded();
    dayGraph->setEffectiveVisibleRangeActive({evening.addingTimeInterval(-kDay), evening}, false);
    // The range from 9 March 18:00 to 10 March 18:00 must stand as one whole day; aligning it to
    // midnight would shift it by six hours.
    EXPECT_EQ(dayGraph->effectiveVisibleRangeCadence(),
              (PVDateRange{evening.addingTimeInterval(-kDay), evening}));
}

TEST_F(DateGraph, AGraphOverBlocksCachedAlreadyStillReportsItsZoomChange) {
    load();
    // Back from the day scope: the week's blocks are in the cache, so no read
    // answers and nothing arrives.
    source->holdAnswers = true;
    // Any read the new graph makes raises this count, so an equal count at the end proves that the
    // cache was enough.
    const int queries = source->queries;
    // Entered from scope 3, the day, hence the expected pair {3, 2}.
    auto next = base::make<PVDateGraphView>(2, 3, std::nullopt);
    auto nextDelegate = std::make_shared<graph_test::RecordingGraphDelegate>();
    nextDelegate->stacks = {{bars}};
    next->setFrame({0, 100, 390, 400});
    window->addSubview(next);
    next->setDelegate(nextDelegate);
    next->setEffectiveAxisRange({day("2025-12-01"), day("2026-03-16")},
                                {day("2026-03-09"), day("2026-03-16")},
                                {day("2026-03-09"), day("2026-03-16")});
    window->layoutIfNeeded();
    next->reloadSeries();
    EXPECT_TRUE(nextDelegate->zoomChanges.empty()) << "not while the delegate sets it up";
    // The report comes with this turn of the loop. It cannot wait for data to arrive, because the
    // held source answers nothing.
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(source->queries, queries) << "the week in view was at hand";
    EXPECT_EQ(nextDelegate->zoomChanges, (std::vector<std::pair<int64_t, int64_t>>{{3, 2}}));
}

TEST_F(DateGraph, TheDateBandLabelsEachPeriodOfTheVisibleRangeOnce) {
    // The tick on the plot's trailing edge starts the next period; a label
    // there was one too many (eight for a week of seven bars).
    struct Case {
        const char* name;
        int64_t zoom;
        base::Date start;
        base::Date end;
        size_t labels;
        const char* first;
        const char* last;
    };
    // The day has a label every three hours, 24 / 3 = 8, from 12 AM to 9 PM; the next midnight
    // belongs to the following day. The hour and AM or PM are joined by a narrow no-break space,
    // which the expected text has to contain.
    const Case cases[] = {
        {"year", 0, day("2025-01-01"), day("2026-01-01"), 12, "J", "D"},
        {"week", 2, day("2026-03-09"), day("2026-03-16"), 7, "M", "S"},
        {"day", 3, day("2026-03-10"), day("2026-03-11"), 8, "12\u202fAM", "9\u202fPM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto band = base::make<PVDateGraphView>(c.zoom, c.zoom, std::nullopt);
        base::Calendar calendar;
        calendar.setFirstWeekday(2);
        band->setCalendar(calendar);
        band->setFrame({0, 0, 390, 300});
        band->setEffectiveAxisRange({day("2024-01-01"), day("2027-01-01")}, {c.start, c.end},
                                    {c.start, c.end});
        band->layoutIfNeeded();
        const auto labels = band->dateBandLabels();
        ASSERT_EQ(labels.size(), c.labels);
        EXPECT_EQ(labels.front().text, c.first);
        EXPECT_EQ(labels.back().text, c.last);
        // A label's x is where its period begins: the first lies on the plot's left edge, the last
        // must lie short of the right one.
        EXPECT_NEAR(labels.front().x, 0, 1e-6);
        EXPECT_LT(labels.back().x, band->xAxisSpace());
    }
    // The week graph as drawn: Monday to Sunday, a seventh of the plot apart.
    load();
    const auto week = graph->dateBandLabels();
    std::vector<std::string> texts;
    for (const auto& label : week) {
        texts.push_back(label.text);
        // The width is that of the whole period, 346 / 7 or about 49.4 points, not that of the
        // text.
        EXPECT_NEAR(label.width, graph->xAxisSpace() / 7, 1e-6) << label.text;
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"M", "T", "W", "T", "F", "S", "S"}));
}

TEST_F(DateGraph, AReplacingGraphLaysOutFirstAtTheOldWidth) {
    // The last argument is the plot width to start from. From the frame alone it would be 390 - 44
    // = 346.
    auto next = base::make<PVDateGraphView>(1, 2, 300.0);
    next->setFrame({0, 100, 390, 400});
    EXPECT_EQ(next->xAxisSpace(), 300);
}

// --- Accessory views, scrolling reports, the scroll test -------------------------------------

// Hands out one view per series and logs the ranges it was asked for.
class RingAccessories : public PVAxisAccessoryViewDelegate {
  public:
    gfx::Size accessoryViewSizeForSeries(const PVGraphSeries&) override { return size; }
    // Left 6 and right 9 around a view 29 wide add up to 44, the width of the axis box.
    gfx::EdgeInsets accessoryViewEdgeInsetsForSeries(const PVGraphSeries&) override {
        return {0, 6, 0, 9};
    }
    std::shared_ptr<ui::View> seriesAccessoryViewForDateRange(const PVGraphSeries&,
                                                              const PVDateRange& range,
                                                              int64_t scope) override {
        ranges.push_back(range);
        scopes.push_back(scope);
        // The same view is handed out for each request, so a test can follow its superview and
        // frame.
        return view;
    }
    gfx::Size size{29, 29};
    std::shared_ptr<ui::View> view = base::make<ui::View>();
    std::vector<PVDateRange> ranges;
    std::vector<int64_t> scopes;
};

TEST_F(DateGraph, TheAxisBoxShowsTheSeriesAccessoryForTheRangeInView) {
    auto accessories = std::make_shared<RingAccessories>();
    // Set before load(), so the first layout already asks for the accessory.
    bars->setYAxisAccessoryViewDelegate(accessories);
    load();
    ASSERT_EQ(accessories->view->superview(), graph);
    // The box starts at 346 and the left inset adds 6.
    EXPECT_EQ(accessories->view->frame(), (gfx::Rect{352, 0, 29, 29}));
    EXPECT_FALSE(accessories->view->isUserInteractionEnabled());
    EXPECT_EQ(accessories->ranges.back(), (PVDateRange{day("2026-03-09"), day("2026-03-16")}));
    EXPECT_EQ(accessories->scopes.back(), 2);

    // Scrolled back a week, the accessory is asked for that week.
    graph->setEffectiveVisibleRangeActive({day("2026-03-02"), day("2026-03-09")}, false);
    EXPECT_EQ(accessories->ranges.back(), (PVDateRange{day("2026-03-02"), day("2026-03-09")}));

    // A zero size takes the accessory away.
    accessories->size = {};
    graph->setEffectiveVisibleRangeActive({day("2026-03-09"), day("2026-03-16")}, false);
    EXPECT_EQ(accessories->view->superview(), nullptr);
}

TEST_F(DateGraph, SeriesHearWhetherTheyDrawDuringAUserScroll) {
    load();
    EXPECT_EQ(bars->graphView(), graph);
    EXPECT_FALSE(bars->seriesDrawingDuringScrolling());
    // A drag with a rest before lifting, so there is no fling and settling follows at once.
    auto f = finger({200, 300});
    f.moveBy(120, 0, 10, 0.02);
    EXPECT_TRUE(bars->seriesDrawingDuringScrolling());
    f.moveBy(0, 0, 10, 0.03);
    f.lift();
    EXPECT_TRUE(bars->seriesDrawingDuringScrolling());  // settling after the drag
    clock->advance(0.5);
    // The flag drops once settling is over, not at the moment the finger lifts.
    EXPECT_FALSE(bars->seriesDrawingDuringScrolling());
    // Moved by code, the graph does not count as scrolled by the user.
    graph->setEffectiveVisibleRangeActive({day("2026-03-02"), day("2026-03-09")}, true);
    EXPECT_FALSE(bars->seriesDrawingDuringScrolling());
}

TEST_F(DateGraph, TheScrollTestScrollsFrameByFrameAndReportsThroughTheApplication) {
    load();
    auto app = ui::Application::shared();
    delegate->contexts.clear();
    const double start = graph->scrollView().contentOffset().x;
    // Twelve frames of -30 points each, so the content offset falls and the graph moves toward
    // earlier days.
    ASSERT_TRUE(graph->testScrollPerformance("graphScroll", 12, -30, base::Value()));
    // Refused while the first test is still running.
    EXPECT_FALSE(graph->testScrollPerformance("again", 12, -30, base::Value()));
    ASSERT_NE(app->testResult("graphScroll"), nullptr);
    EXPECT_EQ(app->testResult("graphScroll")->status, ui::Application::TestResult::Status::Running);
    for (int i = 0; i < 6; ++i)
        clock->advance(1.0 / 60);
    EXPECT_TRUE(graph->isRunningScrollTest());
    EXPECT_TRUE(bars->seriesDrawingDuringScrolling());
    // Six frames should have moved 180 points; the tolerance of just over one step allows for
    // being one frame early or late.
    EXPECT_NEAR(graph->scrollView().contentOffset().x, start - 6 * 30, 30.5);
    // More than enough for the remaining frames and for the settling that follows.
    for (int i = 0; i < 40; ++i)
        clock->advance(1.0 / 60);
    EXPECT_FALSE(graph->isRunningScrollTest());
    const auto* result = app->testResult("graphScroll");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->status, ui::Application::TestResult::Status::Finished);
    EXPECT_EQ(result->extraResults["frames"].asInt64(), 12);
    // The frames moved the content as a user would; it then settled on a week.
    EXPECT_EQ(std::count(delegate->contexts.begin(), delegate->contexts.end(), 1), 12);
    // Twelve steps of 30 are 360 points, 14 more than a week's 346, so the nearest resting place
    // is exactly one week back.
    EXPECT_EQ(graph->effectiveVisibleRangeActive(), graph->effectiveVisibleRangeCadence());
    EXPECT_EQ(
        graph->effectiveVisibleRangeActive().startDate()->timeIntervalSince(day("2026-03-09")) /
            (7 * kDay),
        -1);
}

// --- Line series: the last value carried on and written on the axis ---------------------------

class DateGraphLine : public DateGraph {
  protected:
    // The base fixture runs first, then its bars give way to a line. The line shares the bars'
    // data source, so it reads through the same cache and table.
    void SetUp() override {
        DateGraph::SetUp();
        // Monday and Tuesday noon of the week in view; now is Wednesday noon.
        const double monday = day("2026-03-09").timeIntervalSinceReferenceDate() + kDay / 2;
        // 10 a week earlier, 20 on Monday and 30 on Tuesday: the last value, 30, is the one to be
        // carried on.
        source->setPoints(
            {point(monday - 7 * kDay, 10), point(monday, 20), point(monday + kDay, 30)});
        PVLineSeriesPresentationStyle style;
        style.strokeStyle = PVStrokeStyle::strokeStyleWithColor(gfx::Color(0, 0, 1), 2);
        line->setUnhighlightedPresentationStyles({style});
        line->setDataSource(bars->dataSource());
        line->setYAxis(std::make_shared<PVNumericAxis>());
        line->setAxisScalingRule(std::make_shared<PVAxisScalingRule>());
        delegate->stacks = {{line}};
    }
    // Whether the line passes through (x, the y of `value`) in window points.
    bool lineAt(const gfx::Image& image, double x, double value) const {
        // The plot keeps 8 points free at top and bottom, so values are spread over its height
        // less 16. On a range of 0 to 40, the value 30 would sit at 100 + 8 + 0.25 × 359, about
        // 198.
        const PVNumberRange y = graph->yAxisRangeForStack(0);
        const gfx::Rect plot = graph->plotRectForStack(0);
        const double t = (value - *y.minValue()) / (*y.maxValue() - *y.minValue());
        const double py = 100 + plot.minY() + 8 + (1 - t) * (plot.size.height - 16);
        return ui_test::isColor(ui_test::pixelAt(image, x, py), 0, 0, 255, 60);
    }
    std::shared_ptr<PVLineSeries> line = std::make_shared<PVLineSeries>();
};

TEST_F(DateGraphLine, ExtendLastValueCarriesTheLineToNowAndNoFurther) {
    const double perDay = 346.0 / 7;
    // 2.25 days after Monday midnight lies between the last point, at 1.5, and now, at 2.5.
    // Thursday noon, at 3.5, is past now.
    const double wednesdayMorning = 2.25 * perDay;  // Wednesday 06:00
    const double thursdayNoon = 3.5 * perDay;
    load();
    clock->advance(0.5);
    auto plain = render();
    // Without the extension, the line stops at its last point on Tuesday noon.
    EXPECT_FALSE(lineAt(*plain, wednesdayMorning, 30));

    line->setExtendLastValue(true);
    graph->reloadSeries();
    clock->advance(0.5);
    auto extended = render();
    EXPECT_TRUE(lineAt(*extended, wednesdayMorning, 30));
    EXPECT_FALSE(lineAt(*extended, thursdayNoon, 30));

    // A week with no points of its own carries the value from the week before.
    source->setPoints({point(day("2026-03-02").timeIntervalSinceReferenceDate() + kDay / 2, 30),
                       point(day("2026-03-03").timeIntervalSinceReferenceDate() + kDay / 2, 30)});
    // The table changed behind the cache, so the old blocks have to be dropped before the new
    // points can show.
    graph->invalidateDataSourceCaches();
    base::RunLoop::main().runUntilIdle();
    // Fits the axis at once, so that the range lineAt() reads is the one the picture was drawn
    // with.
    graph->forceYAxisAutoScaleAnimated(false);
    auto carried = render();
    EXPECT_TRUE(lineAt(*carried, 1.0 * perDay, 30));
}

TEST_F(DateGraphLine, TheAxisAnnotationWritesTheNewestValueInItsColour) {
    // A copy, so it has to be set on the line again to take effect.
    auto styles = line->unhighlightedPresentationStyles();
    styles[0].axisAnnotationStyle = PVAxisLabelStyle::labelStyleWithColor(
        gfx::Color(1, 0, 0), gfx::Font::systemFont(18, gfx::FontWeight::Semibold), 0, 2);
    line->setUnhighlightedPresentationStyles(styles);
    load();
    clock->advance(0.5);
    auto image = render();
    const PVNumberRange y = graph->yAxisRangeForStack(0);
    const gfx::Rect box = graph->yAxisRectForStack(0);
    // The newest value is 30; its height is found as in lineAt(), with the axis box in place of
    // the plot.
    const double t = (30 - *y.minValue()) / (*y.maxValue() - *y.minValue());
    const double at = 100 + box.minY() + 8 + (1 - t) * (box.size.height - 16);
    // Counts the red samples in the axis box between two heights, on a grid of a third of a point.
    // Each comparison adds 0 or 1.
    auto redRows = [&](double top, double bottom) {
        int red = 0;
        for (double py = top; py < bottom; py += 1.0 / 3)
            for (double px = box.minX(); px < box.maxX(); px += 1.0 / 3) {
                const gfx::RGBA8 p = ui_test::pixelAt(*image, px, py);
                red += p.r > 180 && p.g < 80 && p.b < 80;
            }
        return red;
    };
    // Text must show within 9 points of the value's height and no red may lie more than 20 away;
    // the strip between the two limits is not checked.
    EXPECT_GT(redRows(at - 9, at + 9), 20);
    EXPECT_EQ(redRows(100 + box.minY(), at - 20) + redRows(at + 20, 100 + box.maxY()), 0);
}

// --- The scalar graph ---------------------------------------------------------------------

TEST(ScalarGraph, ShowsTheWholeNumberRangeAtOnceAndDoesNotScroll) {
    // Outside the fixture, so the test pins its own zone and clock, again before it makes any
    // view.
    testing_support::ScopedTimeZone zone{"UTC"};
    base::ScopedManualClock clock{*base::Date::fromISO8601("2026-03-11T12:00:00Z")};
    auto controller = base::make<PVScalarGraphViewController>(10);
    const auto& graph = controller->graphView();
    EXPECT_EQ(controller->minimumHeight(), 10);
    EXPECT_EQ(graph->intrinsicContentSize().height, 10);
    EXPECT_TRUE(graph->isScalarXAxis());
    auto delegate = std::make_shared<graph_test::RecordingGraphDelegate>();
    auto bars = std::make_shared<PVBarSeries>();
    delegate->stacks = {{bars}};
    controller->setGraphViewDelegateProxy(delegate);
    auto window = ui_test::makeWindow();
    graph->setFrame({0, 100, 390, 300});
    window->addSubview(controller->view());
    controller->setXAxisRange(0, 120);
    window->layoutIfNeeded();
    // Plain numbers travel as dates counted in seconds: 0 to 120 becomes Date(0) to Date(120).
    EXPECT_EQ(graph->effectiveVisibleRangeActive(), (PVDateRange{base::Date(0), base::Date(120)}));
    // The content is exactly as wide as the frame, which leaves nothing to scroll.
    EXPECT_EQ(graph->scrollView().contentSize().width, 390);
    auto f = testing_support::Finger(*window, clock.clock(), {200, 250});
    // A drag of 150 points that would move a scrollable graph; offset and range must not change.
    f.moveBy(150, 0, 10, 0.02);
    f.lift();
    clock->advance(0.5);
    EXPECT_EQ(graph->scrollView().contentOffset().x, 0);
    EXPECT_EQ(graph->effectiveVisibleRangeActive(), (PVDateRange{base::Date(0), base::Date(120)}));
}

}  // namespace
}  // namespace healthui

namespace healthui {
namespace {

// Points the app holds: none at first, the week's bars once `arrive` runs.
class HeldPoints : public PVDateRangeDataSourceDelegate {
  public:
    std::vector<PVChartPointPtr> dataForDateRange(const PVDateRange& range, int64_t) override {
        std::vector<PVChartPointPtr> out;
        // The start counts and the end does not, so a bar on a boundary belongs to one of two
        // adjoining ranges. A range without a start yields nothing; one with a start must also
        // have an end, which is read unchecked.
        for (const auto& p : points)
            if (range.startDate() &&
                p->xValueAsGenericType() >= range.startDate()->timeIntervalSinceReferenceDate() &&
                p->xValueAsGenericType() < range.endDate()->timeIntervalSinceReferenceDate())
                out.push_back(p);
        return out;
    }
    void setUpdateDelegate(std::weak_ptr<PVDateRangeDataUpdateDelegate> d) override {
        update = std::move(d);
    }
    // The points are stored before the update is sent, so a listener that asks again at once finds
    // them. A living update delegate must have been set, as the locked pointer is used unchecked.
    void arrive() {
        for (base::Date d = day("2026-03-09"); d < day("2026-03-16");
             d = d.addingTimeInterval(kDay))
            points.push_back(std::make_shared<graph_test::TestPoint>(
                d.timeIntervalSinceReferenceDate(), d.timeIntervalSinceReferenceDate() + kDay, 0,
                30));
        update.lock()->dateRangeDataUpdated();
    }
    std::vector<PVChartPointPtr> points;
    std::weak_ptr<PVDateRangeDataUpdateDelegate> update;
};

// Bars that note, each frame, what the range in view holds.
class CountingBars : public PVBarSeries {
  public:
    // Opts in to activeRangeWillDraw().
    bool observesActiveRange() const override { return true; }
    void activeRangeWillDraw(const std::vector<PVChartPointPtr>& points,
                             const PVGraphSeriesTransform&,
                             const gfx::Rect& plotRect) override {
        ++calls;
        // Holds the count of the latest call, not a sum, so it can go from 0 to 7 when data
        // arrives.
        seen = points.size();
        plot = plotRect;
        // Sets the legend from within the drawing callback, with text that follows the count, such
        // as "7 days".
        setDetailLegendEntries({{std::to_string(points.size()) + " days", nullptr, std::nullopt,
                                 gfx::Color(0, 0, 1)}});
    }
    int calls = 0;
    size_t seen = 0;
    gfx::Rect plot;
};

TEST_F(DateGraph, DataHeldByTheAppDrawsWhenItArrivesAndSeriesHearTheRangeInView) {
    auto held = std::make_shared<HeldPoints>();
    // Hides the fixture's source of the same name; this series reads neither the table nor the
    // cache.
    auto source = base::make<PVDateRangeDataSource>(held);
    auto counting = std::make_shared<CountingBars>();
    counting->setDataSource(source);
    counting->setUnselectedFillStyle(std::make_shared<PVSolidFillStyle>(gfx::Color(0, 0.5, 0)));
    counting->setYAxis(std::make_shared<PVNumericAxis>());
    delegate->stacks = {{counting}};
    load();
    auto before = render();
    const gfx::Point tuesday = onDay("2026-03-10");
    EXPECT_TRUE(
        ui_test::isColor(ui_test::pixelAt(*before, tuesday.x, tuesday.y + 100), 255, 255, 255));
    // The callback runs even when the range in view holds no points.
    EXPECT_GE(counting->calls, 1);
    EXPECT_EQ(counting->seen, 0u);
    // Nothing has arrived yet, so the zoom change is still held back; it is reported once the bars
    // are there.
    EXPECT_TRUE(delegate->zoomChanges.empty());

    // Appends seven bars of height 30, one for each day in view, and announces them.
    held->arrive();
    base::RunLoop::main().runUntilIdle();
    clock->advance(0.5);
    auto after = render();
    // Half green, 0.5, comes out as 128; the last argument allows a small rounding difference.
    EXPECT_TRUE(
        ui_test::isColor(ui_test::pixelAt(*after, tuesday.x, tuesday.y + 100), 0, 128, 0, 4));
    EXPECT_GE(delegate->newDataReports, 1);
    EXPECT_EQ(delegate->zoomChanges, (std::vector<std::pair<int64_t, int64_t>>{{1, 2}}));
    EXPECT_EQ(graph->yAxisRangeForStack(0).minValue(), 0);
    EXPECT_GE(*graph->yAxisRangeForStack(0).maxValue(), 30);
    EXPECT_EQ(counting->seen, 7u);
    EXPECT_EQ(counting->plot, graph->plotRectForStack(0));
}

}  // namespace
}  // namespace healthui
