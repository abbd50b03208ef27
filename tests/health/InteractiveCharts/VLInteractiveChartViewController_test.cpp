// The interactive chart over a real store and graph: offered scopes, layout,
// the header line and empty state, observers and stack offsets, graph swaps
// and their anchors, the three ranges, navigation and report throttling.

#include "InteractiveCharts/VLInteractiveChartViewController.h"

#include <gtest/gtest.h>

#include "../Providers/ProviderTestSupport.h"
#include "InteractiveCharts/VLInteractiveChartSinglePointData.h"
#include "InteractiveCharts/VLTimeScopeControl.h"
#include "VLSelectedTimeScopeController.h"
#include "base/Assert.h"
#include "base/Make.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVGraphZoomLevelConfiguration.h"

namespace healthui {
// Exercises the interactive chart from its options to its selection annotation, and prints date
// ranges readably when a comparison fails. The base fixture builds and lays out charts over a
// store, and a second fixture adds a chart whose annotation has a known width. Data must be saved
// before the chart is built, because saving replaces the profile, and the stored date ranges must
// arrive before navigation is checked. Scope changes swap the graph with an animation, so tests
// settle the clock before reading the final state, or read at once to catch the animation's start.
template <class T>
void PrintTo(const PVValueRange<T>& range, std::ostream* os) {
    *os << range.description();
}
}  // namespace healthui

using namespace healthui;
using provider_test::at;

namespace {

// The display type for steps, used by the charts here unless a test passes another.
constexpr int64_t kSteps = 85;
// Seconds in a day. The dates here are in UTC, so a week is exactly seven of these with no clock
// change inside it.
constexpr double kDay = 86400;

// Writes down what the chart reports, in order, so that a test can compare the whole sequence.
struct RecordingObserver : VLInteractiveChartViewObserver {
    void didUpdateFromDateZoom(int64_t from, int64_t to, const PVDateRange&) override {
        zooms.emplace_back(from, to);
    }
    void didUpdateVisibleValueRange(const PVDateRange&, int64_t context) override {
        contexts.push_back(context);
    }
    void configureDisplayTypes(const std::vector<PVDisplayTypePtr>& types,
                               int64_t scope,
                               int64_t stack) override {
        // Stored as type count, scope and stack, so {1, 3, 0} means one type at day scope on stack
        // 0.
        configured.push_back({static_cast<int64_t>(types.size()), scope, stack});
    }
    std::vector<std::pair<int64_t, int64_t>> zooms;
    std::vector<int64_t> contexts;
    std::vector<std::array<int64_t, 3>> configured;
};

// Builds charts on the fixture's profile. A test that calls saveSteps must do so before chart(),
// or its chart would hold the earlier profile.
class InteractiveChartTest : public provider_test::StoreFixture {
  protected:
    PVDisplayTypePtr type(int64_t identifier) {
        return profile_->displayTypeController()->displayTypeWithIdentifier(identifier);
    }

    std::shared_ptr<VLInteractiveChartViewController> chart(
        uint64_t options = 0,
        std::vector<PVDisplayTypePtr> types = {},
        gfx::Size size = {375, 600}) {
        // An empty list stands for the default, steps. A chart that really has no types therefore
        // cannot come from this helper and is built by hand in the empty-state test.
        if (types.empty())
            types = {type(kSteps)};
        auto chart =
            base::make<VLInteractiveChartViewController>(types, profile_, std::nullopt, options);
        show(chart, size);
        return chart;
    }

    // The frame is set first because the layout pass positions the subviews from it.
    void show(const std::shared_ptr<VLInteractiveChartViewController>& chart, gfx::Size size) {
        chart->view()->setFrame({0, 0, size.width, size.height});
        chart->view()->layoutIfNeeded();
    }

    // Lets the graph swap finish and the store answer.
    void settle() {
        clock_->advance(0.5);
        base::RunLoop::main().runUntilIdle();
    }

    void saveSteps(const std::vector<const char*>& starts) {
        std::vector<health::PVObjectPtr> samples;
        // Start and end are the same, so a sample of 100 steps sits at one instant.
        for (const char* start : starts)
            samples.push_back(
                quantity("PVQuantityTypeIdentifierStepCount", 100, "count", start, start));
        save(samples);
        // A profile that reads the stored ranges afresh.
        profile_ = std::make_shared<VLProfile>(store_);
    }

    // Waits until the profile knows the stored ranges, then settles so that the chart can react to
    // them. Before that the axis does not yet reflect the saved data.
    void waitForDateRanges() {
        const auto& dates = profile_->sampleTypeDateRangeController();
        ASSERT_TRUE(runUntil([&] { return dates->dateRangesBySampleType().has_value(); }));
        settle();
    }

