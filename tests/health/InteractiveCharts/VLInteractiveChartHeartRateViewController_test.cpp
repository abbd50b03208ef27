// The heart-rate chart over a real store and graph: its options, the overlay
// each context builds, which series may be selected, the colours of the
// selection, the reference line's rules and the chart's height by screen.

#include "InteractiveCharts/VLInteractiveChartHeartRateViewController.h"

#include <gtest/gtest.h>

#include "../Providers/ProviderTestSupport.h"
#include "InteractiveCharts/VLContextChartViewController.h"
#include "VLChartDataCacheController.h"
#include "VLSelectedTimeScopeController.h"
#include "ViewControllers/InteractiveCharts/VLInteractiveChartDisplayType.h"
#include "base/Make.h"
#include "health/PVSourceRevision.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVCacheBackedChartSeriesDataSource.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVGraphSeriesDataBlockPath.h"
#include "healthui/PVHeartRateDistributionSeries.h"
#include "healthui/PVHeartRateHistogramDataSource.h"
#include "healthui/PVLineSeries.h"
#include "healthui/PVUIUtilities.h"
#include "ui/views/Screen.h"

using namespace healthui;
using provider_test::at;
using Chart = VLInteractiveChartHeartRateViewController;

namespace {

// Checks the heart-rate chart by laying overlays on it and reading back what they left. A test
// builds a settled chart, calls overlayHeartRateContext, then follows the overlay from its display
// type to its series, its data source and its cache. What the overlay draws depends on the context
// number, while its look can also depend on the app-wide time scope, so a test that cares about
// that scope sets it before building the chart. The distribution test saves its samples first and
// then waits for a cache block. The height test swaps the process-wide main screen and puts it
// back before its second half.
const gfx::Color kRed = gfx::Color::fromRGB(0.9, 0.1, 0.2);
// A second colour, so that a test can tell a new overlay call from the one before it.
const gfx::Color kBlue = gfx::Color::fromRGB(0.1, 0.3, 0.9);

// Fixture helpers that build a chart and dig out its overlay. They return null where a link is
// absent, so the tests assert on the pointer before using it.
class HeartRateChartTest : public provider_test::StoreFixture {
  protected:
    PVDisplayTypePtr type(int64_t identifier) {
        return profile_->displayTypeController()->displayTypeWithIdentifier(identifier);
    }
    // The view gets its size before the layout pass, and the layout comes before settling, so the
    // chart that is returned has a real frame and its pending main-loop work has run.
    std::shared_ptr<Chart> chart(gfx::Size size = {375, 600}) {
        auto chart = base::make<Chart>(profile_, at("2024-03-20T12:00:00Z"));
        chart->view()->setFrame({0, 0, size.width, size.height});
        chart->view()->layoutIfNeeded();
        settle();
        return chart;
    }
    // Moves the test clock half a second first and only then drains the main loop, so that work
    // due within that time can run in the drain.
    void settle() {
        clock_->advance(0.5);
        base::RunLoop::main().runUntilIdle();
    }
    // The series the graph asks for at the chart's scope, as the graph does.
    std::vector<PVGraphSeriesPtr> loadedSeries(Chart& chart) {
        return chart.graphViewGraphSeriesForZoom(*chart.graphView(), chart.dateZoom(), 0);
    }
    // Returns null in two cases: the chart has no overlay, or the overlay is of another display
    // type. The cast of a null pointer gives null, so neither case needs its own test.
    PVGraphSeriesPtr overlaySeries(const Chart& chart) {
        auto overlay =
            std::dynamic_pointer_cast<VLInteractiveChartDisplayType>(chart.overlayDisplayType());
        return overlay ? overlay->graphSeries() : nullptr;
    }
    // Follows series, data source and cache in turn and stops with null at the first missing link.
    // A series whose data source is not cache-backed also gives null.
    PVChartCachePtr overlayCache(const Chart& chart) {
        auto series = overlaySeries(chart);
        auto source = series ? std::dynamic_pointer_cast<PVCacheBackedChartSeriesDataSource>(
                                   series->dataSource())
                             : nullptr;
        return source ? source->chartCache() : nullptr;
    }
};

TEST_F(HeartRateChartTest, OffersTheHourScopeWithoutTheValueHeaderAndAFixedRangeHidesTheControl) {
    auto c = chart();
    // 0xC0 is 0x80, which adds the hour scope, plus 0x40, which drops the value header. The fixed
    // range below adds 0x20, giving 0xE0.
    EXPECT_EQ(c->options(), 0xC0u);
    // Scopes run from the finest to the coarsest: 4 is the hour and 0 the year.
    EXPECT_EQ(Chart::timeScopesWithOptions(c->options()), (std::vector<int64_t>{4, 3, 2, 1, 0}));
    ASSERT_EQ(c->currentDisplayTypesForStackOffset(0).size(), 1u);
    EXPECT_EQ(c->currentDisplayTypesForStackOffset(0)[0]->displayTypeIdentifier(), 6);
    EXPECT_EQ(c->overlayDisplayType(), nullptr);
    EXPECT_EQ(c->currentOverlayColor(), std::nullopt);

    auto fixed =
        base::make<Chart>(PVDateRange(at("2024-03-20T09:00:00Z"), at("2024-03-20T09:20:00Z")),
                          profile_, std::nullopt);
    EXPECT_EQ(fixed->options(), 0xE0u) << "a fixed range adds 0x20";
}

TEST_F(HeartRateChartTest, EachContextBuildsItsOverlay) {
    // What a context should produce. A histogramStyle of 0 goes with contexts that draw no
    // distribution, and a referenceType of 0 with those that draw no reference line.
    struct Row {
        int64_t context;
        bool distribution;
        int64_t histogramStyle;
        int64_t referenceType;  // 0: none
    };
    // Contexts and styles are separate numberings: context 5 has style 3. Contexts 3 and 4 draw a
    // line from display types 97 and 95, and context 0 builds nothing.
    const Row rows[] = {
        {0, false, 0, 0},  {1, true, 1, 0},   {2, true, 2, 0},
        {3, false, 0, 97}, {4, false, 0, 95}, {5, true, 3, 0},
    };
    // One chart goes through the rows without a reset, so a row also proves that the overlay
    // before it was replaced: the type count stays at 2 and does not climb.
    auto c = chart();
    const int64_t scope = c->dateZoom();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.context);
        EXPECT_EQ(Chart::dataSourceContextStyleForType(row.context), row.histogramStyle);
        c->overlayHeartRateContext(row.context, scope, std::nullopt, std::nullopt, kRed);
        // The colour is kept even for context 0, which has no overlay to paint.
        EXPECT_EQ(c->currentOverlayColor(), kRed);
        const bool built = row.distribution || row.referenceType;
        ASSERT_EQ(c->overlayDisplayType() != nullptr, built);
        EXPECT_EQ(c->currentDisplayTypesForStackOffset(0).size(), built ? 2u : 1u);
        if (!built)
            continue;
        // The overlay reports heart rate's object type even when its line comes from another
        // measure. Code 5 belongs to the object type, while 6 is the identifier of the display
        // type.
        EXPECT_EQ(c->overlayDisplayType()->objectType()->code(), 5) << "heart rate's type code";
        auto series = overlaySeries(*c);
        ASSERT_TRUE(series);
        EXPECT_EQ(series->yAxis(), c->graphSeriesForDisplayType(*type(6), scope, 0)->yAxis())
            << "on heart rate's axis";
        auto cache = overlayCache(*c);
        ASSERT_TRUE(cache);
        // A distribution uses the given colour for both its selected and unselected strokes. A
        // reference line turns to the key colour when selected.
        if (row.distribution) {
            auto distribution = std::dynamic_pointer_cast<PVHeartRateDistributionSeries>(series);
            ASSERT_TRUE(distribution);
            EXPECT_EQ(distribution->unselectedStrokeStyle()->strokeColor(), kRed);
            EXPECT_EQ(distribution->selectedStrokeStyle()->strokeColor(), kRed);
            EXPECT_EQ(distribution->minMaxPointStyle().color, kRed);
            EXPECT_EQ(distribution->minMaxLabelStyle()->color, kRed);
            EXPECT_EQ(distribution->minMaxValueStyle()->color, kRed);
            EXPECT_TRUE(
                std::dynamic_pointer_cast<PVHeartRateHistogramDataSource>(cache->dataSource()));
        } else {
            auto line = std::dynamic_pointer_cast<PVLineSeries>(series);
            ASSERT_TRUE(line);
            EXPECT_EQ(line->unhighlightedPresentationStyles().at(0).strokeStyle->strokeColor(),
                      kRed);
            EXPECT_EQ(line->selectedPresentationStyles().at(0).strokeStyle->strokeColor(),
                      PVHealthKeyColor());
            // Compares the cache objects themselves: the line must read the cache the profile
            // hands out for that measure and scope, not one of its own.
            EXPECT_EQ(cache, profile_->dataCacheController()->interactiveChartsCacheForDisplayType(
                                 type(row.referenceType), scope))
                << "the measure's shared cache";
        }
    }
}

