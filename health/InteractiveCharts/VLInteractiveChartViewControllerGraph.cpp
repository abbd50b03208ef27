// The graph side of the interactive chart: replacing the graph view
// controller on a scope change, its three date ranges, the y auto-scale,
// the reactions to the graph's reports, the date navigator and the
// reactions to stored date ranges and unit changes.

#include <set>

#include "InteractiveCharts/VLInteractiveChartViewController.h"
#include "InteractiveCharts/VLInteractiveChartsMonthViewController.h"
#include "InteractiveCharts/VLTimeScopeControl.h"
#include "VLProfile.h"
#include "VLSelectedTimeScopeController.h"
#include "ViewControllers/InteractiveCharts/VLGraphSeriesGenerator.h"
#include "base/Clock.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "healthui/PVDateMidpoint.h"
#include "healthui/PVGraphZoomLevelConfiguration.h"
#include "healthui/PVNavigationController.h"

using namespace healthui;

namespace {

// Length of the fade and horizontal scaling between the old and the new graph.
constexpr double kTransitionDuration = 0.25;
// Shortest gap, on the uptime clock, between two context 1 range reports that refresh the
// navigator and the current value.
constexpr double kThrottleInterval = 0.2;
constexpr int64_t kAlignment = PVGraphZoomLevelConfiguration::kAlignmentCalendarPeriod;

// Range ends are optional, so this check comes before code that dereferences both of them. A range
// with one open end counts as incomplete.
bool isComplete(const PVDateRange& range) {
    return range.startDate() && range.endDate();
}

// An incomplete range has no middle, and the empty result leaves the caller without an anchor
// instead of inventing one.
std::optional<base::Date> midDate(const PVDateRange& range) {
    if (!isComplete(range))
        return std::nullopt;
    return PVDateMidpoint(*range.startDate(), *range.endDate());
}

}  // namespace

// Graph replacement.