    // Seven days from the start, with the end on the next week's midnight: 17 March gives 17 to 24
    // March at 00:00.
    static PVDateRange week(const char* start) {
        return {at(start), at(start).addingTimeInterval(7 * kDay)};
    }
};

TEST_F(InteractiveChartTest, OffersScopesByOptionAndFallsBackToTheCoarsest) {
    struct Row {
        uint64_t options;
        std::vector<int64_t> offered;
        int64_t asked;
        int64_t used;
    };
    // 0x80 puts the hour in front, 0x100 removes the year, and 0x180 does both. A scope that is
    // not offered falls to the last, coarsest entry: asking for 0 without the year gives 1, and
    // asking for 4 without the hour gives 0, not the nearer 3.
    const Row rows[] = {
        {0, {3, 2, 1, 0}, 2, 2},     {0x80, {4, 3, 2, 1, 0}, 4, 4}, {0x100, {3, 2, 1}, 0, 1},
        {0x180, {4, 3, 2, 1}, 0, 1}, {0, {3, 2, 1, 0}, 4, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.options);
        const auto offered = VLInteractiveChartViewController::timeScopesWithOptions(row.options);
        EXPECT_EQ(offered, row.offered);
        EXPECT_EQ(VLInteractiveChartViewController::timeScopeForTimeScope(row.asked, offered),
                  row.used);
    }
    // With no scopes there is nothing to fall back to, so the call must assert. FAIL is reached
    // only if it returns normally; the handler then checks that the right condition was the one
    // that failed.
    try {
        VLInteractiveChartViewController::timeScopeForTimeScope(2, {});
        FAIL() << "an empty list must assert";
    } catch (const base::AssertionFailure& failure) {
        EXPECT_NE(std::string(failure.what()).find("[availableTimeScopes count] > 0"),
                  std::string::npos);
    }
}

TEST_F(InteractiveChartTest, AppWideScopeChoosesTheFirstGraphAndFollowsEveryPick) {
    profile_->selectedTimeScopeController()->setSelectedTimeScope(0);
    // Options 0x180 offer 4 to 1, so the app-wide 0 becomes 1 for this chart alone. The next chart
    // still opens at 0, which shows that the fallback is not written back to the shared scope.
    auto hourly = chart(0x180);
    EXPECT_EQ(hourly->dateZoom(), 1) << "year not offered: the coarsest offered scope";
    auto c = chart();
    EXPECT_EQ(c->dateZoom(), 0);
    // A pick has to reach three places: the shared controller, the chart's own zoom and the
    // control's highlighted segment.
    c->selectTimeScope(3);
    EXPECT_EQ(profile_->selectedTimeScopeController()->selectedTimeScope(), 3);
    EXPECT_EQ(c->dateZoom(), 3);
    EXPECT_EQ(c->timeScopeControl()->selectedTimeScope(), 3);
    settle();
    // Changed elsewhere while the chart was away.
    profile_->selectedTimeScopeController()->setSelectedTimeScope(1);
    // Appearing again is the moment when the chart catches up with the shared scope, both in the
    // graph and in the control.
    c->viewWillAppear(false);
    EXPECT_EQ(c->dateZoom(), 1);
    EXPECT_EQ(c->timeScopeControl()->selectedTimeScope(), 1);
    // Changing the scope must not add the type a second time.
    EXPECT_EQ(c->currentDisplayTypesForStackOffset(0).size(), 1u);
}

TEST_F(InteractiveChartTest, LaysOutControlNavigatorGraphAndHeader) {
    auto c = chart();
    // The top is the 42-point control plus the 36-point navigator, 78. The height is what remains
    // above the 52-point value header: 600 - 78 - 52 = 470.
    EXPECT_EQ(c->primaryGraphViewWrapper()->frame(), (gfx::Rect{0, 78, 375, 470}));
    EXPECT_EQ(c->primaryGraphViewController()->view()->frame(), (gfx::Rect{0, 0, 375, 470}));
    // Control and navigator are inset by 12 points on both sides: 375 - 24 = 351.
    EXPECT_EQ(c->timeScopeControl()->frame(), (gfx::Rect{12, 0, 351, 42}));
    EXPECT_EQ(c->currentTimeView()->frame(), (gfx::Rect{12, 42, 351, 36}));
    EXPECT_EQ(c->currentValueView()->frame(), (gfx::Rect{0, 548, 375, 52}));
    // The divider lies inside the graph area, 25 points above its lower edge at 548.
    EXPECT_DOUBLE_EQ(c->graphBottomDividerView()->frame().minY(), 523);
    EXPECT_TRUE(c->selectedSeriesLabel()->isHidden());
    EXPECT_DOUBLE_EQ(c->bannerBottom(), 0);

    // No control, no value header.
    auto bare = chart(0x20 | 0x40);
    // 0x20 hides the scope control and 0x40 the value header.
    EXPECT_TRUE(bare->timeScopeControl()->isHidden());
    EXPECT_TRUE(bare->currentValueView()->isHidden());
    // Hidden parts give up their space: the navigator moves to the top, and the graph gets 600 -
    // 36 = 564 points, down to the view's bottom edge.
    EXPECT_EQ(bare->currentTimeView()->frame(), (gfx::Rect{12, 0, 351, 36}));
    EXPECT_EQ(bare->primaryGraphViewWrapper()->frame(), (gfx::Rect{0, 36, 375, 564}));
}

TEST_F(InteractiveChartTest, HeaderLineNamesTheSeriesAndGrowsInStepsOf32) {
    auto c = chart(0x10);
    EXPECT_EQ(c->selectedSeriesLabel()->text(), type(kSteps)->displayName());
    EXPECT_FALSE(c->selectedSeriesUnitLabel()->text().empty());
    // The header line takes one step of 32 points, and the control, navigator and graph below it
    // move down by the same amount.
    EXPECT_DOUBLE_EQ(c->bannerBottom(), 32);
    EXPECT_DOUBLE_EQ(c->timeScopeControl()->frame().minY(), 32);
    EXPECT_DOUBLE_EQ(c->primaryGraphViewWrapper()->frame().minY(), 32 + 42 + 36);

    // A name that wraps to three lines at 80 % of a narrow width.
    auto record = type(kSteps)->record();
    record.literalName = "Steps counted on foot while walking around town";
    // The record is a local copy, so the shared steps type keeps its name. The key is cleared so
    // that the literal name is the one shown.
    record.nameKey.clear();
    auto longName = std::make_shared<PVDisplayType>(record);
    auto wrapped = chart(0x10, {longName}, {200, 600});
    // Measures the label at 160 points, 80 % of 200, with a height limit too large to matter, so
    // the result is the full wrapped height.
    const double lines = wrapped->selectedSeriesLabel()->sizeThatFits({160, 1e6}).height;
    EXPECT_GT(wrapped->bannerBottom(), lines);
    // The height must be a whole number of steps, and three lines need at least three of them: 3 *
    // 32 = 96.
    EXPECT_EQ(static_cast<int64_t>(wrapped->bannerBottom()) % 32, 0);
    EXPECT_GE(wrapped->bannerBottom(), 96);
}

TEST_F(InteractiveChartTest, WithoutTypesShowsTheEmptyStateAndIgnoresScopeTouches) {
    // One stack that holds no types, not an empty list of stacks: stack 0 has to exist for the
    // overlay added at the end.
    auto c = base::make<VLInteractiveChartViewController>(
        VLInteractiveChartViewController::Stacks{{}}, profile_, std::nullopt, 0);
    show(c, {375, 600});
    ASSERT_NE(c->dashboardEmptyHeader(), nullptr);
    EXPECT_EQ(c->dashboardEmptyHeader()->text(), "No Data");
    EXPECT_FALSE(c->dashboardEmptyHeader()->isHidden());
    EXPECT_FALSE(c->dashboardEmptyDescription()->isHidden());
    EXPECT_TRUE(c->primaryGraphViewController()->view()->isHidden());
    EXPECT_FALSE(c->timeScopeControl()->isUserInteractionEnabled());
    // Centred between the dividers.
    const double mid =
        (c->graphTopDividerView()->frame().minY() + c->graphBottomDividerView()->frame().maxY()) /
        2;
    const double top = c->dashboardEmptyHeader()->frame().minY();
    const double bottom = c->dashboardEmptyDescription()->frame().maxY();
    // The header and description are centred as one block, from the top of the first to the bottom
    // of the second. One point of tolerance leaves room for rounding.
    EXPECT_NEAR((top + bottom) / 2, mid, 1);

    // An overlay alone is enough to end the empty state: the graph shows again and the control
    // takes touches.
    c->addOverlayDisplayType(type(kSteps), 0);
    EXPECT_TRUE(c->dashboardEmptyHeader()->isHidden());
    EXPECT_FALSE(c->primaryGraphViewController()->view()->isHidden());
    EXPECT_TRUE(c->timeScopeControl()->isUserInteractionEnabled());
}

TEST_F(InteractiveChartTest, ObserversAreKeptOnceAndWeakly) {
    auto c = chart();
    auto kept = std::make_shared<RecordingObserver>();
    auto freed = std::make_shared<RecordingObserver>();
    c->addChartViewObserver(kept);
    // Adding the same observer again must not make it hear reports twice.
    c->addChartViewObserver(kept);
    c->addChartViewObserver(freed);
    EXPECT_EQ(c->observerCount(), 2u);
    // A weak pointer watches the observer without keeping it alive, so it can show later that the
    // chart held no owning reference.
    std::weak_ptr<RecordingObserver> gone = freed;
    freed.reset();
    // Adding a known observer leaves just that one counted: the released one has dropped out and
    // the repeat adds nothing.
    c->addChartViewObserver(kept);
    EXPECT_EQ(c->observerCount(), 1u);
    EXPECT_TRUE(gone.expired());

    c->selectTimeScope(3);
    settle();
    ASSERT_FALSE(kept->configured.empty());
    // The last report describes the chart after the pick: one type, day scope, stack 0.
    EXPECT_EQ(kept->configured.back(), (std::array<int64_t, 3>{1, 3, 0}));
    c->removeChartViewObserver(kept);
    EXPECT_EQ(c->observerCount(), 0u);
}

TEST_F(InteractiveChartTest, SeriesLookupsStayInsideTheOfferedScopesAndStacks) {
    auto c = chart(0x100);
    // A scope that is not offered gives a null series, which callers can test for. A stack that
    // does not exist is a programming error and asserts instead.
    EXPECT_NE(c->graphSeriesForDisplayType(*type(kSteps), 2, 0), nullptr);
    EXPECT_EQ(c->graphSeriesForDisplayType(*type(kSteps), 0, 0), nullptr) << "year not offered";
    EXPECT_EQ(c->graphSeriesForDisplayType(*type(kSteps), 4, 0), nullptr) << "hour not offered";
    EXPECT_EQ(c->stackOffsetCount(), 1);
    // There is one stack, so 0 is the only valid offset; 1, -1 and 3 fall outside at either end.
    EXPECT_THROW(c->graphSeriesForDisplayType(*type(kSteps), 2, 1), base::AssertionFailure);
    EXPECT_THROW(c->currentDisplayTypesForStackOffset(-1), base::AssertionFailure);
    EXPECT_THROW(c->addOverlayDisplayType(type(kSteps), 3), base::AssertionFailure);
}

// Going to a finer scope, the new graph grows from about 0.9 to full size while the old one grows
// past it to about 1.1. Going to a coarser scope swaps the two factors.
TEST_F(InteractiveChartTest, ZoomsTheNewGraphInAndTheOldOneOut) {
    struct Row {
        int64_t from;
        int64_t to;
        double entering;
        double leaving;
    };
    // The factors are written out in full because EXPECT_DOUBLE_EQ allows only a few units in the
    // last place; a rounded 0.9 or 1.1 would fail.
    const Row rows[] = {
        {2, 3, 0.8999999985098839, 1.1000000014901161},
        {3, 2, 1.1000000014901161, 0.8999999985098839},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.to);
        // The chart opens at the shared scope, so setting it chooses the graph that will leave.
        profile_->selectedTimeScopeController()->setSelectedTimeScope(row.from);
        auto c = chart();
        auto old = c->primaryGraphViewController();
        c->selectTimeScope(row.to);
        auto now = c->primaryGraphViewController();
        ASSERT_NE(now, old);
        // Read before the clock moves. The new graph's presentation values show where the
        // animation starts, while the old graph's plain transform already holds the value it is
        // heading for.
        EXPECT_DOUBLE_EQ(now->view()->presentationTransform().a, row.entering);
        EXPECT_DOUBLE_EQ(now->view()->presentationAlpha(), 0);
        EXPECT_DOUBLE_EQ(old->view()->transform().a, row.leaving);
        EXPECT_NE(old->parentViewController(), nullptr) << "fading out";
        settle();
        EXPECT_DOUBLE_EQ(now->view()->presentationTransform().a, 1);
        // Once the time has passed, the old graph must be gone from both the controller and the
        // view tree, or graphs would pile up with further scope changes.
        EXPECT_EQ(old->parentViewController(), nullptr);
        EXPECT_EQ(old->view()->superview(), nullptr);
        EXPECT_EQ(c->childViewControllers().size(), 1u);
    }
}