TEST_F(HeartRateChartTest, OnlyTheOverlayIsSelectableAndBothAxesShowUntilContextZero) {
    auto c = chart();
    // Taken before any overlay exists and kept, so the same series object can be seen losing its
    // selection and later getting it back.
    const auto heartRate = c->graphSeriesForDisplayType(*type(6), c->dateZoom(), 0);
    // Two overlays in a row with no context 0 between them: the second must replace the first.
    c->overlayHeartRateContext(2, c->dateZoom(), std::nullopt, std::nullopt, kRed);
    c->overlayHeartRateContext(1, c->dateZoom(), std::nullopt, std::nullopt, kRed);
    EXPECT_EQ(c->currentDisplayTypesForStackOffset(0).size(), 2u) << "one overlay at a time";
    // The series are requested before the selection flags are read, here and again after context
    // 0.
    const auto series = loadedSeries(*c);
    EXPECT_EQ(series.size(), 2u);
    EXPECT_FALSE(heartRate->allowsSelection());
    EXPECT_TRUE(overlaySeries(*c)->allowsSelection());
    EXPECT_EQ(c->graphView()->axesToShowSimultaneously(0).size(), 2u);

    // Context 0: heart rate alone, selectable again, in the new colour.
    c->overlayHeartRateContext(0, c->dateZoom(), std::nullopt, std::nullopt, kBlue);
    EXPECT_EQ(loadedSeries(*c).size(), 1u);
    EXPECT_TRUE(heartRate->allowsSelection());
    // The selection line takes the colour of the last overlay call, so blue applies although
    // context 0 left no overlay behind.
    EXPECT_EQ(c->seriesSelectionLineColorForGraphView(*c->graphView()), kBlue);
    auto annotation = base::make<VLInteractiveChartAnnotationView>();
    auto extension = base::make<ui::View>();
    c->configureAnnotationViewBeforeDisplay(*annotation, {extension});
    EXPECT_EQ(annotation->backgroundColor(), kBlue);
    EXPECT_EQ(extension->backgroundColor(), kBlue);

    auto fresh = chart();
    EXPECT_EQ(fresh->seriesSelectionLineColorForGraphView(*fresh->graphView()), PVHealthKeyColor())
        << "the key colour before any overlay";
}