void VLInteractiveChartViewController::replacePrimaryGraphViewControllerWithTimeScope(
    int64_t timeScope,
    std::optional<base::Date> anchorDate,
    bool animated) {
    // The cast gives null when there is no graph yet or the current one is not a date graph. The
    // previous zoom is then 0, and the steps that read or remove the old graph are skipped.
    auto old = std::dynamic_pointer_cast<PVDateGraphViewController>(primaryGraphViewController_);
    const int64_t previousZoom = old ? old->dateZoom() : 0;
    // A tenth either way, the tenth in single precision as the zoom this mirrors has it.
    const double step = static_cast<double>(0.1f);
    const double larger = 1 + step;
    const double smaller = 1 - step;
    // A rising zoom value counts as zooming in. Going from 2 to 5, the old graph leaves by
    // widening to about 1.1 while the new one enters from about 0.9 and grows to 1. Going from 5
    // to 2 swaps the two factors.
    const bool zoomingIn = previousZoom < timeScope;
    const gfx::AffineTransform leaving =
        gfx::AffineTransform::scale(zoomingIn ? larger : smaller, 1);
    const gfx::AffineTransform entering =
        gfx::AffineTransform::scale(zoomingIn ? smaller : larger, 1);

    // Picks the date to keep in view, and must run while the old graph is still the current one,
    // because its visible range is read here. A fixed range wins, then the start of the selected
    // point, then the caller's date if the old graph shows the present, and last the middle of
    // what the old graph shows.
    std::optional<base::Date> anchor;
    if (fixedRange_)
        anchor = midDate(*fixedRange_);
    else if (previouslySelectedPointContext_ &&
             previouslySelectedPointContext_->selectedPointValueRange.startDate())
        anchor = previouslySelectedPointContext_->selectedPointValueRange.startDate();
    else if (visibleRangeIsNowForTimeScope(previousZoom))
        anchor = anchorDate;
    else if (old)
        anchor = midDate(old->graphView()->effectiveVisibleRangeCadence());

    gfx::Rect frame;
    std::optional<double> previousSpace;
    // The old graph gives up its series but stays on screen to fade out. Its frame and x axis
    // space are handed on so that the new graph starts with the same geometry.
    if (old) {
        old->graphView()->removeSeries();
        frame = old->view()->frame();
        previousSpace = old->graphView()->xAxisSpace();
    }

    auto graph = base::make<PVDateGraphViewController>(timeScope, previousZoom, previousSpace);
    // Stored before the ranges are set below, because that step reaches the new graph through
    // graphView() and not through the local variable.
    primaryGraphViewController_ = graph;
    primaryGraphViewControllerDidInitialize(graph);
    graph->setGraphViewDelegateProxy(base::sharedFrom<PVGraphViewDelegate>(this));
    const auto graphView = graph->view();
    graphView->setFrame(frame);
    // The tap recognizer outlives a single graph, so its dependency on the multi-touch recognizer
    // has to be set up again for each new one. Otherwise a tap would wait only for the recognizer
    // of a graph that is gone.
    if (deselectionTapRecognizer_)
        if (auto multiTouch = graph->graphView()->multiTouchGestureRecognizer())
            deselectionTapRecognizer_->requireGestureRecognizerToFail(multiTouch);
    addChildViewController(graph);
    graphWrapper_->addSubview(graphView);
    graph->didMoveToParentViewController(shared_from_this());

    // Start state of the transition: invisible and scaled. The transition block brings it to full
    // alpha and the identity transform.
    graphView->setAlpha(0);
    graphView->setTransform(entering);
    const gfx::Color background =
        view()->backgroundColor().value_or(gfx::Color::systemBackground());
    graphView->setBackgroundColor(background);

    // Passing true makes the new graph take the computed ranges outright, since it has no scroll
    // position of its own worth keeping.
    setGraphViewAxisAndVisibleDateRangeForTimeScope(timeScope, anchor, true);

    graph->graphView()->setTopMarginColor(background);
    // Layout is settled before the animation starts, so that the transition changes just alpha and
    // transform.
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
    // The navigator names the new period at once, not at the first scroll.
    handleVisibleRangeChange();

    const std::shared_ptr<ui::View> oldView = old ? old->view() : nullptr;
    // The views are captured by value as shared pointers, which keeps them alive while the
    // animation runs. Without an old date graph, the block only brings in the new one.
    const auto transition = [graphView, oldView, leaving] {
        graphView->setAlpha(1);
        graphView->setTransform(gfx::AffineTransform::identity());
        if (oldView) {
            oldView->setAlpha(0);
            oldView->setTransform(leaving);
        }
    };
    // The old controller stays a child until the fade ends, because its view is still visible
    // during it. It is removed even when the animation was interrupted, while the y axis is
    // rescaled only after one that finished.
    auto finish = base::weakBlock(this, [old](const auto& self, bool finished) {
        if (old) {
            old->willMoveToParentViewController(nullptr);
            old->view()->removeFromSuperview();
            old->removeFromParentViewController();
        }
        if (finished)
            self->automaticAutoScale();
    });
    if (animated) {
        ui::View::animate(kTransitionDuration, transition, finish);
    } else {
        // Without animation the end state is applied directly, and finish gets true so that the
        // old graph is removed and the y axis rescaled before this method returns.
        transition();
        finish(true);
    }
}

// Unlike the date version, this sets no date ranges and runs no transition. The chart still
// becomes the graph's delegate.
void VLInteractiveChartViewController::replacePrimaryGraphViewControllerWithScalarController() {
    auto scalar = base::make<PVScalarGraphViewController>(10);
    primaryGraphViewController_ = scalar;
    scalar->setGraphViewDelegateProxy(base::sharedFrom<PVGraphViewDelegate>(this));
    graphWrapper_->addSubview(scalar->view());
    addChildViewController(scalar);
}

// The choice is first stored in the profile's scope controller, then compared with the zoom on
// screen, so selecting the current scope again does not rebuild the graph. No date is passed:
// unless the old graph shows the present, the replacement works out an anchor from a fixed range,
// the selection or the visible range.
void VLInteractiveChartViewController::radioButtonsDidUpdate() {
    const int64_t scope = radioButtons_->selectedTimeScope();
    if (const auto& selected = profile_->selectedTimeScopeController())
        selected->setSelectedTimeScope(scope);
    if (scope != dateZoom())
        replacePrimaryGraphViewControllerWithTimeScope(scope, std::nullopt, true);
}