TEST_F(InteractiveChartTest, AnchorsTheNewScopeWhereTheOldOneStood) {
    saveSteps({"2024-03-04T10:00:00Z", "2024-03-19T10:00:00Z"});
    // The current period: no anchor, so the new scope shows its latest period.
    auto c = chart();
    waitForDateRanges();
    c->selectTimeScope(3);
    settle();
    EXPECT_EQ(c->graphView()->effectiveVisibleRangeCadence(),
              (PVDateRange{at("2024-03-20T00:00:00Z"), at("2024-03-21T00:00:00Z")}));

    // An earlier week: the new day is the middle of that week.
    c->selectTimeScope(2);
    settle();
    // One step back from the current week, so the chart now stands on an earlier period and has
    // something to anchor to.
    c->currentTimeViewDidTapOnPreviousTimeButton(*c->currentTimeView());
    settle();
    EXPECT_EQ(c->graphView()->effectiveVisibleRangeCadence(), week("2024-03-10T00:00:00Z"));
    c->selectTimeScope(3);
    settle();
    // The middle of 10 to 17 March is 13 March at 12:00, so the day scope opens on 13 March.
    EXPECT_EQ(c->graphView()->effectiveVisibleRangeCadence(),
              (PVDateRange{at("2024-03-13T00:00:00Z"), at("2024-03-14T00:00:00Z")}));
}

