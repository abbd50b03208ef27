/*
 * Builds the gallery's screen and answers its graph's questions. A change in either picker calls
 * rebuild, which swaps in a new graph view, has makeStacks build the series of the chosen page and
 * scope, sets the axis range and reloads. The graph then pulls the series back through the two
 * delegate methods, which read only stacks_, so stacks_ has to be filled before the delegate is
 * set. Date pages show points up to the current time; the last page puts 45 minutes of plain
 * numbers in their place.
 */
#include "GraphDemoViewController.h"

#include <cmath>

#include "GraphDemoData.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "healthui/PVBarSeries.h"
#include "healthui/PVBasicChartPoint.h"
#include "healthui/PVBloodPressureSeries.h"
#include "healthui/PVChartColors.h"
#include "healthui/PVDailySleepSeries.h"
#include "healthui/PVDecimalNumberFormatter.h"
#include "healthui/PVGraphZoomLevelConfiguration.h"
#include "healthui/PVHeartRateDistributionSeries.h"
#include "healthui/PVHorizontalSingleLineSeries.h"
#include "healthui/PVHorizontalTimePeriodSeries.h"
#include "healthui/PVLineSeries.h"
#include "healthui/PVMinMaxSeries.h"
#include "healthui/PVSolidFillStyle.h"
#include "healthui/PVStackedBarSeries.h"
#include "healthui/PVUIFonts.h"
#include "healthui/PVUIUtilities.h"

using namespace healthui;

namespace graphdemo {

namespace {

// Indexed by the segment of scopes_: D is 3, W 2, M 1 and Y 0, so a larger zoom shows a shorter
// span. A new scope needs an entry here, a title in viewDidLoad and a wider clamp in rebuild.
constexpr int64_t kZooms[] = {3, 2, 1, 0};
constexpr double kHour = 3600;
constexpr double kDay = 86400;

const gfx::Color kRed = gfx::Color::fromHex(0xFF3B30);
const gfx::Color kOrange = gfx::Color::fromHex(0xFF9500);
const gfx::Color kTeal = gfx::Color::fromHex(0x30B0C7);
const gfx::Color kPink = gfx::Color::fromHex(0xFF2D55);

// The bucket of a point at a zoom: hours by day, days by week and month, weeks by year.
double bucketFor(int64_t zoom) {
    // Weeks and months (2 and 1) share the default. At one point a bucket, two years come to about
    // 17,520 hourly, 730 daily or 104 weekly points, so the bucket also decides how much each
    // rebuild generates.
    switch (zoom) {
        case 3:
            return kHour;
        case 0:
            return 7 * kDay;
        default:
            return kDay;
    }
}

// Gives a series its demo points and a numeric axis of its own, then hands the same object back.
// The template keeps the concrete type, so that callers can go on to set styles only that kind of
// series has. A caller may replace the data source afterwards and keep the axis, as the workout
// page does.
template <class Series>
std::shared_ptr<Series> withData(std::shared_ptr<Series> series, DemoData data, double bucket) {
    const double end = base::Date::now().timeIntervalSinceReferenceDate();
    series->setDataSource(std::make_shared<ListDataSource>(demoPoints(data, end, bucket)));
    auto axis = std::make_shared<PVNumericAxis>();
    PVAxisStyle style;
    style.labelStyle = PVAxisLabelStyle::labelStyleWithColor(PVDefaultChartYAxisColor(),
                                                             pv_chartAxisLabelFont(), 2, 2);
    style.showGridLines = true;
    style.gridLineStyle =
        PVStrokeStyle::strokeStyleWithColor(gfx::Color::gray().withAlpha(0.5), 0.5);
    axis->setPreferredStyle(style);
    series->setYAxis(axis);
    return series;
}

PVStrokeStyle roundStroke(gfx::Color color, double width) {
    PVStrokeStyle style = PVStrokeStyle::strokeStyleWithColor(color, width);
    style.setLineCap(1);
    return style;
}

// Cuts a gap instead of drawing a line: destination-in keeps what is already painted in proportion
// to the stroke's alpha, and that is 0, so the pixels under the 3-wide stroke are erased. With
// normal blending the same transparent stroke would leave no mark.
PVStrokeStyle clearSeparator() {
    PVStrokeStyle style = PVStrokeStyle::strokeStyleWithColor(gfx::Color(1, 1, 1, 0), 3);
    style.setBlendMode(PVStrokeStyle::kBlendModeDestinationIn);
    return style;
}

}  // namespace

void GraphDemoViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::systemBackground());
    scopes_ = base::make<ui::SegmentedControl>(std::vector<std::string>{"D", "W", "M", "Y"});
    scopes_->setSelectedSegmentIndex(1);
    pages_ = base::make<ui::SegmentedControl>(
        std::vector<std::string>{"Lines", "Bars", "Periods", "Numbers"});
    pages_->setSelectedSegmentIndex(0);
    // The controls belong to this controller and keep the handler, so a strong pointer in it would
    // be a cycle that keeps all of them alive.
    std::weak_ptr<GraphDemoViewController> weak = base::sharedFrom(this);
    const auto changed = [weak](ui::Control&) {
        if (auto self = weak.lock())
            self->rebuild();
    };
    scopes_->addTarget(changed, ui::ControlEventValueChanged);
    pages_->addTarget(changed, ui::ControlEventValueChanged);
    view()->addSubview(scopes_);
    view()->addSubview(pages_);
    // Comes last because rebuild reads the selection of both pickers.
    rebuild();
}

