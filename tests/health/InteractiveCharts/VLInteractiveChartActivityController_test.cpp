// The activity chart over a real store: its stacks, axes and scopes, the
// points its series make of summaries, the legend that counts the bars in
// view, the ring beside each axis at day scope, the met and missed fills, and
// the annotation of a selection at each scope.

#include "InteractiveCharts/VLInteractiveChartActivityController.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <future>

#include "../Providers/ProviderTestSupport.h"
#include "InteractiveCharts/VLActivitySummaryAnnotationViewDataSource.h"
#include "InteractiveCharts/VLInteractiveChartActivityData.h"
#include "InteractiveCharts/VLSingleRingView.h"
#include "Models/Data/VLHourlyActivitySummary.h"
#include "base/Make.h"
#include "health/PVCategoryValues.h"
#include "health/PVObjectType.h"
#include "health/PVWheelchairUseCharacteristicCache.h"
#include "healthui/PVActivityChartColors.h"
#include "healthui/PVActivityRingView.h"
#include "healthui/PVDateGraphView.h"
#include "healthui/PVGradientFillStyle.h"
#include "healthui/PVHealthChartPoint.h"
#include "healthui/PVLineSeries.h"
#include "support/ScopedTimeZone.h"
#include "ui/text/Label.h"

using namespace healthui;
using health::PVActivitySummaryPtr;
using health::PVQuantity;
using health::PVUnit;
using provider_test::at;
using provider_test::marchSummary;

namespace {

// Seconds in a day: the legend test divides by it to turn a width in points per day into points
// per second.
constexpr double kDay = 86400;

// An hour of 20 March 2024 as the provider makes it: the hour's values, the day's goals.
std::shared_ptr<VLHourlyActivitySummary> hour(int h, double stood) {
    auto s = std::make_shared<VLHourlyActivitySummary>();
    base::DateComponents day;
    day.setYear(2024);
    day.setMonth(3);
    day.setDay(20);
    s->_setGregorianDateComponents(day);
    // The copy is taken before the hour and calendar are set, so the day's own components stay a
    // plain date while the hourly ones name the hour as well.
    base::DateComponents components = day;
    components.setHour(h);
    components.setCalendar(base::Calendar(base::Calendar::kGregorian));
    s->setHourlyDateComponents(components);
    s->setActiveEnergyBurned(PVQuantity(PVUnit::kilocalorieUnit(), 40));
    s->setActiveEnergyBurnedGoal(PVQuantity(PVUnit::kilocalorieUnit(), 500));
    s->setQuenvarExerciseTime(PVQuantity(PVUnit::minuteUnit(), 5));
    s->setQuenvarExerciseTimeGoal(PVQuantity(PVUnit::minuteUnit(), 30));
    // An hour holds 1 when stood and 0 when idle, against the goal of 1 set below, so the one
    // argument decides whether the stand goal is met.
    s->setQuenvarStandHours(PVQuantity(PVUnit::countUnit(), stood));
    s->setQuenvarStandHoursGoal(PVQuantity(PVUnit::countUnit(), 1));
    return s;
}

// Wraps a summary the way a chart point carries it. The value picks the measure: 0, 1 and 2 are
// the move, exercise and stand bars, and 3, 4 and 5 are their goal lines in the same order.
std::shared_ptr<VLInteractiveChartActivityData> data(const PVActivitySummaryPtr& s, int64_t value) {
    auto d = std::make_shared<VLInteractiveChartActivityData>();
    d->setActivitySummaryData(s);
    d->setActivityValue(value);
    return d;
}

// Answers a bar series in place of the chart controller. The tests change both fields between
// draws, and the series asks for them afresh. Scope 3 is the day in hours, 2 the week, 1 the month
// and 0 the year.
struct FixedScope : VLActivityBarSeriesDelegate {
    int64_t scope = 2;
    PVActivitySummaryPtr day;
    int64_t graphSeriesTimeScope() const override { return scope; }
    PVActivitySummaryPtr activitySummaryForCurrentRange() override { return day; }
};

// A base class rather than a member, because bases are built in the order they are listed: UTC is
// in force before the store fixture makes anything, and is given up only after the fixture is torn
// down. The midnights and noons expected below depend on it.
struct UTCFirst {
    testing_support::ScopedTimeZone zone_{"UTC"};
};

class ActivityChartTest : public UTCFirst, public provider_test::StoreFixture {
  protected:
    // Builds the whole controller over the fixture's profile, then gives its view a size and lays
    // it out at once, so that a test can draw it or read its graph without a window.
    std::shared_ptr<VLInteractiveChartActivityController> chart() {
        auto chart = base::make<VLInteractiveChartActivityController>(profile_, std::nullopt);
        chart->view()->setFrame({0, 0, 390, 600});
        chart->view()->layoutIfNeeded();
        return chart;
    }