TEST_F(HeartRateChartTest, TheReferenceLineFollowsTheRulesOfTheAppWideScope) {
    // Resting heart rate: a flat last value at year to week, point markers at hour.
    struct Row {
        // The two scopes are set against each other on purpose: year app-wide with hour asked,
        // then the reverse. The expected look follows appScope, which shows that the scope passed
        // to the overlay call does not decide it.
        int64_t appScope;
        int64_t askedScope;
        bool flat;
        bool markers;
    };
    const Row rows[] = {{0, 4, true, false}, {4, 0, false, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.appScope);
        // Set before the chart is built, so that both the chart and its overlay see this scope.
        profile_->selectedTimeScopeController()->setSelectedTimeScope(row.appScope);
        auto c = chart();
        c->overlayHeartRateContext(4, row.askedScope, std::nullopt, std::nullopt, kRed);
        auto line = std::dynamic_pointer_cast<PVLineSeries>(overlaySeries(*c));
        ASSERT_TRUE(line);
        EXPECT_EQ(line->flatLastValue(), row.flat);
        EXPECT_EQ(line->unhighlightedPresentationStyles().at(0).pointMarker.has_value(),
                  row.markers);
        EXPECT_EQ(line->selectedPointMarker().has_value(), row.markers);
        // The marker is optional and is dereferenced below, so its colour and style are read only
        // in the row that expects one.
        if (row.markers) {
            EXPECT_EQ(line->unhighlightedPresentationStyles()[0].pointMarker->color(), kRed);
            EXPECT_EQ(line->unhighlightedPresentationStyles()[0].pointMarker->style(), 1);
        }
    }
}