TEST_F(InteractiveChartTest, NavigatorStepsWeeksAndStopsAtTheAxisEnds) {
    // Data from the start of March to this week: the axis starts with the first week.
    saveSteps({"2024-03-04T10:00:00Z", "2024-03-19T10:00:00Z"});
    auto c = chart();
    waitForDateRanges();
    // The pointer stays good through this test because only the period moves. Picking another
    // scope would put a different graph in its place.
    auto* graph = c->graphView();
    EXPECT_EQ(graph->effectiveVisibleRangeCadence(), week("2024-03-17T00:00:00Z"));
    // The chart opens on the latest week, so there is nowhere further to go.
    EXPECT_FALSE(c->currentTimeView()->nextTimeButton()->isEnabled());
    EXPECT_TRUE(c->currentTimeView()->previousTimeButton()->isEnabled());
    // The text names the last day inside the week, the 23rd, although the range ends at midnight
    // on the 24th. Thin spaces surround the dash.
    EXPECT_EQ(c->currentTimeView()->currentTimeString(), "Mar 17\u2009\u2013\u200923, 2024");

    c->currentTimeViewDidTapOnPreviousTimeButton(*c->currentTimeView());
    settle();
    EXPECT_EQ(graph->effectiveVisibleRangeCadence(), week("2024-03-10T00:00:00Z"));
    EXPECT_TRUE(c->currentTimeView()->nextTimeButton()->isEnabled());
    c->currentTimeViewDidTapOnPreviousTimeButton(*c->currentTimeView());
    settle();
    EXPECT_EQ(graph->effectiveVisibleRangeCadence(), week("2024-03-03T00:00:00Z"));
    EXPECT_FALSE(c->currentTimeView()->previousTimeButton()->isEnabled()) << "the first week";

    c->currentTimeViewDidTapOnNextTimeButton(*c->currentTimeView());
    settle();
    EXPECT_EQ(graph->effectiveVisibleRangeCadence(), week("2024-03-10T00:00:00Z"));
    // This button returns to the latest week from wherever the chart stands; here that is one week
    // forward from 10 March.
    c->currentTimeViewDidTapOnCurrentTimeButton(*c->currentTimeView());
    settle();
    EXPECT_EQ(graph->effectiveVisibleRangeCadence(), week("2024-03-17T00:00:00Z"));
}