    // Moves the clock first and drains the main loop second, so that timers due within that half
    // second run before the call returns.
    void settle() {
        clock_->advance(0.5);
        base::RunLoop::main().runUntilIdle();
    }

    // Makes only the part that turns summaries into points for one activity value, with no chart
    // around it. Each call has its own data provider.
    std::shared_ptr<VLActivitySourceDelegate> source(int64_t value) {
        return base::make<VLActivitySourceDelegate>(
            base::make<VLPortraitActivitySummaryChartDataProvider>(profile_), value, profile_);
    }

    // Makes a bar series with flat fills. Both ends of each gradient have the same colour, so a
    // pixel reads as exactly red for a goal met or exactly blue for one missed, wherever in the
    // bar it is taken.
    std::shared_ptr<VLActivityBarSeries> bars(const std::shared_ptr<FixedScope>& scope) {
        auto series = std::make_shared<VLActivityBarSeries>(profile_, scope);
        series->setUnselectedFillStyle(
            std::make_shared<PVGradientFillStyle>(gfx::Color(1, 0, 0, 1), gfx::Color(1, 0, 0, 1)));
        series->setMissedGoalUnselectedFillStyle(
            std::make_shared<PVGradientFillStyle>(gfx::Color(0, 0, 1, 1), gfx::Color(0, 0, 1, 1)));
        return series;
    }