TEST_F(HeartRateChartTest, DistributionsHoldOnlyTheReadingsOfTheirContext) {
    // A breathing session on the watch 09:10-09:20, a discordance event
    // 09:35-09:45, no workout; readings at 09:12, 09:18 and 09:40.
    const char* hr = health::PVQuantityTypeIdentifierHeartRate;
    // The session spans 09:10 to 09:20 and carries a watch source revision, which the readings
    // below copy so that they share its source.
    auto session = category(health::PVCategoryTypeIdentifierMindfulSession, 0,
                            "2024-03-20T09:10:00Z", "2024-03-20T09:20:00Z");
    session->_setSourceRevision(
        health::PVSourceRevision(health::PVSource("Watch", "com.quenvar.health.watch"),
                                 std::string("4.0"), std::string("Watch4,1")));
    // Start and end are the same instant, so a reading falls at one point in time and not across
    // an interval.
    auto watchReading = [&](double bpm, const char* when) {
        auto sample = quantity(hr, bpm, "count/min", when, when);
        sample->_setSourceRevision(session->sourceRevision());
        return sample;
    };
    save({session,
          category(health::PVCategoryTypeIdentifierStationaryDiscordanceEvent, 0,
                   "2024-03-20T09:35:00Z", "2024-03-20T09:45:00Z"),
          watchReading(58, "2024-03-20T09:12:00Z"), watchReading(64, "2024-03-20T09:18:00Z"),
          watchReading(130, "2024-03-20T09:40:00Z")});
    struct Row {
        const char* name;
        int64_t context;
        // Lowest and highest value over the block's points; empty means that no points are
        // expected.
        std::optional<std::pair<double, double>> range;
    };
    // 09:12 and 09:18 fall in the session, giving 58 to 64. Only 09:40 falls in the discordance
    // event, so its low and high are both 130. With no workout saved, the last row stays empty.
    const Row rows[] = {
        {"breathing", 1, std::pair(58.0, 64.0)},
        {"stationary discordance", 5, std::pair(130.0, 130.0)},
        {"workouts", 2, std::nullopt},
    };
    auto c = chart();
    // Scope 3 is the day, so the block covers the three readings. The overlay call below passes
    // the same scope, since a path for another scope would not match its cache.
    const auto path = PVGraphSeriesDataBlockPathContainingDate(at("2024-03-20T09:15:00Z"), 3);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        c->overlayHeartRateContext(row.context, 3, std::nullopt, std::nullopt, kRed);
        auto cache = overlayCache(*c);
        ASSERT_TRUE(cache);
        // This first request only gets the block loading and its result is dropped. The block is
        // read after the wait has seen it arrive.
        cache->cachedBlockForPath(path);
        ASSERT_TRUE(runUntil([&] { return cache->hasCachedBlockForPath(path); }));
        const auto block = cache->cachedBlockForPath(path);
        ASSERT_TRUE(block);
        // Starts empty and widens point by point: the first point sets the pair and later ones can
        // only lower the low or raise the high. A block without points leaves it empty, as the
        // workouts row expects.
        std::optional<std::pair<double, double>> range;
        for (const auto& point : block->chartPoints()) {
            const double low = *point->minYValue(), high = *point->maxYValue();
            range = range ? std::pair(std::min(range->first, low), std::max(range->second, high))
                          : std::pair(low, high);
        }
        EXPECT_EQ(range, row.range);
    }
}

TEST_F(HeartRateChartTest, TheChartIsShorterOnSmallPhonesAndTheContainerAddsTheStrip) {
    // The main screen is shared by the whole process, so it is kept here and restored after the
    // loop; otherwise later tests would measure against the last phone.
    const auto previous = ui::Screen::main();
    struct Row {
        const char* device;
        double height;
    };
    for (const Row& row : {Row{"320x568", 280}, Row{"375x667", 390}, Row{"390x844", 420}}) {
        SCOPED_TRACE(row.device);
        // Replaced before the chart is built, so the chart and its container both work from this
        // phone's size.
        ui::Screen::setMain(std::make_shared<ui::Screen>(*ui::Screen::deviceNamed(row.device)));
        auto c = base::make<Chart>(profile_, std::nullopt);
        EXPECT_EQ(c->minimumHeightForChart(), row.height);
        auto container = base::make<VLContextChartViewController>(c);
        EXPECT_EQ(container->preferredHeight(),
                  row.height + PVDisplayTypeContextView::preferredHeight());
    }
    ui::Screen::setMain(previous);

    // The chart above the strip, both the container's width.
    auto c = base::make<Chart>(profile_, std::nullopt);
    auto container = base::make<VLContextChartViewController>(c);
    // The frame is exactly the preferred height, so nothing is left over: the chart fills 0 to 420
    // and the strip starts at 420. The 420 rests on the restored main screen.
    container->view()->setFrame({0, 0, 390, container->preferredHeight()});
    container->view()->layoutIfNeeded();
    EXPECT_EQ(c->parentViewController(), container);
    EXPECT_EQ(c->view()->frame(), (gfx::Rect{0, 0, 390, 420}));
    EXPECT_EQ(container->contextView()->frame(),
              (gfx::Rect{0, 420, 390, PVDisplayTypeContextView::preferredHeight()}));
}

}  // namespace