TEST_F(InteractiveChartTest, JumpsToTheMostRecentDataOnlyWhenItLiesBeforeThePeriod) {
    struct Row {
        const char* sample;
        PVDateRange expected;
    };
    // 14 February lies before the current week, so the chart opens on the week of 11 February that
    // holds it. 19 March is already inside the week of 17 March, so the chart stays there.
    const Row rows[] = {
        {"2024-02-14T10:00:00Z", week("2024-02-11T00:00:00Z")},
        {"2024-03-19T10:00:00Z", week("2024-03-17T00:00:00Z")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sample);
        // A fresh store each row: the latest sample decides.
        testing_support::TempDir dir;
        // The directory is declared before the store, so it is destroyed after it and the store's
        // files outlast the store.
        auto store = std::make_shared<health::PVHealthStore>(dir.path() / "store");
        std::promise<bool> done;
        store->saveObjects(
            {quantity("PVQuantityTypeIdentifierStepCount", 100, "count", row.sample, row.sample)},
            [&](bool ok, std::optional<base::Error>) { done.set_value(ok); });
        // Blocks until the save has reported success. The profile is made only after that, so it
        // finds the sample when it reads the stored ranges.
        ASSERT_TRUE(done.get_future().get());
        auto profile = std::make_shared<VLProfile>(store);
        // The display type comes from the fixture's profile, but the chart reads dates and data
        // through this row's own profile.
        auto c = base::make<VLInteractiveChartViewController>(
            std::vector<PVDisplayTypePtr>{type(kSteps)}, profile, std::nullopt, 0);
        show(c, {375, 600});
        ASSERT_TRUE(runUntil([&] {
            return profile->sampleTypeDateRangeController()->dateRangesBySampleType().has_value();
        }));
        settle();
        EXPECT_EQ(c->graphView()->effectiveVisibleRangeCadence(), row.expected);
    }
}