    static std::string detail(const PVGraphSeries& series) {
        const auto& entries = series.detailLegendEntries();
        return entries.empty() ? "<none>" : entries.front().title;
    }
};

TEST_F(ActivityChartTest, StacksPairBarsWithTheirGoalLineOnOneAxis) {
    auto chart = this->chart();
    EXPECT_EQ(chart->options(), 0x40u);
    EXPECT_EQ(VLInteractiveChartViewController::timeScopesWithOptions(chart->options()),
              (std::vector<int64_t>{3, 2, 1, 0}));
    const auto& stacks = chart->displayTypeStack();
    ASSERT_EQ(stacks.size(), 3u);
    const auto& series = chart->activitySeries();
    // Bars come first and goal lines after them in the same order, so the line that belongs to bar
    // s is at s + 3: move is 0 and 3, exercise 1 and 4, stand 2 and 5.
    ASSERT_EQ(series.size(), 6u);
    const double paddings[] = {0, 0, 5};
    const char* const zeros[] = {"0 kcal", "0 min", "0 hr"};
    for (size_t s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        ASSERT_EQ(stacks[s].size(), 2u);
        EXPECT_EQ(stacks[s][0]->graphSeries(), series[s]);
        EXPECT_EQ(stacks[s][1]->graphSeries(), series[s + 3]);
        EXPECT_NE(std::dynamic_pointer_cast<VLActivityBarSeries>(series[s]), nullptr);
        EXPECT_NE(std::dynamic_pointer_cast<PVLineSeries>(series[s + 3]), nullptr);
        // A goal line takes no selection, which leaves the bar as the one series of the pair that
        // can be selected.
        EXPECT_FALSE(series[s + 3]->allowsSelection());
        // These are compared as pointers: the bar and its goal line must share one axis object,
        // not two alike, or they could scale apart and the line would no longer mark the goal's
        // height on the bars.
        EXPECT_EQ(series[s]->yAxis(), series[s + 3]->yAxis());
        const auto* axis = dynamic_cast<const PVNumericAxisZeroOnly*>(series[s]->yAxis().get());
        ASSERT_NE(axis, nullptr);
        EXPECT_EQ(axis->bottomVerticalLabelPadding(), paddings[s]);
        EXPECT_EQ(axis->zeroLabel(), zeros[s]);
        // The axis reaches the five years back that the provider reads.
        for (const auto& type : stacks[s]) {
            // The start may fall at any moment of 19 March 2019, so the check does not depend on
            // how the hour of the day is rounded.
            ASSERT_TRUE(type->defaultDataRange());
            EXPECT_LE(*type->defaultDataRange()->startDate(), at("2019-03-20T00:00:00Z"));
            EXPECT_GE(*type->defaultDataRange()->startDate(), at("2019-03-19T00:00:00Z"));
        }
    }
    EXPECT_EQ(series[0]->titleLegendEntries().front().title, "Move");
    EXPECT_EQ(series[0]->titleLegendEntries().front().labelColor, pv_activityMoveGoalLineColor());
    EXPECT_EQ(series[2]->titleLegendEntries().front().title, "Stand");
    // Exercise is found by its store type; 85 stays only the ring's tag.
    EXPECT_EQ(VLInteractiveChartActivityController::realDisplayTypeForActivityValue(1, *profile_)
                  ->objectType()
                  ->identifier(),
              "PVQuantityTypeIdentifierQuenvarExerciseTime");
    EXPECT_EQ(
        std::static_pointer_cast<VLActivityBarSeries>(series[1])->activityDisplayTypeIdentifier(),
        85);

    // The month picker marks the days with a summary.
    EXPECT_EQ(chart->calendarQuerySampleType(), health::PVObjectType::activityCacheType());
    EXPECT_EQ(chart->calendarQueryDisplayType()->displayTypeIdentifier(), 86);
}

TEST_F(ActivityChartTest, TheStandTitleTakesTheWheelchairWordAndGoalsReadOnTheAxis) {
    // The fixture's store holds the characteristic, and the titles read it through the profile's
    // cache. The cache follows the store with a delay, hence the wait before either title is asked
    // for.
    EXPECT_FALSE(store_->_setWheelchairUse(health::PVWheelchairUseYes));
    ASSERT_TRUE(
        runUntil([&] { return profile_->wheelchairUseCharacteristicCache()->isWheelchairUser(); }));
    EXPECT_EQ(VLInteractiveChartActivityController::titleForActivityValue(2, *profile_), "Roll");
    // Value 5 is the stand goal line. It must take the same word as the bar at 2, or one stack
    // would show two names.
    EXPECT_EQ(VLInteractiveChartActivityController::titleForActivityValue(5, *profile_), "Roll");

    // The chart is a temporary that may go at the end of this statement. The shared pointer keeps
    // the move goal line alive for the style reference taken from it next.
    auto goal = std::dynamic_pointer_cast<PVLineSeries>(chart()->activitySeries()[3]);
    const auto& style = goal->unhighlightedPresentationStyles().front();
    ASSERT_TRUE(style.axisAnnotationStyle && style.axisAnnotationStyle->numberFormatter);
    EXPECT_EQ(style.axisAnnotationStyle->numberFormatter->stringFromNumber(500, nullptr, nullptr),
              "Goal 500");
    EXPECT_EQ(style.strokeStyle->dashStyle(), PVStrokeStyle::kDashStyleDotted);
}

TEST_F(ActivityChartTest, PointsSitMidPeriodAndGoalsHaveNoHours) {
    // The arguments are the day of March, then move, exercise and stand. Three goals may follow in
    // the same order. Left out, they are 500 kcal, 30 minutes and 12 hours, as the annotation rows
    // further down show.
    const auto day = marchSummary(18, 300, 20, 9);
    struct Row {
        const char* name;
        int64_t value;
        PVActivitySummaryPtr summary;
        int64_t scope;
        // Empty means that no point may be made at all, which is not the same as a point of height
        // zero.
        std::optional<const char*> x;  // none: no point
        double min, max;
    };
    // A bar runs from 0 to its value and sits at the middle of its period: noon for a day, half
    // past for an hour. A goal line's point has equal ends, 30 and 30, and sits at the day's
    // midnight. The idle hour still reaches 1, because an hour's bar takes its height from the
    // goal and not from the 0 stood. Goal lines get no points from hours.
    const Row rows[] = {
        {"move bar, week", 0, day, 2, "2024-03-18T12:00:00Z", 0, 300},
        {"move bar, month", 0, day, 1, "2024-03-18T12:00:00Z", 0, 300},
        {"exercise goal, week", 4, day, 2, "2024-03-18T00:00:00Z", 30, 30},
        {"stand bar, week", 2, day, 2, "2024-03-18T12:00:00Z", 0, 9},
        {"stand bar, hour stood", 2, hour(9, 1), 3, "2024-03-20T09:30:00Z", 0, 1},
        {"stand bar, hour idle", 2, hour(10, 0), 3, "2024-03-20T10:30:00Z", 0, 1},
        {"move goal, hour", 3, hour(9, 1), 3, std::nullopt, 0, 0},
        {"stand goal, hour", 5, hour(9, 1), 3, std::nullopt, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto point = source(row.value)->chartPointForSummary(row.summary, row.scope);
        if (!row.x) {
            EXPECT_EQ(point, nullptr);
            continue;
        }
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->xValueAsGenericType(), at(*row.x).timeIntervalSinceReferenceDate());
        EXPECT_EQ(point->minYValue(), row.min);
        EXPECT_EQ(point->maxYValue(), row.max);
        // The point carries its activity value along, which is how a later selection or fill can
        // tell which measure it belongs to.
        auto info = std::dynamic_pointer_cast<VLInteractiveChartActivityData>(point->userInfo());
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->activityValue(), row.value);
    }