void GraphDemoViewController::viewDidLayoutSubviews() {
    const gfx::Rect bounds = view()->bounds();
    // The pickers take 32 points each with 8 between them, and the graph starts 12 below. In a
    // view 844 high with insets of 47 and 34, top is 55, the graph starts at 139 and is 671 high,
    // ending at 810, right above the bottom inset.
    const double top = view()->safeAreaInsets().top + 8;
    const double bottom = view()->safeAreaInsets().bottom;
    scopes_->setFrame({16, top, bounds.width() - 32, 32});
    pages_->setFrame({16, top + 40, bounds.width() - 32, 32});
    // Null until the first rebuild; from then on rebuild calls this method itself to place each
    // new graph.
    if (graph_)
        graph_->setFrame({0, top + 84, bounds.width(), bounds.height() - top - 84 - bottom});
}

// The outer list holds the stacks and each inner list the series that share one. Every call makes
// new series and new data, so nothing set on an earlier page or scope carries over.
std::vector<std::vector<PVGraphSeriesPtr>> GraphDemoViewController::makeStacks(int64_t zoom) const {
    const double bucket = bucketFor(zoom);
    const gfx::Color key = PVHealthKeyColor();
    switch (pages_->selectedSegmentIndex()) {
        case 3: {
            // A 45-minute workout: heart rate a minute, and the minutes' effort.
            std::vector<PVChartPointPtr> beats;
            std::vector<PVChartPointPtr> effort;
            for (int minute = 0; minute < 45; ++minute) {
                // A beat sits at the middle of its minute, while an effort bar runs from m + 0.1
                // to m + 0.9 and leaves a gap of 0.2 to the next. The slow sine is half a wave, as
                // 44 / 14 is about pi: effort starts at 4 (2, plus 2 on every fifth minute), is 8
                // at minute 22 and ends near 2, so no bar drops below zero.
                const double m = minute;
                beats.push_back(std::make_shared<PVBasicChartPoint>(
                    m + 0.5, m + 0.5, 95 + 55 * std::sin(m / 14.0) + 6 * std::sin(m * 1.7)));
                effort.push_back(std::make_shared<PVBasicChartPoint>(
                    m + 0.1, m + 0.9, 2 + 6 * std::sin(m / 14.0) + (minute % 5 == 0 ? 2 : 0)));
            }
            // withData serves for its axis here. The dated points it also sets are replaced on the
            // next line, since this page's x values are minutes, and so the bucket has no effect
            // on what is shown.
            auto line = withData(std::make_shared<PVLineSeries>(), DemoData::Wave, bucket);
            line->setDataSource(std::make_shared<ListDataSource>(beats));
            PVLineSeriesPresentationStyle stroke;
            stroke.strokeStyle = PVStrokeStyle::strokeStyleWithColor(kPink, 2);
            line->setUnhighlightedPresentationStyles({stroke});
            line->setTitleLegendEntries({PVLegendEntry::legendEntryWithTitle("Heart Rate", kPink)});
            auto bars = withData(std::make_shared<PVBarSeries>(), DemoData::Counts, bucket);
            bars->setDataSource(std::make_shared<ListDataSource>(effort));
            bars->setUnselectedFillStyle(std::make_shared<PVSolidFillStyle>(kOrange));
            bars->setUnselectedStrokeStyle(clearSeparator());
            bars->setCornerRadii({1.5, 1.5});
            bars->setTitleLegendEntries({PVLegendEntry::legendEntryWithTitle("Effort", kOrange)});
            return {{line}, {bars}};
        }
        case 1: {
            // Stays at one bar a day on the year scope, where bucket would be a week; the other
            // two stacks do follow bucket.
            auto bars = withData(std::make_shared<PVBarSeries>(), DemoData::Counts,
                                 zoom == 3 ? kHour : kDay);
            bars->setUnselectedFillStyle(std::make_shared<PVSolidFillStyle>(kOrange));
            bars->setUnselectedStrokeStyle(clearSeparator());
            bars->setCornerRadii({1.5, 1.5});
            bars->setTitleLegendEntries({PVLegendEntry::legendEntryWithTitle("Steps", kOrange)});
            auto doses = withData(std::make_shared<PVStackedBarSeries>(), DemoData::Doses, bucket);
            // The fills are in the order of the legend entries below; change both together or the
            // titles name the wrong colour.
            doses->setUnselectedFillStyles({std::make_shared<PVSolidFillStyle>(kRed),
                                            std::make_shared<PVSolidFillStyle>(key)});
            doses->setUnselectedStrokeStyle(clearSeparator());
            doses->setTitleLegendEntries({PVLegendEntry::legendEntryWithTitle("Basal", kRed),
                                          PVLegendEntry::legendEntryWithTitle("Bolus", key)});
            auto pressure =
                withData(std::make_shared<PVBloodPressureSeries>(), DemoData::Pressure, bucket);
            // The legend arrows are drawn from the same style as the chart's marks, so a change of
            // size or colour here reaches both.
            const double px = PVUIOnePixel();
            PVBloodPressureSeriesPresentationStyle style{
                kRed, kRed.withAlpha(0.3), {7 + px, 4 + px}, 2};
            pressure->setUnselectedStyle(style);
            pressure->setTitleLegendEntries({PVLegendEntry::legendEntryWithTitle(
                                                 "Systolic", PVBloodPressureDownArrowImage(style)),
                                             PVLegendEntry::legendEntryWithTitle(
                                                 "Diastolic", PVBloodPressureUpArrowImage(style))});
            return {{bars}, {doses}, {pressure}};
        }
        case 2: {
            // Hours for day, week and month, and days for the year: finer than bucketFor on every
            // scope but the day.
            auto heart = withData(std::make_shared<PVHeartRateDistributionSeries>(),
                                  DemoData::Ranges, zoom == 0 ? kDay : kHour);
            heart->setInactiveStrokeStyle(roundStroke(pv_chartLightGrayGraphColor(), 6.5));
            heart->setUnselectedStrokeStyle(roundStroke(kPink, 6.5));
            heart->setMinMaxValueStyle(PVAxisLabelStyle::labelStyleWithColor(
                kPink, pv_roundedSystemFontWithSize(18, gfx::FontWeight::Semibold), 1, 2,
                pv_heartRateNumberFormatter()));
            heart->setPrimarySeriesForAutoscale(true);
            heart->setTitleLegendEntries(
                {PVLegendEntry::legendEntryWithTitle("Heart Rate", kPink)});
            auto sleep = withData(std::make_shared<PVDailySleepSeries>(), DemoData::Sleep, kDay);
            sleep->setUnselectedStrokeStyle(roundStroke(kTeal.withAlpha(0.8), 8));
            sleep->setTitleLegendEntries(
                {PVLegendEntry::legendEntryWithTitle("In Bed", gfx::Color(1.0, 0.721, 0.877)),
                 PVLegendEntry::legendEntryWithTitle("Asleep", gfx::Color(0.569, 0.249, 1.0))});
            // rows and single are returned in one inner list and so share a stack. Their top
            // insets, 0.2 and 0.8, set them at different heights there; changing one alone can
            // make them collide.
            auto rows = withData(std::make_shared<PVHorizontalTimePeriodSeries>(),
                                 DemoData::Categories, zoom == 3 ? 2 * kHour : kDay);
            rows->setFillColor(kTeal);
            rows->setEnumerationValueOrdering({0, 1, 2});
            rows->setTopInsetPercentage(0.2);
            rows->setLineSpacingPercentage(0.2);
            auto single = withData(std::make_shared<PVHorizontalSingleLineSeries>(),
                                   DemoData::Periods, zoom == 3 ? 2 * kHour : kDay);
            single->setBaseColor(kOrange);
            single->setShouldConnectPoints(true);
            single->setTopInsetPercentage(0.8);
            return {{heart}, {sleep}, {rows, single}};
        }
        // Also catches any index without a page of its own, so a graph is built whatever the
        // picker reports.
        default: {
            auto line = withData(std::make_shared<PVLineSeries>(), DemoData::Wave, bucket);
            PVLineSeriesPresentationStyle stroke;
            stroke.strokeStyle = PVStrokeStyle::strokeStyleWithColor(kRed, 2);
            // The newest value stands on the axis; the line runs on to now.
            stroke.axisAnnotationStyle = PVAxisLabelStyle::labelStyleWithColor(
                kRed, pv_roundedSystemFontWithSize(18, gfx::FontWeight::Semibold), 0, 2,
                std::make_shared<PVDecimalNumberFormatter>(0));
            line->setUnhighlightedPresentationStyles({stroke});
            line->setExtendLastValue(true);
            line->setTitleLegendEntries({PVLegendEntry::legendEntryWithTitle("Line", kRed)});
            // The same wave with a third of the points, such as one every three days on the week
            // scope. This style sets only a marker, the line's style above only a stroke and the
            // axis value.
            auto scatter = withData(std::make_shared<PVLineSeries>(), DemoData::Wave, bucket * 3);
            PVLineSeriesPresentationStyle dots;
            dots.pointMarker = PVChartSeriesPointMarker::chartPointWithColor(kOrange, 4, 1);
            scatter->setUnhighlightedPresentationStyles({dots});
            scatter->setTitleLegendEntries(
                {PVLegendEntry::legendEntryWithTitle("Points", kOrange)});
            auto range = withData(std::make_shared<PVMinMaxSeries>(), DemoData::Ranges, bucket);
            range->setUnselectedStrokeStyle(
                PVStrokeStyle::strokeStyleWithColor(kRed.withAlpha(0.3), 8));
            range->setUnselectedPointMarker(
                PVChartSeriesPointMarker::chartPointWithColor(kRed, 4, 1));
            range->setTitleLegendEntries({PVLegendEntry::legendEntryWithTitle("Range", kRed)});
            return {{line}, {scatter}, {range}};
        }
    }
}