// Ranges.

PVDateRange VLInteractiveChartViewController::graphViewAxisAndVisibleDateRangeForTimeScope(
    int64_t timeScope,
    const PVDateRange& fixedRange) const {
    const auto configuration = PVGraphZoomLevelConfiguration::configurationForZoomLevel(timeScope);
    const auto middle = midDate(fixedRange);
    // An unknown zoom level or an open fixed range gives an empty range, which makes the range
    // setter below return without moving the graph.
    if (!configuration || !middle)
        return {};
    // The window has the zoom level's canonical size and is centred on the fixed range, whose own
    // length does not matter. With a canonical size of 100 and a fixed range from 20 to 60, the
    // middle is 40 and the result runs from -10 to 90.
    const double half = configuration->canonicalSize() / 2;
    return {middle->addingTimeInterval(-half), middle->addingTimeInterval(half)};
}

// Shared edges count as fitting: 0 to 10 fits inside 0 to 10, but 0 to 11 does not. An incomplete
// range on either side never fits.
bool VLInteractiveChartViewController::valueRangeFitsInsideValueRange(const PVDateRange& inner,
                                                                      const PVDateRange& outer) {
    if (!isComplete(inner) || !isComplete(outer))
        return false;
    return !(*outer.minValue() > *inner.minValue()) && !(*inner.maxValue() > *outer.maxValue());
}

// Works out the axis, the cadence range and the active range, then either applies them outright or
// changes just the axis around what the user is looking at. The cadence and active ranges come
// from the same calculation and differ in its last argument, 0 or 1.
void VLInteractiveChartViewController::setGraphViewAxisAndVisibleDateRangeForTimeScope(
    int64_t timeScope,
    std::optional<base::Date> anchorDate,
    bool moveToAnchorDate) {
    auto* graph = graphView();
    if (!graph)
        return;
    PVDateRange axis;
    PVDateRange cadence;
    PVDateRange active;
    if (fixedRange_) {
        // With a fixed range the three ranges are identical, which leaves no room to scroll, and
        // the anchor date is ignored.
        axis = cadence = active =
            graphViewAxisAndVisibleDateRangeForTimeScope(timeScope, *fixedRange_);
        graph->setContentWidthFromTimeScope(false);
    } else {
        const base::Calendar& calendar = graph->calendar();
        const int firstWeekday = calendar.firstWeekday();
        axis = PVGraphZoomLevelConfiguration::chartDataRangeForTimeScope(
            timeScope, defaultAxisRange(), firstWeekday, calendar, 0);
        cadence = visibleRangeForTimeScope(
            timeScope, PVGraphZoomLevelConfiguration::chartVisibleRangeForTimeScope(
                           timeScope, anchorDate, kAlignment, axis, calendar, firstWeekday, 0));
        active = visibleRangeForTimeScope(
            timeScope, PVGraphZoomLevelConfiguration::chartVisibleRangeForTimeScope(
                           timeScope, anchorDate, kAlignment, axis, calendar, firstWeekday, 1));
        graph->setContentWidthFromTimeScope(true);
    }
    // One open end in any of the three abandons the update, so the graph keeps the ranges it had
    // and never gets a partial set.
    if (!isComplete(axis) || !isComplete(cadence) || !isComplete(active))
        return;
    if (moveToAnchorDate) {
        graph->setEffectiveAxisRange(axis, cadence, active);
        return;
    }
    // An unchanged axis needs no work, and returning here leaves the user's scroll position alone.
    if (graph->effectiveAxisRange() == axis)
        return;
    // When the visible cadence range still fits the new axis, it is kept so that new data does not
    // make the chart jump. With 40 to 50 visible, an axis growing from 0 to 60 to 0 to 80 keeps
    // the view, whereas an axis of 45 to 80 falls back to the computed ranges.
    const PVDateRange currentCadence = graph->effectiveVisibleRangeCadence();
    const PVDateRange currentActive = graph->effectiveVisibleRangeActive();
    if (isComplete(currentCadence) && isComplete(currentActive) &&
        valueRangeFitsInsideValueRange(currentCadence, axis))
        graph->setEffectiveAxisRange(axis, currentCadence, currentActive);
    else
        graph->setEffectiveAxisRange(axis, cadence, active);
}