    // Year bars sit half a month in: mid-March is 15.5 days after its first.
    base::DateComponents march;
    march.setYear(2024);
    march.setMonth(3);
    march.setDay(1);
    // A copy, so that giving it the month's first day leaves the shared daily summary as it was.
    auto month = std::make_shared<health::PVActivitySummary>(*day);
    month->_setGregorianDateComponents(march);
    auto point = source(0)->chartPointForSummary(month, 0);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->xValueAsGenericType(),
              at("2024-03-16T12:00:00Z").timeIntervalSinceReferenceDate());
}

TEST_F(ActivityChartTest, GoalsAreMetPerDayAndPerHourOnlyStandCanMiss) {
    struct Row {
        const char* name;
        PVActivitySummaryPtr summary;
        int64_t value;
        bool hasGoal, met;
    };
    // A value equal to its goal meets it: 12 of 12 stand hours is met through the goal line's
    // value 5. A goal of 0 counts as no goal, and then nothing is met, although 10 minutes is more
    // than 0. In an hour, 5 of 30 exercise minutes still reads as met, since the goal belongs to
    // the whole day. Only standing, 0 of 1, can be missed there.
    const Row rows[] = {
        {"move over goal", marchSummary(18, 600, 0, 0), 0, true, true},
        {"move under goal", marchSummary(18, 100, 0, 0), 0, true, false},
        {"exercise goal of 0", marchSummary(18, 0, 10, 0, 500, 0), 1, false, false},
        {"stand goal line met", marchSummary(18, 0, 0, 12), 5, true, true},
        {"hour: exercise always met", hour(9, 0), 1, true, true},
        {"hour: stood", hour(9, 1), 2, true, true},
        {"hour: idle", hour(9, 0), 2, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto d = data(row.summary, row.value);
        EXPECT_EQ(d->hasActivityGoal(), row.hasGoal);
        EXPECT_EQ(d->activityValueGoalMet(), row.met);
    }
}

TEST_F(ActivityChartTest, TheLegendCountsOnlyBarsWhollyInViewAndNeverAGoalOfZero) {
    auto scope = std::make_shared<FixedScope>();
    auto series = bars(scope);
    // One day a hundred points wide, the plot from 100 to 800.
    PVGraphSeriesTransform transform;
    transform.xOrigin = at("2024-03-17T00:00:00Z").timeIntervalSinceReferenceDate();
    // The x axis counts seconds, so 100 / 86400 makes each day 100 points wide and the plot's 700
    // points hold seven days.
    transform.pixelsPerX = 100 / kDay;
    const gfx::Rect plot{100, 0, 700, 200};
    auto src = source(0);
    std::vector<PVChartPointPtr> points;
    // 17th: half outside; 18th over goal; 19th under; 20th a goal of 0; 21st over.
    for (const auto& s :
         {marchSummary(17, 600, 0, 0), marchSummary(18, 600, 0, 0), marchSummary(19, 100, 0, 0),
          marchSummary(20, 100, 0, 0, 0), marchSummary(21, 700, 0, 0)})
        points.push_back(src->chartPointForSummary(s, 2));
    struct Row {
        int64_t scope;
        std::string text;
    };
    // Week and month count alike. The 18th and 21st are over 500, the 19th is under, and the 20th
    // adds to the total of 4 but cannot be over a goal of 0. The year has an empty title, and the
    // day shows value and goal in place of a count.
    const Row rows[] = {
        {2, "2 of 4 days over goal"}, {1, "2 of 4 days over goal"}, {0, ""}, {3, "300/500 kcal"}};
    // Its 300 of 500 matches none of the points, whose 20th is 100 with a goal of 0, so the day
    // text must have come from the delegate's summary.
    scope->day = marchSummary(20, 300, 0, 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.scope);
        // The scope has to be set before the call below, because that call is what rebuilds the
        // legend text.
        scope->scope = row.scope;
        series->activeRangeWillDraw(points, transform, plot);
        EXPECT_EQ(detail(*series), row.text);
        // The entry and its grey label are there even when the title is empty; without an entry,
        // front() would have nothing to return.
        EXPECT_EQ(series->detailLegendEntries().front().labelColor, gfx::Color(0.7, 0.7, 0.7, 1));
    }
    // Nothing in view: nothing to say.
    scope->scope = 2;
    series->activeRangeWillDraw({}, transform, plot);
    EXPECT_EQ(detail(*series), "");
    scope->scope = 3;
    // At day scope the text depends on the delegate's summary, so taking that away must blank it
    // even though the scope itself would show one.
    scope->day = nullptr;
    series->activeRangeWillDraw({}, transform, plot);
    EXPECT_EQ(detail(*series), "");
}