TEST_F(InteractiveChartTest, FixedRangeShowsTheCanonicalWindowWithTheNavigatorOff) {
    // Three days whose midpoint is 2 March at 12:00, the centre of the window expected below.
    const PVDateRange fixed{at("2024-03-01T00:00:00Z"), at("2024-03-04T00:00:00Z")};
    auto c = base::make<VLInteractiveChartViewController>(
        std::vector<PVDisplayTypePtr>{type(kSteps)}, profile_, std::nullopt, 0, fixed);
    show(c, {375, 600});
    // The options were passed as 0: giving a fixed range is what sets 0x20 and hides the control.
    EXPECT_TRUE(c->options() & 0x20);
    EXPECT_TRUE(c->timeScopeControl()->isHidden());
    auto* graph = c->graphView();
    const int64_t scope = PVGraphZoomLevelConfiguration::timeScopeForDateRange(fixed);
    EXPECT_EQ(c->dateZoom(), scope);
    // The window has the scope's standard length, not the three days given. Half of that length
    // goes on either side of the midpoint.
    const double half =
        PVGraphZoomLevelConfiguration::configurationForZoomLevel(scope)->canonicalSize() / 2;
    const base::Date middle = at("2024-03-02T12:00:00Z");
    const PVDateRange window{middle.addingTimeInterval(-half), middle.addingTimeInterval(half)};
    // The axis and the visible range are the same window, which leaves no room to scroll.
    EXPECT_EQ(graph->effectiveAxisRange(), window);
    EXPECT_EQ(graph->effectiveVisibleRangeCadence(), window);
    EXPECT_EQ(graph->effectiveVisibleRangeActive(), window);
    EXPECT_TRUE(c->currentTimeView()->controlsDisabled());
    // Stored ranges arriving later do not move it.
    c->sampleTypeDateRangeControllerDidUpdateDateRanges(*profile_->sampleTypeDateRangeController(),
                                                        {});
    // A stored-range update may extend the axis of an ordinary chart, but here it must leave the
    // window alone.
    EXPECT_EQ(graph->effectiveAxisRange(), window);
}

TEST_F(InteractiveChartTest, ThrottlesUserScrollReportsButTellsObserversEveryOne) {
    auto c = chart();
    auto observer = std::make_shared<RecordingObserver>();
    c->addChartViewObserver(observer);
    settle();
    auto* graph = c->graphView();
    const PVDateRange elsewhere = week("2024-03-03T00:00:00Z");
    // Whether a report reached the navigator.
    const auto navigatorUpdatedBy = [&](int64_t context) {
        // Plants a marker in the navigator, sends one report and looks whether the text was
        // overwritten. A held-back report leaves the marker in place.
        c->currentTimeView()->setCurrentTimeString("marker");
        c->graphViewDidUpdateVisibleValueRange(*graph, elsewhere, context);
        return c->currentTimeView()->currentTimeString() != "marker";
    };
    EXPECT_FALSE(navigatorUpdatedBy(0));
    EXPECT_TRUE(observer->contexts.empty()) << "context 0 reaches no one";
    EXPECT_TRUE(navigatorUpdatedBy(1));
    clock_->advance(0.1);
    EXPECT_FALSE(navigatorUpdatedBy(1)) << "within 0.2 s";
    clock_->advance(0.15);
    // The wait counts from the last report that got through: 0.1 s after it the report is held
    // back, 0.25 s after it the next one passes. Counted from the held-back one, only 0.15 s would
    // have gone by.
    EXPECT_TRUE(navigatorUpdatedBy(1));
    EXPECT_TRUE(navigatorUpdatedBy(3)) << "other contexts at once";
    c->graphViewDidFinishUserScrollingToValueRange(*graph, elsewhere);
    // The observer list includes the report the navigator missed, so the limit applies to the
    // navigator alone. The closing 2 comes from the end of the user's scroll.
    EXPECT_EQ(observer->contexts, (std::vector<int64_t>{1, 1, 1, 3, 2}));
}

}  // namespace