// Compares the visible cadence range with the one computed for the present moment, and the two
// must be equal, not merely overlap. No graph or an incomplete range counts as now, which makes a
// replacement use the caller's date.
bool VLInteractiveChartViewController::visibleRangeIsNowForTimeScope(int64_t timeScope) const {
    auto* graph = graphView();
    if (!graph || !isComplete(graph->effectiveVisibleRangeCadence()))
        return true;
    const base::Calendar& calendar = graph->calendar();
    const PVDateRange now = PVGraphZoomLevelConfiguration::chartVisibleRangeForTimeScope(
        timeScope, base::Date::now(), kAlignment, graph->effectiveAxisRange(), calendar,
        calendar.firstWeekday(), 0);
    return now == graph->effectiveVisibleRangeCadence();
}

// Starts from now to now, so a chart without display types still gets a complete range. A type's
// own default range takes precedence over its recorded dates. With now at 40 and types covering 10
// to 30 and 5 to 20, the result is 5 to 40.
PVDateRange VLInteractiveChartViewController::defaultAxisRange() const {
    const base::Date now = base::Date::now();
    PVDateRange range{now, now};
    const auto& dates = profile_->sampleTypeDateRangeController();
    for (const auto& type : allDisplayTypes()) {
        if (type->defaultDataRange())
            range = range.unionRange(*type->defaultDataRange());
        else if (dates && type->sampleType())
            range = range.unionRange(dates->dateRangeForSampleType(type->sampleType()));
    }
    return range;
}

// Finds the latest range end that is not after the present. Later ends are skipped, not cut back
// to now: with now at 50 and ends at 30, 45 and 70, the answer is 45. Without a usable end the
// result is empty.
std::optional<base::Date> VLInteractiveChartViewController::dateForMostRecentData() const {
    const base::Date now = base::Date::now();
    const auto& dates = profile_->sampleTypeDateRangeController();
    std::optional<base::Date> latest;
    for (const auto& type : allDisplayTypes()) {
        PVDateRange range;
        if (type->defaultDataRange())
            range = *type->defaultDataRange();
        else if (dates && type->sampleType())
            range = dates->dateRangeForSampleType(type->sampleType());
        const auto& end = range.endDate();
        if (end && !(*end > now) && (!latest || *end > *latest))
            latest = end;
    }
    return latest;
}

void VLInteractiveChartViewController::updateGraphViewAxisDateRange() {
    auto* graph = graphView();
    if (!graph ||
        !std::dynamic_pointer_cast<PVDateGraphViewController>(primaryGraphViewController_))
        return;
    const int64_t scope = dateZoom();
    const auto& start = graph->effectiveVisibleRangeActive().startDate();
    std::optional<base::Date> anchor;
    bool move = false;
    // An initial x value forces a move to it. Otherwise the graph moves only when the newest data
    // ends before the active range starts, which would leave the user looking at empty time. With
    // 40 to 50 visible, newest data at 30 causes a move, at 45 it does not.
    if (initialXValue_) {
        anchor = initialXValue_;
        move = true;
    } else {
        anchor = dateForMostRecentData();
        move = anchor && start && *anchor < *start;
    }
    setGraphViewAxisAndVisibleDateRangeForTimeScope(scope, anchor, move);
    // A longer axis may open the previous and next buttons.
    setDateSelectorToVisibleRange();
}

// The reported ranges are not read here, because the update fetches the stored ranges from the
// profile again for the display types.
void VLInteractiveChartViewController::sampleTypeDateRangeControllerDidUpdateDateRanges(
    VLSampleTypeDateRangeController&,
    const std::map<int64_t, PVDateRange>&) {
    updateGraphViewAxisDateRange();
}