TEST_F(ActivityChartTest, StandHoursStandAsHighAsTheirGoalAndOnlyStoodHoursTakeTheMetFill) {
    auto scope = std::make_shared<FixedScope>();
    scope->scope = 3;
    auto series = bars(scope);
    auto src = source(2);
    std::vector<PVChartPointPtr> points = {src->chartPointForSummary(hour(9, 1), 3),
                                           src->chartPointForSummary(hour(10, 0), 3)};
    PVGraphSeriesTransform transform;
    transform.xOrigin = at("2024-03-20T09:00:00Z").timeIntervalSinceReferenceDate();
    // An hour is 40 pixels wide from 09:00, so the two hours fill the 80 pixel surface. The bars
    // are centred at half past, which is x = 20 and x = 60.
    transform.pixelsPerX = 40 / 3600.0;
    transform.yMinimum = 0;
    // The range 0 to 1 is spread over 40 rows from the top, so a bar of height 1 should reach row
    // 0.
    transform.yMaximum = 1;
    transform.plotTop = 0;
    transform.plotHeight = 40;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 80, 40);
    cairo_t* cr = cairo_create(surface);
    series->drawPoints(cr, points, transform, {});
    // Cairo may hold drawing back, so the surface must be flushed before its memory is read
    // directly.
    cairo_surface_flush(surface);
    const auto pixel = [&](int x, int y) {
        // The stride counts bytes and may be wider than the picture, so the row is found in bytes
        // first and only then read as 32-bit pixels. ARGB32 keeps alpha in the high byte, which
        // makes 0xFFFF0000 opaque red.
        const auto* row =
            cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const uint32_t*>(row)[x];
    };
    // Both bars reach the top (the hour's goal); the stood hour is red, the
    // idle one blue, each solid across its width.
    for (int x : {8, 20, 32})
        EXPECT_EQ(pixel(x, 30), 0xFFFF0000u) << x;
    for (int x : {48, 60, 72})
        EXPECT_EQ(pixel(x, 30), 0xFF0000FFu) << x;
    // Near the top it is enough that something was painted, whatever its exact colour. For the
    // idle hour this shows that the bar is as tall as the goal, since a bar of 0 would leave the
    // row empty.
    EXPECT_NE(pixel(20, 3), 0u);
    EXPECT_NE(pixel(60, 3), 0u);
    // The gap between the hours stays clear.
    EXPECT_EQ(pixel(40, 30), 0u);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