namespace {

// An annotation of a fixed width, and a chart that uses it.
class FixedWidthAnnotation : public VLInteractiveChartAnnotationView {
  public:
    // Replaces a width that would depend on the label text, so that positions can be worked out by
    // hand.
    double compressedWidth() const override { return width; }
    double width = 120;
};

// Supplies the fixed-width annotation through the chart's factory method and counts how often the
// annotation's content is rebuilt.
class FixedAnnotationChart : public VLInteractiveChartViewController {
  public:
    using VLInteractiveChartViewController::VLInteractiveChartViewController;
    std::shared_ptr<VLInteractiveChartAnnotationView> createAnnotationView() override {
        // The pointer is kept as well as returned, so a test can change the width on the view the
        // chart already uses.
        annotation = base::make<FixedWidthAnnotation>();
        return annotation;
    }
    void updateSelectionAnnotationDataSourceForContext(const PVGraphViewPointSelectionContext& c,
                                                       const PVDisplayTypePtr& t,
                                                       int64_t s) override {
        // Counts and then passes the call on, so the annotation is still filled as usual.
        ++updates;
        VLInteractiveChartViewController::updateSelectionAnnotationDataSourceForContext(c, t, s);
    }
    std::shared_ptr<FixedWidthAnnotation> annotation;
    int updates = 0;
};

// Adds ready-made selections to the chart fixture, so tests can call the graph's callbacks
// directly without simulating touches.
class SelectionTest : public InteractiveChartTest {
  protected:
    std::shared_ptr<FixedAnnotationChart> selectable() {
        auto c = base::make<FixedAnnotationChart>(std::vector<PVDisplayTypePtr>{type(kSteps)},
                                                  profile_, std::nullopt, 0);
        show(c, {375, 600});
        return c;
    }