// Does nothing while the graph is still decelerating. The report that user scrolling has finished
// calls this again, so the scale is adjusted once the graph has come to rest.
void VLInteractiveChartViewController::automaticAutoScale() {
    if (options_ & VLInteractiveChartOptionNoAutoScale)
        return;
    auto* graph = graphView();
    if (!graph || graph->isScrollViewDecelerating())
        return;
    graph->forceYAxisAutoScaleAnimated(true);
}

// The graph's reports.

int64_t VLInteractiveChartViewController::stackCountForGraphView(PVDateGraphView&) {
    return stackOffsetCount();
}

std::vector<PVGraphSeriesPtr> VLInteractiveChartViewController::graphViewGraphSeriesForZoom(
    PVDateGraphView&,
    int64_t zoom,
    int64_t stackOffset) {
    auto& manager = managerAt(stackOffset);
    // The level's own list: series an observer files here now are included.
    const std::vector<PVGraphSeriesPtr>* series = manager.allGraphSeriesForZoom(zoom);
    const auto types = manager.allDisplayTypesForZoom(zoom);
    // Observers get the types known at this level before they run, and may add series to the level
    // during the call.
    forEachObserver([&](VLInteractiveChartViewObserver& observer) {
        observer.configureDisplayTypes(types, zoom, stackOffset);
    });
    // Looked up again because observers may have changed the list, or created it where the first
    // lookup gave null. A level that still has none yields an empty vector.
    series = manager.allGraphSeriesForZoom(zoom);
    return series ? *series : std::vector<PVGraphSeriesPtr>{};
}

void VLInteractiveChartViewController::graphViewDidUpdateFromDateZoom(
    PVDateGraphView&,
    int64_t fromZoom,
    int64_t toZoom,
    const PVDateRange& newVisibleRange) {
    forEachObserver([&](VLInteractiveChartViewObserver& observer) {
        observer.didUpdateFromDateZoom(fromZoom, toZoom, newVisibleRange);
    });
}

void VLInteractiveChartViewController::notifyObserversDidUpdateVisibleValueRange(
    const PVDateRange& range,
    int64_t changeContext) {
    forEachObserver([&](VLInteractiveChartViewObserver& observer) {
        observer.didUpdateVisibleValueRange(range, changeContext);
    });
}

// Context 0 is ignored entirely. Observers get each other report, and the throttle below holds
// back just the chart's own navigator and current value.
void VLInteractiveChartViewController::graphViewDidUpdateVisibleValueRange(PVDateGraphView&,
                                                                           const PVDateRange& range,
                                                                           int64_t changeContext) {
    if (changeContext == 0)
        return;
    notifyObserversDidUpdateVisibleValueRange(range, changeContext);
    if (changeContext == 1) {
        // If reports arrive at 10.00, 10.10 and 10.25 after a quiet spell, the first and third
        // refresh the chart and the second is dropped. Dropped reports are not queued; the end of
        // scrolling brings the display up to date.
        const double now = base::Clock::current().uptime();
        if (now - lastDateValueRangeUpdate_ < kThrottleInterval)
            return;
        lastDateValueRangeUpdate_ = now;
    }
    handleVisibleRangeChange();
}

// This refresh is not throttled, so the date and value match the final position even if the last
// reports during the scroll were dropped. Observers see the end of a scroll as context 2.
void VLInteractiveChartViewController::graphViewDidFinishUserScrollingToValueRange(
    PVDateGraphView&,
    const PVDateRange& range) {
    notifyObserversDidUpdateVisibleValueRange(range, 2);
    handleVisibleRangeChange();
    automaticAutoScale();
}

void VLInteractiveChartViewController::graphViewDidUpdateSeries(PVDateGraphView& graphView,
                                                                const PVGraphSeriesPtr&,
                                                                bool newDataArrived) {
    if (!newDataArrived)
        return;
    automaticAutoScale();
    // Copied once, so that each observer receives the same range even if one of them moves the
    // graph.
    const PVDateRange active = graphView.effectiveVisibleRangeActive();
    forEachObserver([&](VLInteractiveChartViewObserver& observer) {
        observer.newDataArrivedWithValueRange(active);
    });
    handleVisibleRangeChange();
}