TEST_F(ActivityChartTest, DayScopeShowsARingBesideEachBarAxisUnlessTheValueIsZero) {
    // The 20th has move and exercise but a stand value of 0, which gives the one case without a
    // ring. The 19th did have stand hours, so its summary must not be used in place of the 20th's.
    saveSummaries({marchSummary(19, 250, 0, 6), marchSummary(20, 250, 45, 0)});
    auto chart = this->chart();
    // Summaries arrive from the store asynchronously. The optional stays empty until the week's
    // fetch has come back, and the rings below need those summaries.
    ASSERT_TRUE(runUntil([&] {
        return chart->activityDataProvider()->activitySummariesForTimeScope(2).has_value();
    }));
    const auto& series = chart->activitySeries();
    EXPECT_EQ(chart->accessoryViewSizeForSeries(*series[0]), (gfx::Size{29, 29}));
    // A goal line shares its bar's axis, so it asks for no room; otherwise there would be two
    // rings beside one axis.
    EXPECT_EQ(chart->accessoryViewSizeForSeries(*series[3]), (gfx::Size{0, 0}));
    EXPECT_EQ(chart->accessoryViewEdgeInsetsForSeries(*series[0]), (gfx::EdgeInsets{0, 6, 0, 9}));

    const PVDateRange the20th{at("2024-03-20T00:00:00Z"), at("2024-03-21T00:00:00Z")};
    struct Row {
        size_t series;
        uint64_t type;
        bool ring;
    };
    // The ring type is the series index plus one. The stand row still expects a view, but one with
    // no summary in it.
    const Row rows[] = {{0, 1, true}, {1, 2, true}, {2, 3, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.series);
        auto view = std::dynamic_pointer_cast<VLSingleRingView>(
            chart->seriesAccessoryViewForDateRange(*series[row.series], the20th, 3));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->type(), row.type);
        EXPECT_EQ(view->activitySummary() != nullptr, row.ring);
        // A view without a summary must also show no ring, rather than an empty ring at 0 percent.
        EXPECT_EQ(view->ringGroup()->percentage(0) == PVRingPercentageValueNoRing, !row.ring);
        // Asked again, the same view serves.
        EXPECT_EQ(chart->seriesAccessoryViewForDateRange(*series[row.series], the20th, 3), view);
        EXPECT_EQ(chart->ringViewForSeries(*series[row.series]), view);
        // Other scopes show no ring.
        EXPECT_EQ(chart->seriesAccessoryViewForDateRange(*series[row.series], the20th, 2), nullptr);
    }
    // A ring view made alone, to check its layout at the size the chart asks for: the rings fill
    // all 29 points and the image is centred at 29 / 2 = 14.5.
    auto view = base::make<VLSingleRingView>(2);
    view->setFrame({0, 0, 29, 29});
    view->layoutIfNeeded();
    EXPECT_EQ(view->ringsView()->frame(), (gfx::Rect{0, 0, 29, 29}));
    EXPECT_EQ(view->imageView()->center(), (gfx::Point{14.5, 14.5}));
    EXPECT_EQ(view->ringGroup()->diameter(), 29);
    EXPECT_EQ(view->ringGroup()->thickness(), 5);
}