void GraphDemoViewController::rebuild() {
    // The clamp keeps the index inside kZooms even when no segment is selected: -1 would become 0,
    // the day scope.
    const int64_t zoom = kZooms[std::clamp(scopes_->selectedSegmentIndex(), 0, 3)];
    if (graph_)
        graph_->removeFromSuperview();
    if (pages_->selectedSegmentIndex() == 3) {
        // Numbers along the bottom: the scopes do not apply.
        scalar_ = base::make<PVScalarGraphViewController>(200);
        graph_ = scalar_->graphView();
        view()->addSubview(graph_);
        // The zoom is passed only because makeStacks needs one.
        stacks_ = makeStacks(zoom);
        scalar_->setGraphViewDelegateProxy(base::sharedFrom<PVGraphViewDelegate>(this));
        viewDidLayoutSubviews();
        // Matches the 45 minutes made in makeStacks, whose last bar ends at 44.9.
        scalar_->setXAxisRange(0, 45);
        graph_->layoutIfNeeded();
        graph_->reloadSeries();
        graph_->forceYAxisAutoScaleAnimated(false);
        return;
    }
    // graph_ still holds the graph after this, so a graph from the numbers page can be read below.
    scalar_.reset();
    // Read before graph_ is replaced: the new graph is given the zoom and axis space of the one it
    // follows. The first time there is none, so it gets its own zoom and no space.
    const std::optional<double> previousSpace =
        graph_ ? std::optional<double>(graph_->xAxisSpace()) : std::nullopt;
    graph_ =
        base::make<PVDateGraphView>(zoom, graph_ ? graph_->xAxisDateZoom() : zoom, previousSpace);
    view()->addSubview(graph_);
    // Before setDelegate, so that the graph cannot ask for stacks of the page or scope just left.
    stacks_ = makeStacks(zoom);
    graph_->setDelegate(base::sharedFrom<PVGraphViewDelegate>(this));
    const base::Date now = base::Date::now();
    // The same two years the demo points cover. The axis range is derived from it, and the visible
    // range from the axis, so the three have to be worked out in this order.
    const PVDateRange data{now.addingTimeInterval(-2 * 365 * kDay), now};
    const auto& calendar = graph_->calendar();
    const PVDateRange axis = PVGraphZoomLevelConfiguration::chartDataRangeForTimeScope(
        zoom, data, calendar.firstWeekday(), calendar, 0);
    const PVDateRange visible = PVGraphZoomLevelConfiguration::chartVisibleRangeForTimeScope(
        zoom, now, PVGraphZoomLevelConfiguration::kAlignmentCalendarPeriod, axis, calendar,
        calendar.firstWeekday(), 1);
    // Gives the graph its frame first, so that ranges, layout and series are applied at its real
    // size. Scaling the y axis comes after reloadSeries, when the series are in place.
    viewDidLayoutSubviews();
    graph_->setEffectiveAxisRange(axis, visible, visible);
    graph_->layoutIfNeeded();
    graph_->reloadSeries();
    graph_->forceYAxisAutoScaleAnimated(false);
}

int64_t GraphDemoViewController::stackCountForGraphView(PVDateGraphView&) {
    return static_cast<int64_t>(stacks_.size());
}

// The zoom is ignored because stacks_ was already built for the current one. The index is not
// checked: it has to be below stackCountForGraphView's answer. Repeated calls return the same
// series objects until the next rebuild.
std::vector<PVGraphSeriesPtr> GraphDemoViewController::graphViewGraphSeriesForZoom(PVDateGraphView&,
                                                                                   int64_t,
                                                                                   int64_t stack) {
    return stacks_[static_cast<size_t>(stack)];
}

}  // namespace graphdemo