// Both halves check for the graph and their own views, so this can be called before those views
// exist.
void VLInteractiveChartViewController::handleVisibleRangeChange() {
    setDateSelectorToVisibleRange();
    updateCurrentValueViewWithVisibleRange();
}

void VLInteractiveChartViewController::setDateSelectorToVisibleRange() {
    auto* graph = graphView();
    if (!graph || !currentTimeView_)
        return;
    // The scope that words the date text comes from the fixed range itself if there is one, then
    // from the selected button, and last from the graph's zoom.
    const int64_t scope = fixedRange_
                              ? PVGraphZoomLevelConfiguration::timeScopeForDateRange(*fixedRange_)
                              : (radioButtons_ ? radioButtons_->selectedTimeScope() : dateZoom());
    currentTimeView_->setCurrentTimeString(
        stringForValueRange(graph->effectiveVisibleRangeActive(), scope));
    // The text above uses the active range, but the buttons compare the cadence range with the
    // axis. With an axis of 0 to 100 and a cadence range of 90 to 100, previous is enabled and
    // next is not. When the cadence range covers the whole axis, the controls are disabled.
    const PVDateRange& cadence = graph->effectiveVisibleRangeCadence();
    const PVDateRange& axis = graph->effectiveAxisRange();
    const bool next = cadence.endDate() && axis.endDate() && *cadence.endDate() < *axis.endDate();
    const bool previous =
        cadence.startDate() && axis.startDate() && *cadence.startDate() > *axis.startDate();
    if (next || previous) {
        currentTimeView_->setDisableControls(false);
        currentTimeView_->setCurrentTimeButtonEnabled(true);
        currentTimeView_->setNextTimeButtonEnabled(next);
        currentTimeView_->setPreviousTimeButtonEnabled(previous);
    } else {
        currentTimeView_->setDisableControls(true);
        currentTimeView_->setCurrentTimeButtonEnabled(false);
    }
}

void VLInteractiveChartViewController::updateCurrentValueViewWithVisibleRange() {
    auto* graph = graphView();
    if (!currentValueEnabled() || !graph || !currentValueView_ || !currentValueViewDataSource_)
        return;
    // The data source is refreshed first, because the choice below depends on what it now holds.
    // An empty result shows the no data status only if the stored dates confirm it; otherwise a
    // deferred reload is scheduled, as data may still be on its way.
    currentValueViewDataSource_->updateDataSourceWithGraphView(*graph, primaryDisplayType(),
                                                               dateZoom());
    if (!currentValueViewDataSource_->selectedRangeData().empty())
        currentValueView_->reloadData();
    else if (primaryDisplayTypeHasNoData())
        currentValueView_->showNoDataStatus();
    else
        currentValueView_->scheduleDeferredDataReload();
}

// While the date ranges are not known the answer is false, so the chart does not claim too early
// that there is no data. A missing primary type counts as no data, and a range with just one end
// counts as having some.
bool VLInteractiveChartViewController::primaryDisplayTypeHasNoData() const {
    const auto& dates = profile_->sampleTypeDateRangeController();
    if (!dates || !dates->dateRangesBySampleType())
        return false;
    auto type = primaryDisplayType();
    if (!type)
        return true;
    const PVDateRange range = dates->dateRangeForSampleType(type->sampleType());
    return !range.minValue() && !range.maxValue();
}

// Navigation.

