// The sleep chart over a real store: no year scope whatever the options, the
// night day on every new graph, freezing only the current graph, the sleep
// colours and month-picker type, the selectable series of a stack, and the
// sleep annotation and formatter over the nights of a selection.

#include "InteractiveCharts/VLSleepChartViewController.h"

#include <gtest/gtest.h>

#include "../Providers/ProviderTestSupport.h"
#include "InteractiveCharts/VLInteractiveChartSinglePointData.h"
#include "InteractiveCharts/VLSleepAnalysisInteractiveChartDataFormatter.h"
#include "base/Bundle.h"
#include "base/Make.h"
#include "health/PVSleepAnalysisUtilities.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVSleepColors.h"
#include "healthui/PVTimePeriodString.h"
#include "support/TempDir.h"

using namespace healthui;
using provider_test::at;

namespace {

constexpr int64_t kSleep = 58;
constexpr int64_t kSteps = 85;
constexpr double kHour = 3600;

// Builds the record of one night. `end` is both the record's date and the end of its sleep day.
// The durations feed the averages, while the column texts are fixed: a night of 6 hours in bed
// still carries "8 hr", so tests must not expect the texts to follow the durations.
std::shared_ptr<PVSleepChartPointUserInfo> night(const char* end,
                                                 double inBed,
                                                 double asleep,
                                                 int64_t columns) {
    auto info = std::make_shared<PVSleepChartPointUserInfo>();
    info->setDate(at(end));
    health::PVSleepDay day;
    day.endDate = at(end);
    // The sleep day is the 24 hours before `end`, so an end of March 12 10:00 UTC starts it on
    // March 11 10:00 UTC.
    day.startDate = day.endDate.addingTimeInterval(-24 * kHour);
    day.inBedDuration = inBed;
    day.asleepDuration = asleep;
    info->setSleepDay(day);
    std::vector<std::string> titles{"IN BED", "ASLEEP"};
    std::vector<base::AttributedString> values{base::AttributedString("8 hr"),
                                               base::AttributedString("7 hr")};
    // Cuts both lists to the same length: 1 keeps only the in-bed column, 2 keeps both. A count
    // above 2 would add empty entries.
    titles.resize(static_cast<size_t>(columns));
    values.resize(static_cast<size_t>(columns));
    info->setTitles(titles);
    info->setValues(values);
    return info;
}

class SleepChartTest : public provider_test::StoreFixture {
  protected:
    // The resource path is static state of the bundle, so TearDown clears it again to keep it from
    // leaking into later tests.
    void SetUp() override {
        base::Bundle::setMainResourcePath(testing_support::sourceDir() / "health" / "Resources");
    }
    void TearDown() override { base::Bundle::setMainResourcePath({}); }
    PVDisplayTypePtr type(int64_t identifier) {
        return profile_->displayTypeController()->displayTypeWithIdentifier(identifier);
    }
    // Gives the chart a size and a layout pass before settling, so the tests start from a laid-out
    // chart whose pending main loop work has run.
    std::shared_ptr<VLSleepChartViewController> chart(uint64_t options = 0) {
        auto chart = base::make<VLSleepChartViewController>(
            std::vector<PVDisplayTypePtr>{type(kSleep)}, profile_, std::nullopt, options);
        chart->view()->setFrame({0, 0, 390, 600});
        chart->view()->layoutIfNeeded();
        settle();
        return chart;
    }
    // The clock moves first, so that work due within the half second is ready when the main loop
    // is drained. Call it after each change that the chart may finish later, such as a new time
    // scope.
    void settle() {
        clock_->advance(0.5);
        base::RunLoop::main().runUntilIdle();
    }
    // Fills in only the user info; the other fields of the context keep their defaults.
    static PVGraphViewPointSelectionContext selection(
        std::vector<std::shared_ptr<PVGraphSeriesChartData>> userInfo) {
        PVGraphViewPointSelectionContext context;
        context.userInfo = std::move(userInfo);
        return context;
    }
};

TEST_F(SleepChartTest, NeverOffersTheYearAndEveryGraphRunsNightDays) {
    // Runs once with no options and once with a bit passed by the caller: the no-year bit must be
    // present either way, and the scope list derived from the options must not contain scope 0.
    for (uint64_t options : {uint64_t{0}, uint64_t{0x80}}) {
        auto c = chart(options);
        EXPECT_TRUE(c->options() & VLInteractiveChartOptionNoYearScope);
        const auto scopes = VLInteractiveChartViewController::timeScopesWithOptions(c->options());
        EXPECT_EQ(std::count(scopes.begin(), scopes.end(), 0), 0);
    }
    auto c = chart();
    EXPECT_EQ(c->observerCount(), 1u) << "it follows itself";
    ASSERT_NE(c->graphView(), nullptr);
    EXPECT_EQ(c->graphView()->dayScopeType(), 1);
    c->selectTimeScope(3);
    settle();
    EXPECT_EQ(c->dateZoom(), 3);
    // The graph is fetched again after the scope change because a new scope can bring a new graph
    // view, which needs the night day set on it too.
    EXPECT_EQ(c->graphView()->dayScopeType(), 1);

    ASSERT_NE(c->calendarQueryDisplayType(), nullptr);
    EXPECT_EQ(c->calendarQueryDisplayType()->displayTypeIdentifier(), kSleep);
    EXPECT_EQ(c->seriesSelectionLineColorForGraphView(*c->graphView()), pv_sleepKeyColor());
    auto extension = base::make<ui::View>();
    // The extension views are passed in separately and must take the same colour as the
    // annotation, or the two would not match on screen.
    c->configureAnnotationViewBeforeDisplay(*c->annotationView(), {extension});
    EXPECT_EQ(c->annotationView()->backgroundColor(), pv_sleepKeyColor());
    EXPECT_EQ(extension->backgroundColor(), pv_sleepKeyColor());
}

TEST_F(SleepChartTest, FreezingTouchesOnlyTheCurrentGraphAndOnlyOnAChange) {
    auto c = chart();
    c->selectTimeScope(3);
    settle();
    // A plain pointer that does not keep the graph alive. After the next scope change it serves
    // only for comparing addresses.
    auto* frozen = c->graphView();
    c->setDisableXAxisAndInteraction(true);
    EXPECT_TRUE(frozen->disableXAxis());
    EXPECT_TRUE(frozen->disableSelection());
    EXPECT_TRUE(frozen->disableScrolling());

    // A new graph starts free, and the same value again leaves it so.
    c->selectTimeScope(2);
    settle();
    auto* fresh = c->graphView();
    ASSERT_NE(fresh, frozen);
    // The chart already holds true from the first graph, so this call changes nothing and the new
    // graph stays free.
    c->setDisableXAxisAndInteraction(true);
    EXPECT_FALSE(fresh->disableXAxis());
    EXPECT_FALSE(fresh->disableSelection());
    EXPECT_FALSE(fresh->disableScrolling());

    // Going through false makes the following true a real change, which is then applied to the
    // current graph.
    c->setDisableXAxisAndInteraction(false);
    c->setDisableXAxisAndInteraction(true);
    EXPECT_TRUE(fresh->disableXAxis());
    EXPECT_TRUE(fresh->disableScrolling());
    c->setDisableXAxisAndInteraction(false);
    EXPECT_FALSE(fresh->disableXAxis());
    EXPECT_FALSE(fresh->disableSelection());
    EXPECT_FALSE(fresh->disableScrolling());
}

TEST_F(SleepChartTest, OnlyTheLastTypeOfAStackIsSelectable) {
    auto c = chart();
    c->addOverlayDisplayType(type(kSteps), 0);
    settle();
    const int64_t scope = c->dateZoom();
    // Both series are fetched before the configuring call, so the checks below see what that call
    // did to these same objects.
    auto sleepSeries = c->graphSeriesForDisplayType(*type(kSleep), scope, 0);
    auto stepSeries = c->graphSeriesForDisplayType(*type(kSteps), scope, 0);
    ASSERT_TRUE(sleepSeries && stepSeries);
    // The order of the list decides: steps come last and become selectable, while sleep gives it
    // up.
    c->configureDisplayTypes({type(kSleep), type(kSteps)}, scope, 0);
    EXPECT_FALSE(sleepSeries->allowsSelection());
    EXPECT_TRUE(stepSeries->allowsSelection());

    c->removeOverlayDisplayType(type(kSteps), 0);
    // Sleep is now the last entry as well as the only one, so its selection has to be switched
    // back on, not merely left alone.
    c->configureDisplayTypes({type(kSleep)}, scope, 0);
    EXPECT_TRUE(sleepSeries->allowsSelection());
}

TEST_F(SleepChartTest, TheAnnotationShowsTheNightsDayAndOneColumnPerValue) {
    auto c = chart();
    auto& source = *c->sleepAnnotationViewDataSource();
    // Other records leave the annotation as it was.
    c->updateSelectionAnnotationDataSourceForContext(
        selection({std::make_shared<VLInteractiveChartSinglePointData>()}), type(kSleep), 3);
    EXPECT_EQ(source.sleepChartPointUserInfo(), nullptr);
    EXPECT_EQ(source.numberOfColumnsForAnnotationView(*c->annotationView()), 1);

    auto info = night("2024-03-12T10:00:00Z", 8 * kHour, 7 * kHour, 2);
    c->updateSelectionAnnotationDataSourceForContext(selection({info}), type(kSleep), 3);
    EXPECT_EQ(source.sleepChartPointUserInfo(), info);
    // The views are rebuilt from the data source here; updating the source alone is not enough for
    // the checks on columns().
    c->annotationView()->reloadData();
    // The source counts the date plus two values, 3 in all, while the view also holds the
    // separator, 4 in all. The asleep column is therefore view index 3 but source index 2.
    EXPECT_EQ(source.numberOfColumnsForAnnotationView(*c->annotationView()), 3);
    // The date column, its separator, then the two values.
    ASSERT_EQ(c->annotationView()->columns().size(), 4u);
    auto date = std::dynamic_pointer_cast<VLInteractiveChartAnnotationColumnView>(
        c->annotationView()->columns()[0]);
    ASSERT_TRUE(date);
    EXPECT_EQ(date->upperLabel()->text(), "2024");
    EXPECT_EQ(date->lowerLabel()->text(), "Mar 12");
    auto asleep = std::dynamic_pointer_cast<VLInteractiveChartAnnotationColumnView>(
        c->annotationView()->columns()[3]);
    ASSERT_TRUE(asleep);
    EXPECT_EQ(asleep->upperLabel()->text(), "ASLEEP");
    EXPECT_EQ(asleep->lowerLabel()->text(), "7 hr");
    // Source indexes run from 0 to 2 here, so 3 is just past the end and yields null.
    EXPECT_EQ(source.columnViewForColumnAtIndex(3), nullptr);
}

TEST_F(SleepChartTest, TheFormatterAveragesOverTwoOrMoreNights) {
    VLSleepAnalysisInteractiveChartDataFormatter formatter;
    // A single night shows its asleep time as it is, with no "average" wording.
    const auto one = formatter.formattedSelectedRangeLabelDataWithChartData(
        {night("2024-03-12T10:00:00Z", 8 * kHour, 7 * kHour, 2)});
    ASSERT_TRUE(one);
    ASSERT_EQ(one->size(), 1u);
    EXPECT_EQ(one->front().statisticsType, 0);
    EXPECT_EQ(one->front().attributedString.string(), "7 hr");

    // Two nights, one of them in bed only: the average asleep over both.
    const auto two = formatter.formattedSelectedRangeLabelDataWithChartData(
        {night("2024-03-12T10:00:00Z", 8 * kHour, 7 * kHour, 2),
         std::make_shared<VLInteractiveChartSinglePointData>(),
         night("2024-03-13T10:00:00Z", 6 * kHour, 0, 1)});
    ASSERT_TRUE(two);
    ASSERT_EQ(two->size(), 1u);
    EXPECT_EQ(two->front().attributedString.string(),
              PVTimePeriodString(3.5 * kHour, 0) + " average asleep");

    // In bed only: the in-bed average.
    const auto inBed = formatter.formattedSelectedRangeLabelDataWithChartData(
        {night("2024-03-12T10:00:00Z", 8 * kHour, 0, 1),
         night("2024-03-13T10:00:00Z", 6 * kHour, 0, 1)});
    EXPECT_EQ(inBed->front().attributedString.string(), "7 hr average in bed");
}

}  // namespace