    // Equal x values describe a point, different ones a range. Index, date and value stay the same
    // between calls, so two contexts that differ only in x look like one selection moved by a
    // scroll.
    PVGraphViewPointSelectionContext context(const std::shared_ptr<FixedAnnotationChart>& c,
                                             double x0,
                                             double x1,
                                             double index = 3) {
        PVGraphViewPointSelectionContext ctx;
        ctx.selectedSeries = c->graphSeriesForDisplayType(*type(kSteps), c->dateZoom(), 0);
        ctx.selectedRangeXValues = {x0, x1};
        ctx.selectedPathIndexRange = {index, index};
        ctx.selectedPointValueRange = {at("2024-03-19T00:00:00Z"), at("2024-03-19T00:00:00Z")};
        // One record of 4,200 steps goes with the selection; without a record the chart would not
        // begin one.
        auto data = std::make_shared<VLInteractiveChartSinglePointData>();
        data->setValue(4200);
        ctx.userInfo = {data};
        return ctx;
    }
};

TEST_F(SelectionTest, PlacesTheAnnotationInsideTwoPointMargins) {
    auto c = selectable();
    struct Row {
        double centre;
        double left;
    };
    // With a width of 120, a centre of 30 would start at -30 and is held at 2. A centre of 370
    // would start at 310 and is held at 375 - 2 - 120 = 253. A centre of 200 fits and starts at
    // 140.
    for (const Row& row : {Row{30, 2}, Row{370, 253}, Row{200, 140}}) {
        SCOPED_TRACE(row.centre);
        c->layoutAnnotationViewWithCenterX(row.centre);
        EXPECT_DOUBLE_EQ(c->annotationView()->frame().minX(), row.left);
        EXPECT_DOUBLE_EQ(c->annotationView()->frame().minY(), 42) << "below the scope control";
    }
}

TEST_F(SelectionTest, LinesJoinTheAnnotationToTheSelectionUnlessTheRangeIsWider) {
    auto c = selectable();
    c->annotation->width = 100;
    // Reports a legend 22 points high, which sets how far down the lines reach in the checks
    // below.
    c->graphViewDidUpdateLegendViewsWithTopLegendFrame(*c->graphView(), {0, 0, 300, 22});
    const auto& lines = c->annotationExtensions();
    ASSERT_EQ(lines.size(), 2u);

    // The range is 40 points wide against an annotation of 100, so a line can drop from the
    // annotation to either end of it.
    c->layoutAnnotationViewExtensionsWithSelectionContext(context(c, 180, 220));
    EXPECT_FALSE(lines[0]->isHidden());
    EXPECT_FALSE(lines[1]->isHidden());
    EXPECT_DOUBLE_EQ(lines[0]->frame().midX(), 180);
    EXPECT_DOUBLE_EQ(lines[1]->frame().midX(), 220);
    EXPECT_DOUBLE_EQ(lines[0]->frame().maxY(), c->primaryGraphViewWrapper()->frame().minY() + 22);

    // 150 points is wider than the annotation's 100, so the ends lie outside it and both lines are
    // hidden.
    c->layoutAnnotationViewExtensionsWithSelectionContext(context(c, 100, 250));
    EXPECT_TRUE(lines[0]->isHidden());
    EXPECT_TRUE(lines[1]->isHidden());

    // A point: one line; left of the plot it stops at the legend's top.
    c->layoutAnnotationViewExtensionsWithSelectionContext(context(c, 200, 200));
    EXPECT_FALSE(lines[0]->isHidden());
    EXPECT_TRUE(lines[1]->isHidden());
    const double plotLeft = c->graphView()->plotRectForStack(0).minX();
    // The case needs room to the left of the plot, so it runs only when the plot starts more than
    // a point in.
    if (plotLeft > 1) {
        c->layoutAnnotationViewExtensionsWithSelectionContext(
            context(c, plotLeft - 1, plotLeft - 1));
        EXPECT_DOUBLE_EQ(lines[0]->frame().maxY(), c->primaryGraphViewWrapper()->frame().minY() +
                                                       c->annotationExtensionShortBottomY());
    }
}

TEST_F(SelectionTest, UpdatesRebuildOnlyOnChangeAndTheEndHidesTheAnnotation) {
    auto c = selectable();
    auto* graph = c->graphView();
    // Points without records never start a selection.
    auto bare = context(c, 200, 200);
    // Without user info there is nothing to show, so the chart must ignore the point.
    bare.userInfo.clear();
    c->graphViewDidUpdateSelectedPoint(*graph, {bare});
    EXPECT_FALSE(c->isShowingAnnotationView());

    c->graphViewDidUpdateSelectedPoint(*graph, {context(c, 200, 200)});
    EXPECT_TRUE(c->isShowingAnnotationView());
    EXPECT_TRUE(c->isInPointSelectionMode());
    EXPECT_EQ(c->updates, 1);
    const double left = c->annotationView()->frame().minX();
    // The context is built afresh with a new data object, yet it counts as the same selection
    // because the compared contents match.
    c->graphViewDidUpdateSelectedPoint(*graph, {context(c, 200, 200)});
    EXPECT_EQ(c->updates, 1) << "the same selection again";
    c->graphViewDidUpdateSelectedPoint(*graph, {context(c, 230, 230)});
    EXPECT_EQ(c->updates, 2) << "moved by a scroll: laid out again";
    // Both positions lie clear of the margins, so the annotation moves by the full 30 points, from
    // 140 to 170.
    EXPECT_DOUBLE_EQ(c->annotationView()->frame().minX(), left + 30);
    // The annotation names the day and the value.
    ASSERT_GE(c->annotationDataSource()->annotationLabels().size(), 2u);
    // Label 0 is the date column and label 1 the value, written with a thousands separator and its
    // unit.
    EXPECT_EQ(c->annotationDataSource()->annotationLabels()[1]->lowerLabel()->text(),
              "4,200 steps");
    EXPECT_DOUBLE_EQ(c->currentTimeView()->alpha(), 0) << "the navigator steps aside";

    // The hosts' deselection tap begins only while the annotation shows.
    auto& tap = *c->deselectionTapRecognizer();
    // The recognizer begins only during a selection, so taps at other times are left to the chart
    // and its host.
    EXPECT_TRUE(c->gestureRecognizerShouldBegin(tap));

    c->graphViewDidEndSelection(*graph);
    // Checked after the clock has moved on, so that the annotation has gone and the navigator is
    // fully visible again.
    settle();
    EXPECT_FALSE(c->gestureRecognizerShouldBegin(tap));
    EXPECT_FALSE(c->isShowingAnnotationView());
    EXPECT_FALSE(c->isInPointSelectionMode());
    EXPECT_DOUBLE_EQ(c->currentTimeView()->alpha(), 1);
}

TEST_F(SelectionTest, ContextColoursColourTheDateAndValueColumns) {
    auto c = selectable();
    auto& source = *c->annotationDataSource();
    source.updateWithSelectionContext(context(c, 200, 200), type(kSteps), 2);
    ASSERT_EQ(source.annotationLabels().size(), 2u);
    // Before any metric colours are set, the date words are white at 60 % and the value is full
    // white.
    EXPECT_EQ(source.annotationLabels()[0]->upperLabel()->textColor(),
              gfx::Color::white().withAlpha(0.6));
    EXPECT_EQ(source.annotationLabels()[1]->lowerLabel()->textColor(), gfx::Color::white());

    const auto heart = healthui::PVUIMetricColors::metricColorsForHeartRateContext(4);
    source.setMetricColors(heart);
    EXPECT_EQ(source.annotationLabels()[0]->upperLabel()->textColor(),
              heart.contextViewSecondaryTextColor)
        << "the date words change at once";
    // The value column is checked after another update with the same selection, while the date
    // words were already checked right after the colours were set.
    source.updateWithSelectionContext(context(c, 200, 200), type(kSteps), 2);
    EXPECT_EQ(source.annotationLabels()[1]->lowerLabel()->textColor(),
              heart.contextViewPrimaryTextColor);
    EXPECT_EQ(source.annotationLabels()[1]->upperLabel()->textColor(),
              heart.contextViewPrimaryTextColor);
}

}  // namespace