void VLInteractiveChartViewController::moveSelectedDateInDirection(int64_t direction) {
    auto* graph = graphView();
    if (!graph)
        return;
    const PVDateRange& cadence = graph->effectiveVisibleRangeCadence();
    if (!isComplete(cadence))
        return;
    const double s = cadence.startDate()->timeIntervalSinceReferenceDate();
    const double e = cadence.endDate()->timeIntervalSinceReferenceDate();
    // Aims at the middle of the neighbouring window, not at its edge. For a window from 100 to
    // 200, direction 1 gives 100 + 100 + 50 = 250, the middle of 200 to 300, and direction -1
    // gives 50.
    const double anchor = s + static_cast<double>(direction) * (e - s) + (e - s) / 2;
    scrollToAnchorDate(base::Date(anchor), *graph);
}

// Shared last step of the navigator buttons, the y axis tap and the calendar. The date is turned
// into an active range for the current zoom and axis before the graph moves.
void VLInteractiveChartViewController::scrollToAnchorDate(base::Date date,
                                                          PVDateGraphView& graphView) {
    const base::Calendar& calendar = graphView.calendar();
    const int64_t zoom = graphView.xAxisDateZoom();
    const PVDateRange range =
        visibleRangeForTimeScope(zoom, PVGraphZoomLevelConfiguration::chartVisibleRangeForTimeScope(
                                           zoom, date, kAlignment, graphView.effectiveAxisRange(),
                                           calendar, calendar.firstWeekday(), 1));
    graphView.setEffectiveVisibleRangeActive(range, true);
    // Refreshed directly, because the graph's own reports are ignored for context 0 and may be
    // throttled for context 1.
    handleVisibleRangeChange();
}

void VLInteractiveChartViewController::graphViewDidTapYAxis(PVDateGraphView& graphView, int64_t) {
    scrollToAnchorDate(base::Date::now(), graphView);
}

void VLInteractiveChartViewController::currentTimeViewDidTapOnPreviousTimeButton(
    PVCurrentTimeView&) {
    moveSelectedDateInDirection(-1);
}

void VLInteractiveChartViewController::currentTimeViewDidTapOnNextTimeButton(PVCurrentTimeView&) {
    moveSelectedDateInDirection(1);
}

void VLInteractiveChartViewController::currentTimeViewDidTapOnCurrentTimeButton(
    PVCurrentTimeView&) {
    if (auto* graph = graphView())
        scrollToAnchorDate(base::Date::now(), *graph);
}

void VLInteractiveChartViewController::currentTimeViewDidTapOnDateSelector(PVCurrentTimeView&) {
    auto* graph = graphView();
    if (!graph || !graph->effectiveVisibleRangeCadence().minValue())
        return;
    // The calendar opens at the start of the cadence range, which the check above guarantees to
    // exist.
    auto picker = base::make<VLInteractiveChartsMonthViewController>(
        profile_, *graph->effectiveVisibleRangeCadence().minValue());
    picker->setSampleType(calendarQuerySampleType());
    picker->setSampleColor(calendarDaySamplePresentColor());
    picker->setDelegate(base::sharedFrom<VLTodayMonthViewControllerDelegate>(this));
    auto navigation = base::make<PVNavigationController>(picker);
    presentViewController(navigation, true);
}

void VLInteractiveChartViewController::monthViewControllerDidSelectDate(VLTodayMonthViewController&,
                                                                        base::Date date) {
    auto* graph = graphView();
    // Without a complete visible range the chosen date is dropped, but the calendar is dismissed
    // all the same.
    if (graph && isComplete(graph->effectiveVisibleRangeCadence()))
        scrollToAnchorDate(date, *graph);
    dismissViewControllerAnimated(true);
}

// Units.

void VLInteractiveChartViewController::unitPreferencesDidUpdate(
    const std::vector<health::PVObjectTypePtr>& types) {
    // Null types are skipped, and several types with the same code lead to one entry.
    std::set<int64_t> codes;
    for (const auto& type : types)
        if (type)
            codes.insert(type->code());
    // The scaling rules change first, then the cached data is dropped, so that the rescaling and
    // the labels that follow work with the new unit.
    generator().updateAxisScalingRulesForUnitPreferenceChangesOfTypes(
        codes, allGraphSeriesConfigurationManagers_);
    if (auto* graph = graphView())
        graph->invalidateDataSourceCaches();
    automaticAutoScale();
    handleVisibleRangeChange();
}