TEST_F(ActivityChartTest, TheAnnotationShowsRingsValuesOrSharesByScope) {
    auto source = std::make_shared<VLActivitySummaryAnnotationViewDataSource>();
    source->setProfile(profile_);
    VLInteractiveChartAnnotationView view;
    const auto body = [&](int64_t column) {
        auto c = std::dynamic_pointer_cast<VLInteractiveChartAnnotationColumnView>(
            source->columnViewForColumnAtIndex(column));
        return c ? c->lowerLabel()->text() : std::string("<none>");
    };
    struct Row {
        int64_t scope;
        PVActivitySummaryPtr summary;
        int64_t columns;
        std::vector<std::string> bodies;  // move, exercise, stand
    };
    // The shares are value over goal and are not capped: 250/500 is 50%, 45/30 is 150% and 6/12 is
    // 50%. Week and day show the same numbers, but the day sets the unit in capitals with no
    // space.
    const Row rows[] = {
        {2, marchSummary(20, 250, 45, 6), 5, {"250/500 kcal", "45/30 min", "6/12 hr"}},
        {3, marchSummary(20, 250, 45, 6), 4, {"250/500KCAL", "45/30MIN", "6/12HR"}},
        {0, marchSummary(20, 250, 45, 6), 4, {"50%", "150%", "50%"}},
        // No goal, or a goal of 0: no share to show.
        {0, marchSummary(20, 250, 45, 6, 0, 0, 0), 4, {"", "", ""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.scope);
        source->setTimeScope(row.scope);
        source->setActivitySummary(row.summary);
        ASSERT_EQ(source->numberOfColumnsForAnnotationView(view), row.columns);
        // The three values are the last columns in each layout, so they start at 2 when there are
        // five columns and at 1 when there are four.
        const int64_t first = row.columns - 3;
        // Only the week's layout has a fifth column, and that is the one with the rings, at index
        // 1.
        if (row.columns == 5) {
            EXPECT_NE(std::dynamic_pointer_cast<PVActivityRingView>(
                          source->columnViewForColumnAtIndex(1)),
                      nullptr);
        }
        for (int64_t i = 0; i < 3; ++i)
            EXPECT_EQ(body(first + i), row.bodies[static_cast<size_t>(i)]) << i;
    }
    auto noGoal = marchSummary(20, 250, 45, 6);
    // A goal that is absent, not 0, gives no string at all instead of a number from a division by
    // nothing.
    noGoal->setActiveEnergyBurnedGoal(std::nullopt);
    EXPECT_EQ(VLActivitySummaryAnnotationViewDataSource::percentStringWithQuantity(
                  noGoal->activeEnergyBurned(), noGoal->activeEnergyBurnedGoal()),
              std::nullopt);

    // The chart's annotation is black and hands over the selected summary.
    auto chart = this->chart();
    auto annotation = chart->createAnnotationView();
    EXPECT_FALSE(annotation->showSeparators());
    auto extension = base::make<ui::View>();
    // The extension views are passed along with the annotation, because they have to take the same
    // background or they would stand out beside it.
    chart->configureAnnotationViewBeforeDisplay(*annotation, {extension});
    EXPECT_EQ(annotation->backgroundColor(), gfx::Color::black());
    EXPECT_EQ(extension->backgroundColor(), gfx::Color::black());
    PVGraphViewPointSelectionContext context;
    const auto selected = marchSummary(19, 1, 2, 3);
    // The selected datum is the exercise one, yet the data source gets the whole summary, since
    // the annotation shows all three values at once.
    context.userInfo = {data(selected, 1)};
    chart->updateSelectionAnnotationDataSourceForContext(context, nullptr, 2);
    // Compared as pointers: the very summary of the selection is handed over, not one looked up
    // again by date.
    EXPECT_EQ(chart->activityAnnotationDataSource()->activitySummary(), selected);
}

TEST_F(ActivityChartTest, AWeekOfSummariesDrawsItsLegendFromTheStore) {
    // The 14th meets all three goals, so counting it by mistake would change each of the legends
    // below.
    saveSummaries({marchSummary(14, 600, 40, 12), marchSummary(18, 100, 10, 3),
                   marchSummary(19, 500, 30, 12), marchSummary(20, 250, 45, 6)});
    auto chart = this->chart();
    chart->selectTimeScope(2);
    ASSERT_TRUE(runUntil([&] {
        return chart->activityDataProvider()->activitySummariesForTimeScope(2).has_value();
    }));
    settle();
    // A second round runs whatever the first one may itself have scheduled.
    settle();
    EXPECT_EQ(chart->currentTimeScope(), 2);
    ASSERT_NE(chart->graphView(), nullptr);
    (void)chart->view()->snapshotImage(1);
    // The week in view runs from Sunday the 17th: the 14th is not counted.
    const auto range = chart->graphView()->effectiveVisibleRangeActive();
    ASSERT_TRUE(range.startDate());
    // A series writes this text when its visible range is about to be drawn, so it is read only
    // after the snapshot above has made the chart draw.
    const std::string move = detail(*chart->activitySeries()[0]);
    const std::string exercise = detail(*chart->activitySeries()[1]);
    const std::string stand = detail(*chart->activitySeries()[2]);
    EXPECT_EQ(*range.startDate(), at("2024-03-17T00:00:00Z"));
    // The total is 3 because days without a summary do not count, though seven are in view. The
    // 19th, with exactly 500 of 500, is the one day that meets the move goal; for exercise the
    // 20th joins it with 45 of 30.
    EXPECT_EQ(move, "1 of 3 days over goal");
    EXPECT_EQ(exercise, "2 of 3 days over goal");
    EXPECT_EQ(stand, "1 of 3 days over goal");
}

TEST_F(ActivityChartTest, TheWeekScopeLabelsItsSevenDaysOnce) {
    saveSummaries({marchSummary(19, 500, 30, 12)});
    auto chart = this->chart();
    chart->selectTimeScope(2);
    ASSERT_TRUE(runUntil([&] {
        return chart->activityDataProvider()->activitySummariesForTimeScope(2).has_value();
    }));
    settle();
    ASSERT_NE(chart->graphView(), nullptr);
    // One label under each bar, Sunday to Saturday; none for the next Sunday
    // at the plot's trailing edge.
    std::vector<std::string> texts;
    // The labels are gathered in the order the graph holds them, so the comparison checks their
    // order as well as their number.
    for (const auto& label : chart->graphView()->dateBandLabels())
        texts.push_back(label.text);
    // The week runs from the 17th to the 23rd. An eighth label, the "S" of the 24th, would make
    // the lists differ.
    EXPECT_EQ(texts, (std::vector<std::string>{"S", "M", "T", "W", "T", "F", "S"}));
}

}  // namespace
