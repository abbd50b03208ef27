/*
 * Runs a scrolling time chart made of stacks of series. The scroll offset leads: each move goes
 * through visibleRangeChanged, which derives the active range (what the plot shows) and the
 * cadence range (the calendar period around its middle), asks for data blocks and tells the
 * delegate. Data comes back through cache callbacks, which drop the affected tiles and refit the y
 * axes in dataArrived. One display link drives settling, y-axis glides and the scroll test, and
 * pauses when none is running. Scroll callbacks do nothing until setEffectiveAxisRange has
 * supplied an axis.
 */
#include "healthui/PVDateGraphView.h"

#include <algorithm>
#include <cmath>

#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "healthui/PVAxisAccessoryViewDelegate.h"
#include "healthui/PVCacheBackedChartSeriesDataSource.h"
#include "healthui/PVDateRangeDataSource.h"
#include "healthui/PVGraphZoomLevelConfiguration.h"
#include "ui/animation/DisplayLink.h"
#include "ui/app/Application.h"

namespace healthui {

namespace {

// An absent date counts as 0, the reference date, so code that needs a real span checks both ends
// first.
double seconds(const std::optional<base::Date>& date) {
    return date ? date->timeIntervalSinceReferenceDate() : 0;
}

// Fast at first and slow at the end: half the time covers 0.875 of the way. The clamp keeps a late
// tick at exactly 1 instead of overshooting.
double easeOut(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

// Night days start at 18:00 of the evening before.
constexpr double kNightDayShift = 6 * 3600;

}  // namespace

PVDateGraphView::PVDateGraphView(int64_t dateZoom,
                                 int64_t previousDateZoom,
                                 std::optional<double> previousXAxisSpace)
    : dateZoom_(dateZoom),
      previousDateZoom_(previousDateZoom),
      previousXAxisSpace_(previousXAxisSpace),
      calendar_(base::Calendar::current()) {
    // Block paths, block spans and zoom configurations are all looked up by this value, which has
    // no setter here.
    BASE_ASSERT(PVGraphZoomLevelConfiguration::isValidZoom(dateZoom), "zoom %lld",
                static_cast<long long>(dateZoom));
    setClipsToBounds(true);
    setBackgroundColor(gfx::Color::systemBackground());
}

// Stops the ticks together with the graph; the link's callback holds the graph weakly, so it would
// not keep it alive.
PVDateGraphView::~PVDateGraphView() {
    if (link_)
        link_->invalidate();
}

// The scroll view and its delegate link are made here because a shared reference to this object is
// needed. scroll_ is null before this, and the geometry methods read it without a check.
void PVDateGraphView::didCreate() {
    View::didCreate();
    scroll_ = base::make<ui::ScrollView>();
    scroll_->setShowsHorizontalScrollIndicator(false);
    scroll_->setShowsVerticalScrollIndicator(false);
    scroll_->setAlwaysBounceHorizontal(true);
    // Automatic insets would shift the resting offset, while the date mapping counts on offset 0
    // being the start of the axis.
    scroll_->setContentInsetAdjustmentBehavior(ui::ScrollViewContentInsetAdjustmentBehavior::Never);
    scroll_->setDelegate(base::sharedFrom<ui::ScrollViewDelegate>(this));
    addSubview(scroll_);
    installGestures();
}

// --- Series -----------------------------------------------------------------------------

void PVDateGraphView::reloadSeries() {
    // The flag is cleared first, so a request made while reloading still leads to another reload.
    // Accessory views are subviews of the graph, so they must be removed before the stacks that
    // remember them are dropped.
    needsReloadSeries_ = false;
    selection_.clear();
    for (Stack& stack : stacks_) {
        if (stack.accessoryView)
            stack.accessoryView->removeFromSuperview();
    }
    stacks_.clear();
    dropAllTiles();
    // Without a delegate the graph is left with no stacks, and the steps below have nothing to
    // work on.
    if (auto d = delegate()) {
        const int64_t count = d->stackCountForGraphView(*this);
        for (int64_t i = 0; i < count; ++i) {
            Stack stack;
            stack.series = d->graphViewGraphSeriesForZoom(*this, dateZoom_, i);
            for (const PVGraphSeriesPtr& series : stack.series)
                series->setGraphView(base::sharedFrom(this));
            stacks_.push_back(std::move(stack));
        }
    }
    // Observers are in place before any block is requested, so that an early arrival is heard.
    // requestedPaths_ is reset because the visible blocks may be the same as before, and
    // requestVisibleBlocks would then return without asking the new series' sources.
    observeDataSources();
    layoutStacks();
    requestedPaths_.reset();
    requestVisibleBlocks();
    autoScaleStacks(false);
    updateAccessoryViews();
    setNeedsDisplay();
    // Blocks already cached send no arrival: the zoom change is reported on
    // the next turn (once the delegate has this graph in place) all the same.
    if (!reportedZoomChange_ && visibleBlocksAtHand()) {
        std::weak_ptr<PVDateGraphView> weak = base::sharedFrom(this);
        base::DispatchQueue::main()->async([weak] {
            // Checked again because an arrival between the two turns may already have made the
            // report, which is due just once.
            if (auto self = weak.lock(); self && !self->reportedZoomChange_)
                self->dataArrived();
        });
    }
}

// One cached block of one series in the visible range is enough for true. Sources that are not
// backed by a chart cache do not count.
bool PVDateGraphView::visibleBlocksAtHand() const {
    if (!activeRange_.startDate() || !activeRange_.endDate())
        return false;
    const int64_t first =
        PVGraphSeriesDataBlockPathContainingDate(*activeRange_.startDate(), dateZoom_).index;
    // The end of a range is exclusive. Stepping back a millisecond keeps a range that ends exactly
    // on a block edge from taking in the next block.
    const int64_t last = PVGraphSeriesDataBlockPathContainingDate(
                             activeRange_.endDate()->addingTimeInterval(-1e-3), dateZoom_)
                             .index;
    for (const Stack& stack : stacks_) {
        for (const PVGraphSeriesPtr& series : stack.series) {
            const auto* backed =
                dynamic_cast<const PVCacheBackedChartSeriesDataSource*>(series->dataSource().get());
            if (!backed || !backed->chartCache())
                continue;
            for (int64_t i = first; i <= last; ++i)
                if (backed->chartCache()->hasCachedBlockForPath({i, dateZoom_}))
                    return true;
        }
    }
    return false;
}

// Reloading waits for the next layout pass, so several calls in a row cost one reload.
void PVDateGraphView::setNeedsReloadSeries() {
    needsReloadSeries_ = true;
    setNeedsLayout();
}

// The teardown half of reloadSeries: the graph stays empty until a reload asks the delegate for
// stacks again.
void PVDateGraphView::removeSeries() {
    selection_.clear();
    for (Stack& stack : stacks_) {
        if (stack.accessoryView)
            stack.accessoryView->removeFromSuperview();
    }
    stacks_.clear();
    dropAllTiles();
    setNeedsDisplay();
}

std::vector<PVGraphSeriesPtr> PVDateGraphView::seriesForStack(int64_t stack) const {
    if (stack < 0 || stack >= stackCount())
        return {};
    return stacks_[static_cast<size_t>(stack)].series;
}

std::vector<PVGraphSeriesPtr> PVDateGraphView::axesToShowSimultaneously(int64_t stackOffset) const {
    if (stackOffset < 0 || stackOffset >= stackCount())
        return {};
    return stacks_[static_cast<size_t>(stackOffset)].simultaneousAxes;
}

// The axes shown together decide which series the y range must fit, so the stack is refitted at
// once and without a glide. An offset outside the stacks is ignored.
void PVDateGraphView::setAxesToShowSimultaneously(std::vector<PVGraphSeriesPtr> series,
                                                  int64_t stackOffset) {
    if (stackOffset < 0 || stackOffset >= stackCount())
        return;
    stacks_[static_cast<size_t>(stackOffset)].simultaneousAxes = std::move(series);
    autoScaleStacks(false);
    setNeedsDisplay();
}

void PVDateGraphView::observeDataSources() {
    // Leaves the old caches first, so one that is still in use is not observed twice. They are
    // held weakly and may be gone by now.
    for (const auto& weak : observedCaches_) {
        if (auto cache = weak.lock())
            cache->removeObserver(base::sharedFrom<PVChartCacheObserver>(this));
    }
    observedCaches_.clear();
    std::set<PVChartCache*> seen;
    for (const Stack& stack : stacks_) {
        for (const PVGraphSeriesPtr& series : stack.series) {
            auto* backed =
                dynamic_cast<PVCacheBackedChartSeriesDataSource*>(series->dataSource().get());
            // Several series can draw on one cache; the set lets it be observed once, so one
            // arrival gives one callback.
            if (!backed || !backed->chartCache() || !seen.insert(backed->chartCache().get()).second)
                continue;
            backed->chartCache()->addObserver(base::sharedFrom<PVChartCacheObserver>(this));
            observedCaches_.push_back(backed->chartCache());
        }
    }
    // Sources over data the app holds say when it changed; the newest graph listens.
    std::weak_ptr<PVDateGraphView> weak = base::sharedFrom(this);
    for (const Stack& stack : stacks_) {
        for (const PVGraphSeriesPtr& series : stack.series) {
            auto* source = dynamic_cast<PVDateRangeDataSource*>(series->dataSource().get());
            if (!source)
                continue;
            // The source belongs to the series and stores this handler, so capturing the series
            // strongly would make a cycle that keeps both alive.
            source->setDataUpdatedHandler([weak, seriesWeak = std::weak_ptr(series)] {
                auto self = weak.lock();
                auto series = seriesWeak.lock();
                if (self && series)
                    self->dateRangeDataDidUpdate(series);
            });
        }
    }
}

// The handler names no blocks, so all tiles go, unlike chartCacheDidUpdateBlocks, which drops just
// those over the new blocks.
void PVDateGraphView::dateRangeDataDidUpdate(const PVGraphSeriesPtr& series) {
    dropAllTiles();
    dataArrived();
    if (auto d = delegate())
        d->graphViewDidUpdateSeries(*this, series, true);
    refreshSelectionContent();
}

// --- Geometry ---------------------------------------------------------------------------

double PVDateGraphView::xAxisSpace() const {
    // After a zoom change the graph starts with the plot width of the graph it replaces and takes
    // its own once data has arrived, so the plot does not change width while still empty. The old
    // width is capped by the current bounds.
    const double width = bounds().size.width;
    if (!firstLayoutDone_ && previousXAxisSpace_ && *previousXAxisSpace_ > 0)
        return std::min(*previousXAxisSpace_, width);
    return std::max(0.0, width - kYAxisBoxWidth);
}

double PVDateGraphView::pointsPerSecond() const {
    // There are two scales. An axis that is not sized by the time scope is squeezed whole into the
    // plot; otherwise the plot shows one canonicalSize of the zoom, so 300 points over a size of
    // 600 give 0.5 points per second. The minimum of 1 point keeps the result above zero, which
    // dateForContentX relies on when it divides by it.
    const double plot = std::max(1.0, xAxisSpace());
    if (!contentWidthFromTimeScope_ && axisRange_.startDate() && axisRange_.endDate()) {
        const double span = seconds(axisRange_.endDate()) - seconds(axisRange_.startDate());
        if (span > 0)
            return plot / span;
    }
    return plot /
           PVGraphZoomLevelConfiguration::configurationForZoomLevel(dateZoom_)->canonicalSize();
}

double PVDateGraphView::tileSpan() const {
    // Tiles split (or join) whole blocks, so a block's tiles never straddle another.
    double span = PVGraphSeriesDataBlockSpan(dateZoom_);
    // Halving and doubling keep block edges on tile edges. For a block 2000 points wide and a plot
    // of 320, the limit is 240, and the width goes 1000, 500, 250, 125. The second loop joins
    // blocks until a tile is at least 64 points wide, so a far zoomed-out graph does not need a
    // great many tiny tiles.
    const double pps = pointsPerSecond();
    const double plot = std::max(64.0, xAxisSpace());
    // Under a plot width each, so crossing into a new tile costs a fraction of a frame.
    while (span * pps > plot * 0.75 && span > 1)
        span /= 2;
    while (span * pps < 64)
        span *= 2;
    return span;
}

// Content x counts from the start of the axis and ignores scrolling; dateForContentX is its
// inverse. Both depend on the current scale, so a stored x is stale once the width or the axis
// changes.
double PVDateGraphView::contentXForDate(base::Date date) const {
    return (date.timeIntervalSinceReferenceDate() - seconds(axisRange_.startDate())) *
           pointsPerSecond();
}

base::Date PVDateGraphView::dateForContentX(double x) const {
    return base::Date(seconds(axisRange_.startDate()) + x / pointsPerSecond());
}

// View x is what is seen on screen: the scroll offset is added on the way to a date and taken off
// in viewXForDate.
base::Date PVDateGraphView::dateForViewX(double x) const {
    return dateForContentX(scroll_->contentOffset().x + x);
}

double PVDateGraphView::viewXForDate(base::Date date) const {
    return contentXForDate(date) - scroll_->contentOffset().x;
}

gfx::Rect PVDateGraphView::plotRectForStack(int64_t stack) const {
    return stack >= 0 && stack < stackCount() ? stacks_[static_cast<size_t>(stack)].plotRect
                                              : gfx::Rect{};
}

gfx::Rect PVDateGraphView::yAxisRectForStack(int64_t stack) const {
    return stack >= 0 && stack < stackCount() ? stacks_[static_cast<size_t>(stack)].axisRect
                                              : gfx::Rect{};
}

gfx::Rect PVDateGraphView::legendRectForStack(int64_t stack) const {
    return stack >= 0 && stack < stackCount() ? stacks_[static_cast<size_t>(stack)].legendRect
                                              : gfx::Rect{};
}

// The band sits directly above the detail view, or at the bottom edge without one, and is empty
// when the x axis is off.
gfx::Rect PVDateGraphView::dateBandRect() const {
    if (disableXAxis_)
        return {};
    const gfx::Size size = bounds().size;
    const double detail = detailView_ ? detailView_->frame().size.height : 0;
    return {0, size.height - detail - kDateBandHeight, size.width, kDateBandHeight};
}

// Shares the height left by the date band and the detail view equally among the stacks, from top
// to bottom. Heights are floored at zero, so a view too small for band and detail gives empty
// rectangles instead of negative ones.
void PVDateGraphView::layoutStacks() {
    const gfx::Size size = bounds().size;
    const double detail = detailView_ ? std::max(0.0, detailView_->frame().size.height) : 0;
    const double band = disableXAxis_ ? 0 : kDateBandHeight;
    const double available = std::max(0.0, size.height - band - detail);
    const double each = stacks_.empty() ? 0 : available / static_cast<double>(stacks_.size());
    const double plotWidth = xAxisSpace();
    double y = 0;
    for (Stack& stack : stacks_) {
        bool hasLegend = false;
        for (const PVGraphSeriesPtr& series : stack.series)
            hasLegend = hasLegend || !series->titleLegendEntries().empty() ||
                        !series->detailLegendEntries().empty();
        // The legend takes at most a third of its stack: a stack 90 points high gives it no more
        // than 30. Without legend entries the plot gets that space.
        const double legend = hasLegend ? std::min(kLegendHeight, each / 3) : 0;
        stack.legendRect = {0, y, size.width, legend};
        stack.plotRect = {0, y + legend, plotWidth, std::max(0.0, each - legend)};
        stack.axisRect = {plotWidth, y + legend, std::max(0.0, size.width - plotWidth),
                          std::max(0.0, each - legend)};
        y += each;
    }
}

void PVDateGraphView::updateContentSize() {
    if (!axisRange_.startDate() || !axisRange_.endDate())
        return;
    const double span = seconds(axisRange_.endDate()) - seconds(axisRange_.startDate());
    // The y-axis box is added so that the last date can reach the right edge of the plot. With
    // 1000 points of axis, a view of 350 and a plot of 300, the content is 1050 wide; the largest
    // offset is 700, and the plot then shows 700 to 1000.
    const double width = span * pointsPerSecond() + (bounds().size.width - xAxisSpace());
    scroll_->setContentSize({std::max(width, bounds().size.width), bounds().size.height});
}

void PVDateGraphView::layoutSubviews() {
    View::layoutSubviews();
    const gfx::Size size = bounds().size;
    if (detailView_) {
        const double h = detailView_->frame().size.height;
        detailView_->setFrame({0, size.height - h, size.width, h});
    }
    // A pending reload comes before the stacks are laid out, so the rectangles below belong to the
    // new series.
    if (needsReloadSeries_)
        reloadSeries();
    // Remembered before layoutStacks overwrites it; a different width afterwards means another
    // scale, and tiles drawn at the old one no longer fit.
    const double plotBefore = stacks_.empty() ? -1 : stacks_.front().plotRect.size.width;
    layoutStacks();
    const gfx::Rect band = dateBandRect();
    scroll_->setFrame({0, 0, size.width, disableXAxis_ ? size.height : band.maxY()});
    // Keep the active range where it is across a change of the plot's width.
    const PVDateRange keep = activeRange_;
    // While this is set, scrollViewDidScroll returns at once. Without it the offset change would
    // count as a scroll and replace the active range that is being preserved here.
    applyingOffset_ = true;
    updateContentSize();
    if (keep.startDate())
        scroll_->setContentOffset({contentXForDate(*keep.startDate()), 0});
    applyingOffset_ = false;
    if (!stacks_.empty() && plotBefore != stacks_.front().plotRect.size.width)
        dropAllTiles();
    updateAccessoryViews();
    if (auto d = delegate(); d && !stacks_.empty())
        d->graphViewDidUpdateLegendViewsWithTopLegendFrame(*this, stacks_.front().legendRect);
    // Without an old width to keep, this graph's own width holds from the start.
    if (!previousXAxisSpace_)
        firstLayoutDone_ = true;
}

// --- Ranges -----------------------------------------------------------------------------

PVDateRange PVDateGraphView::cadenceRangeAround(base::Date anchor) const {
    // Night days are handled by shifting six hours forward, taking the ordinary calendar period
    // and shifting back. An anchor at 20:00 on Monday becomes 02:00 on Tuesday; the day found is
    // Tuesday, and its range moves back to Monday 18:00 until Tuesday 18:00. The axis must be
    // shifted the same way, or its limits would be six hours off.
    const bool night = dayScopeType_ == 1 && dateZoom_ == 3;
    const base::Date shifted = night ? anchor.addingTimeInterval(kNightDayShift) : anchor;
    PVDateRange axis = axisRange_;
    if (night && axis.startDate() && axis.endDate())
        axis = {axis.startDate()->addingTimeInterval(kNightDayShift),
                axis.endDate()->addingTimeInterval(kNightDayShift)};
    PVDateRange range = PVGraphZoomLevelConfiguration::chartVisibleRangeForTimeScope(
        dateZoom_, shifted, PVGraphZoomLevelConfiguration::kAlignmentCalendarPeriod, axis,
        calendar_, calendar_.firstWeekday(), 0);
    if (night && range.startDate() && range.endDate())
        range = {range.startDate()->addingTimeInterval(-kNightDayShift),
                 range.endDate()->addingTimeInterval(-kNightDayShift)};
    return range;
}

// Covers the width of the plot, not of the view, so dates under the y-axis box are outside it.
PVDateRange PVDateGraphView::activeRangeAtOffset(double offset) const {
    return {dateForContentX(offset), dateForContentX(offset + xAxisSpace())};
}

// Sets the axis and both ranges in one step. An active range without a start falls back to the
// cadence range, and on a scalar axis both are the whole axis.
void PVDateGraphView::setEffectiveAxisRange(const PVDateRange& axisRange,
                                            const PVDateRange& cadenceRange,
                                            const PVDateRange& activeRange) {
    BASE_ASSERT(axisRange.startDate() && axisRange.endDate(), "an axis range has both ends");
    axisRange_ = axisRange;
    cadenceRange_ = scalarXAxis_ ? axisRange : cadenceRange;
    activeRange_ = scalarXAxis_ ? axisRange : activeRange.startDate() ? activeRange : cadenceRange;
    // Tile positions count from the start of the axis, so none survive a new one.
    dropAllTiles();
    // The offset follows from the ranges just stored; the flag stops the scroll callback from
    // deriving them again from the offset. The delegate is told once, further down, with the
    // layout context.
    applyingOffset_ = true;
    updateContentSize();
    if (activeRange_.startDate())
        scroll_->setContentOffset({contentXForDate(*activeRange_.startDate()), 0});
    applyingOffset_ = false;
    requestVisibleBlocks();
    autoScaleStacks(false);
    if (auto d = delegate())
        d->graphViewDidUpdateVisibleValueRange(*this, activeRange_,
                                               PVGraphVisibleRangeChangeLayout);
    updateAccessoryViews();
    setNeedsDisplay();
}

// The flag chooses between the two scales of pointsPerSecond, so tiles are dropped, and the
// content size follows in the next layout.
void PVDateGraphView::setContentWidthFromTimeScope(bool fromTimeScope) {
    if (contentWidthFromTimeScope_ == fromTimeScope)
        return;
    contentWidthFromTimeScope_ = fromTimeScope;
    dropAllTiles();
    setNeedsLayout();
}

// Scrolls so that the range starts at the left edge. The call is ignored if the range or the axis
// has no start, and it replaces a settle already under way.
void PVDateGraphView::setEffectiveVisibleRangeActive(const PVDateRange& range, bool animated) {
    if (!range.startDate() || !axisRange_.startDate())
        return;
    settle_.reset();
    // Clamped to what the scroll view can reach, so a range near the end of the axis may come to
    // rest further left than asked.
    const double target = scroll_->clampedContentOffset({contentXForDate(*range.startDate()), 0}).x;
    // The animated way just records the journey. The ranges follow tick by tick, and settleTick
    // finishes on the calendar period around the target.
    if (animated) {
        settle_ =
            Settle{scroll_->contentOffset().x, target, base::Clock::current().uptime(), false};
        startAnimationTicks();
        return;
    }
    // Makes the scroll callback report a programmatic change. That callback derives the active
    // range from the offset, so the exact range asked for is stored after it.
    programmaticScroll_ = true;
    scroll_->setContentOffset({target, 0});
    programmaticScroll_ = false;
    cadenceRange_ = cadenceRangeAround(dateForContentX(target + xAxisSpace() / 2));
    activeRange_ = range;
    if (auto d = delegate())
        d->graphViewDidUpdateVisibleValueRange(*this, activeRange_,
                                               PVGraphVisibleRangeChangeProgrammatic);
}

bool PVDateGraphView::isScrollViewDecelerating() const {
    return scroll_->isDecelerating();
}

// A settle started by code does not count, and neither does the one that follows the scroll test;
// the settle after a finger's scroll does.
bool PVDateGraphView::isScrolling() const {
    return dragging_ || scroll_->isDragging() || scroll_->isDecelerating() ||
           (settle_ && settle_->userScroll) || scrollTest_.has_value();
}

int64_t PVDateGraphView::currentChangeContext() const {
    // Comes first, so that the glide after a finger has let go is reported as programmatic and not
    // as a user scroll.
    if (settle_ || programmaticScroll_)
        return PVGraphVisibleRangeChangeProgrammatic;
    if (dragging_ || scroll_->isDragging() || scroll_->isDecelerating() || scrollTest_)
        return PVGraphVisibleRangeChangeUserScroll;
    return PVGraphVisibleRangeChangeLayout;
}

// The one place where a moved offset turns into ranges. The period is chosen by the middle of the
// plot, so it changes when a neighbour passes the halfway point. The y axes are left alone here;
// scrollFinished and dataArrived refit them.
void PVDateGraphView::visibleRangeChanged(int64_t context) {
    const double offset = scroll_->contentOffset().x;
    activeRange_ = activeRangeAtOffset(offset);
    cadenceRange_ = cadenceRangeAround(dateForContentX(offset + xAxisSpace() / 2));
    requestVisibleBlocks();
    if (auto d = delegate())
        d->graphViewDidUpdateVisibleValueRange(*this, activeRange_, context);
    updateAccessoryViews();
    setNeedsDisplay();
}

void PVDateGraphView::scrollViewDidScroll(ui::ScrollView&) {
    if (applyingOffset_ || !axisRange_.startDate())
        return;
    visibleRangeChanged(currentChangeContext());
}

// A touch takes over from a running settle, which would otherwise keep moving the content under
// the finger.
void PVDateGraphView::scrollViewWillBeginDragging(ui::ScrollView&) {
    settle_.reset();
    dragging_ = true;
}

void PVDateGraphView::scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) {
    dragging_ = false;
    // If the scroll view goes on by itself, settling waits for scrollViewDidEndDecelerating;
    // starting now would have both move the offset.
    if (!willDecelerate)
        settleOntoCadence(true);
}

void PVDateGraphView::scrollViewDidEndDecelerating(ui::ScrollView&) {
    settleOntoCadence(true);
}

void PVDateGraphView::scrollViewDidEndScrollingAnimation(ui::ScrollView&) {
    scrollFinished(false);
}

// Glides to the start of the period around the middle of the plot. If a period is as wide as a
// plot of 300 points, an offset of 170 has its middle at 320, in the second period, and the glide
// ends at 300. A scalar axis has no periods and stays put.
void PVDateGraphView::settleOntoCadence(bool userScroll) {
    if (!axisRange_.startDate() || scalarXAxis_)
        return;
    const double offset = scroll_->contentOffset().x;
    const PVDateRange cadence = cadenceRangeAround(dateForContentX(offset + xAxisSpace() / 2));
    if (!cadence.startDate())
        return;
    const double target =
        scroll_->clampedContentOffset({contentXForDate(*cadence.startDate()), 0}).x;
    settle_ = Settle{offset, target, base::Clock::current().uptime(), userScroll};
    startAnimationTicks();
}

void PVDateGraphView::settleTick() {
    if (!settle_)
        return;
    // Progress comes from the clock rather than from a count of ticks, so dropped frames do not
    // lengthen the glide.
    const double t = (base::Clock::current().uptime() - settle_->start) / kSettleDuration;
    const double x = settle_->from + (settle_->to - settle_->from) * easeOut(t);
    // The last step uses the stored target itself, which leaves no rounding remainder in the
    // resting offset.
    scroll_->setContentOffset({t >= 1 ? settle_->to : x, 0});
    if (t >= 1) {
        const bool user = settle_->userScroll;
        // Resting on a period: the active range is that period exactly.
        cadenceRange_ = cadenceRangeAround(dateForContentX(settle_->to + xAxisSpace() / 2));
        // The scroll callback derived this range from the offset, which can differ slightly; here
        // it becomes the calendar period itself. settle_ is cleared only after its target has been
        // used.
        activeRange_ = cadenceRange_;
        settle_.reset();
        if (auto d = delegate())
            d->graphViewDidUpdateVisibleValueRange(*this, activeRange_,
                                                   PVGraphVisibleRangeChangeProgrammatic);
        updateAccessoryViews();
        scrollFinished(user);
    }
}

// The y axes glide to fit what is visible once the movement is over, and then the delegate learns
// the final range.
void PVDateGraphView::scrollFinished(bool) {
    autoScaleStacks(true);
    if (auto d = delegate())
        d->graphViewDidFinishUserScrollingToValueRange(*this, activeRange_);
}

// --- Animation ticks ---------------------------------------------------------------------

void PVDateGraphView::startAnimationTicks() {
    // The link is made on first use and then paused and resumed. It holds the graph weakly,
    // because the graph owns the link.
    if (!link_) {
        std::weak_ptr<PVDateGraphView> weak = base::sharedFrom(this);
        link_ = ui::DisplayLink::displayLink([weak](ui::DisplayLink&) {
            if (auto self = weak.lock())
                self->animationTick();
        });
    }
    link_->setPaused(false);
}

void PVDateGraphView::animationTick() {
    // Movement comes first, so the checks below see whether a settle or a test has just ended, and
    // the link can pause on the same tick.
    settleTick();
    scrollTestTick();
    const double now = base::Clock::current().uptime();
    bool animating = false;
    for (Stack& stack : stacks_) {
        if (stack.yAnimation && now - stack.yAnimation->start >= kAutoScaleDuration)
            stack.yAnimation.reset();
        animating = animating || stack.yAnimation.has_value();
    }
    if (animating || settle_)
        setNeedsDisplay();
    if (!animating && !settle_ && !scrollTest_ && link_)
        link_->setPaused(true);
    // The tick that ends a glide needs a draw of its own, since the frame before it still showed a
    // range short of the target.
    if (!animating)
        setNeedsDisplay();
}

bool PVDateGraphView::isAnimatingYAxis() const {
    return std::any_of(stacks_.begin(), stacks_.end(),
                       [](const Stack& s) { return s.yAnimation.has_value(); });
}

// --- Data -------------------------------------------------------------------------------

void PVDateGraphView::requestVisibleBlocks() {
    // Without a range or any stacks nothing is recorded as requested, so a later call still asks.
    if (!activeRange_.startDate() || !activeRange_.endDate() || stacks_.empty())
        return;
    const auto first =
        PVGraphSeriesDataBlockPathContainingDate(*activeRange_.startDate(), dateZoom_);
    const auto last = PVGraphSeriesDataBlockPathContainingDate(
        activeRange_.endDate()->addingTimeInterval(-1e-3), dateZoom_);
    // One extra block on each side: visible blocks 4 to 5 make 3 to 6. While the pair stays the
    // same the method returns early, which keeps it cheap to call on each scroll step. To force a
    // new request, requestedPaths_ must be reset first.
    const std::pair<int64_t, int64_t> wanted{first.index - 1, last.index + 1};
    if (requestedPaths_ == wanted)
        return;
    requestedPaths_ = wanted;
    for (const Stack& stack : stacks_) {
        for (const PVGraphSeriesPtr& series : stack.series) {
            auto& source = series->dataSource();
            if (!source)
                continue;
            // What shows first, then one block on each side.
            for (int64_t i = first.index; i <= last.index; ++i)
                (void)source->cachedBlockForPath({i, dateZoom_}, {});
            source->blocksRequestedFromPath({wanted.first, dateZoom_}, {wanted.second, dateZoom_});
        }
    }
}

// Gathers a series' points between two x values, given in seconds, block by block in ascending
// order. With neighbours set, it also adds the nearest point at hand on each side of the range.
// The binary searches need each block's points to be sorted by x.
std::vector<PVChartPointPtr> PVDateGraphView::pointsOfSeries(const PVGraphSeries& series,
                                                             double minX,
                                                             double maxX,
                                                             bool neighbours) const {
    std::vector<PVChartPointPtr> out;
    auto& source = series.dataSource();
    if (!source)
        return out;
    const int64_t first =
        PVGraphSeriesDataBlockPathContainingDate(base::Date(minX), dateZoom_).index -
        (neighbours ? 1 : 0);
    const int64_t last =
        PVGraphSeriesDataBlockPathContainingDate(base::Date(maxX), dateZoom_).index +
        (neighbours ? 1 : 0);
    std::optional<PVChartPointPtr> before;
    std::optional<PVChartPointPtr> after;
    for (int64_t i = first; i <= last; ++i) {
        const PVGraphSeriesDataBlockPath path{i, dateZoom_};
        // Neighbour blocks only join when they are at hand; no fetch for them here.
        if (auto* backed = dynamic_cast<const PVCacheBackedChartSeriesDataSource*>(source.get())) {
            if (!backed->chartCache() || !backed->chartCache()->hasCachedBlockForPath(path))
                continue;
        }
        auto block = source->cachedBlockForPath(path, {});
        if (!block)
            continue;
        const auto& points = block->chartPoints();
        // Spans are half-open: a bucket ending where the range starts is not in it.
        auto lo = std::lower_bound(
            points.begin(), points.end(), minX, [](const PVChartPointPtr& p, double x) {
                // For a range starting at 100, a bucket from 90 to 100 is left out, but a point
                // with no width at exactly 100 is kept.
                const double end = p->maxXValueAsGenericType();
                return end < x || (end == x && p->minXValueAsGenericType() < end);
            });
        auto hi = std::upper_bound(lo, points.end(), maxX, [](double x, const PVChartPointPtr& p) {
            // The mirror case at the end: a bucket that starts exactly at maxX is left out, and a
            // point without width there is kept.
            const double start = p->minXValueAsGenericType();
            return x < start || (x == start && p->maxXValueAsGenericType() > start);
        });
        // A later block may replace this, so the point kept is the last one found before the
        // range; for the other side the first one found is kept.
        if (lo != points.begin())
            before = *(lo - 1);
        if (hi != points.end() && !after)
            after = *hi;
        // A candidate from an earlier block is dropped when this block still has points in range
        // beyond it, as it cannot then be the one after the range.
        if (lo != hi && after && (*after)->xValueAsGenericType() < (*lo)->xValueAsGenericType())
            after.reset();
        out.insert(out.end(), lo, hi);
    }
    if (neighbours) {
        // The strict comparison keeps a point out if one with the same x is already at that end,
        // so the x order holds and nothing is doubled.
        if (before &&
            (out.empty() || (*before)->xValueAsGenericType() < out.front()->xValueAsGenericType()))
            out.insert(out.begin(), *before);
        if (after &&
            (out.empty() || (*after)->xValueAsGenericType() > out.back()->xValueAsGenericType()))
            out.push_back(*after);
    }
    return out;
}

// The range to draw at this moment. Without a fit it is 0 to 1, so there is a usable scale before
// any data. During a glide it lies between the old range and the target: halfway from 0-100 to
// 0-200, after easing, it is 0-150.
PVNumberRange PVDateGraphView::presentationYRange(const Stack& stack) const {
    if (!stack.yRange)
        return {0.0, 1.0};
    if (!stack.yAnimation)
        return *stack.yRange;
    const double t =
        easeOut((base::Clock::current().uptime() - stack.yAnimation->start) / kAutoScaleDuration);
    const auto mix = [t](std::optional<double> a, std::optional<double> b) {
        return a.value_or(0) + (b.value_or(0) - a.value_or(0)) * t;
    };
    return {mix(stack.yAnimation->from.minValue(), stack.yRange->minValue()),
            mix(stack.yAnimation->from.maxValue(), stack.yRange->maxValue())};
}

PVNumberRange PVDateGraphView::yAxisRangeForStack(int64_t stack) const {
    if (stack < 0 || stack >= stackCount())
        return {};
    return presentationYRange(stacks_[static_cast<size_t>(stack)]);
}

// Fits each stack's y range to the points in the active range. Without both ends of that range
// nothing changes.
void PVDateGraphView::autoScaleStacks(bool animated) {
    if (!activeRange_.startDate() || !activeRange_.endDate())
        return;
    const double minX = seconds(activeRange_.startDate());
    const double maxX = seconds(activeRange_.endDate());
    bool changed = false;
    for (Stack& stack : stacks_) {
        if (stack.series.empty())
            continue;
        // The axes shown together fit all their series; otherwise the primary one's.
        std::vector<PVGraphSeriesPtr> fitted = stack.simultaneousAxes;
        if (fitted.empty()) {
            auto primary =
                std::find_if(stack.series.begin(), stack.series.end(),
                             [](const auto& s) { return s->isPrimarySeriesForAutoscale(); });
            // The series list is known not to be empty here, so fitted has at least one entry and
            // front() below is valid.
            fitted = {primary != stack.series.end() ? *primary : stack.series.front()};
        }
        std::optional<double> low;
        std::optional<double> high;
        for (const PVGraphSeriesPtr& series : fitted) {
            // Neighbours are left out, so a point beyond the visible range does not stretch the
            // axis.
            const auto span = series->valueSpanOfPoints(pointsOfSeries(*series, minX, maxX, false));
            if (span.minimum)
                low = low ? std::min(*low, *span.minimum) : *span.minimum;
            if (span.maximum)
                high = high ? std::max(*high, *span.maximum) : *span.maximum;
        }
        // The first fitted series supplies the axis and the scaling rule for the whole stack; a
        // plain axis and a plain rule stand in where it has none.
        const PVGraphSeries& lead = *fitted.front();
        static const PVNumericAxis kPlainAxis;
        const PVNumericAxis& axis = lead.yAxis() ? *lead.yAxis() : kPlainAxis;
        PVAxisScalingRule::Range range;
        if (auto* rule = dynamic_cast<PVAxisScalingRule*>(lead.axisScalingRule().get())) {
            range = rule->rangeForData(low, high, axis);
        } else {
            PVAxisScalingRule plain;
            range = plain.rangeForData(low, high, axis);
        }
        const PVNumberRange target{range.minimum, range.maximum};
        // An unchanged target leaves a running glide alone instead of starting it again.
        if (stack.yRange == target)
            continue;
        // The first fit to real data jumps; later ones glide.
        if (animated && stack.yRange && stack.fittedData)
            stack.yAnimation =
                YAnimation{presentationYRange(stack), base::Clock::current().uptime()};
        // Set after the glide's starting range was taken, because presentationYRange reads yRange.
        // Taking the range shown at that moment lets a refit in mid-glide go on from there without
        // a jump.
        stack.yRange = target;
        // Stays false while no values were found, so that the first real data is shown at its
        // scale at once rather than gliding from a placeholder.
        stack.fittedData = low.has_value() || high.has_value();
        changed = true;
    }
    if (changed) {
        if (animated)
            startAnimationTicks();
        setNeedsDisplay();
    }
}

void PVDateGraphView::forceYAxisAutoScaleAnimated(bool animated) {
    autoScaleStacks(animated);
}

// Empties the observed caches and then asks again for the same blocks, which works only because
// requestedPaths_ is reset in between.
void PVDateGraphView::invalidateDataSourceCaches() {
    for (const auto& weak : observedCaches_) {
        if (auto cache = weak.lock())
            cache->invalidateCache();
    }
    dropAllTiles();
    requestedPaths_.reset();
    requestVisibleBlocks();
    setNeedsDisplay();
}

// The visible blocks have not changed, so the record of the last request is cleared to let
// requestVisibleBlocks ask again.
void PVDateGraphView::chartCacheDidInvalidate(PVChartCache&) {
    // The tiles keep the old drawing until the new blocks land and replace it.
    requestedPaths_.reset();
    requestVisibleBlocks();
}

void PVDateGraphView::chartCacheDidUpdateBlocks(
    PVChartCache& cache,
    const std::vector<PVGraphSeriesDataBlockPath>& paths) {
    bool ours = false;
    for (const PVGraphSeriesDataBlockPath& path : paths) {
        // Updates can name blocks of other zooms. They are skipped, and if none is of this zoom
        // the graph is not touched.
        if (path.zoom != dateZoom_)
            continue;
        ours = true;
        dropTilesOverlapping(
            PVGraphSeriesDataBlockPathMinimumX(path).timeIntervalSinceReferenceDate(),
            PVGraphSeriesDataBlockPathMaximumX(path).timeIntervalSinceReferenceDate());
    }
    if (!ours)
        return;
    dataArrived();
    if (auto d = delegate()) {
        for (const Stack& stack : stacks_) {
            for (const PVGraphSeriesPtr& series : stack.series) {
                auto* backed =
                    dynamic_cast<PVCacheBackedChartSeriesDataSource*>(series->dataSource().get());
                // Only series fed by the cache that reported are passed on, since a graph may
                // observe several.
                if (backed && backed->chartCache().get() == &cache)
                    d->graphViewDidUpdateSeries(*this, series, true);
            }
        }
    }
    refreshSelectionContent();
}

// The common step after new data, from a cache, an app-held source or the blocks found at hand by
// reloadSeries.
void PVDateGraphView::dataArrived() {
    if (!firstLayoutDone_) {
        // Data is here: the graph takes its own plot width now.
        firstLayoutDone_ = true;
        setNeedsLayout();
    }
    autoScaleStacks(true);
    setNeedsDisplay();
    auto d = delegate();
    if (d && !reportedZoomChange_) {
        // Set before the call, so that a delegate which causes further data to arrive does not get
        // the report twice.
        reportedZoomChange_ = true;
        d->graphViewDidUpdateFromDateZoom(*this, previousDateZoom_, dateZoom_, activeRange_);
    }
}

// --- Look -------------------------------------------------------------------------------

void PVDateGraphView::setTopMarginColor(gfx::Color color) {
    topMarginColor_ = color;
    setNeedsDisplay();
}

void PVDateGraphView::setDisableXAxis(bool disable) {
    disableXAxis_ = disable;
    setNeedsLayout();
    setNeedsDisplay();
}

void PVDateGraphView::setMinimumSize(gfx::Size size) {
    minimumSize_ = size;
    invalidateIntrinsicContentSize();
}

// A dimension without a positive minimum is reported as having no intrinsic size, which leaves it
// to the surrounding layout.
gfx::Size PVDateGraphView::intrinsicContentSize() const {
    return {minimumSize_.width > 0 ? minimumSize_.width : NoIntrinsicMetric,
            minimumSize_.height > 0 ? minimumSize_.height : NoIntrinsicMetric};
}

gfx::Size PVDateGraphView::sizeThatFits(gfx::Size size) const {
    return {std::max(size.width, minimumSize_.width), std::max(size.height, minimumSize_.height)};
}

// The height is later read from the view's own frame, so the view should come with one; layout
// sets its width and position. Passing null removes the current view and gives its space back to
// the stacks.
void PVDateGraphView::setDetailView(std::shared_ptr<ui::View> view) {
    if (detailView_)
        detailView_->removeFromSuperview();
    detailView_ = std::move(view);
    if (detailView_)
        addSubview(detailView_);
    dropAllTiles();
    setNeedsLayout();
}

void PVDateGraphView::setDayScopeType(int64_t type) {
    dayScopeType_ = type;
    dropAllTiles();
    setNeedsDisplay();
}

void PVDateGraphView::setDisableScrolling(bool disable) {
    scroll_->setScrollEnabled(!disable);
}

bool PVDateGraphView::disableScrolling() const {
    return !scroll_->isScrollEnabled();
}

// Tiles hold finished drawings made under the old traits, so they are drawn anew.
void PVDateGraphView::traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) {
    View::traitCollectionDidChange(previous);
    dropAllTiles();
    setNeedsDisplay();
}

void PVDateGraphView::enumerateVisibleCoordinatesWithBlock(
    const std::function<void(int64_t, const PVGraphSeriesPtr&, const PVChartPointPtr&)>& block)
    const {
    if (!activeRange_.startDate() || !activeRange_.endDate())
        return;
    const double minX = seconds(activeRange_.startDate());
    const double maxX = seconds(activeRange_.endDate());
    for (size_t s = 0; s < stacks_.size(); ++s) {
        for (const PVGraphSeriesPtr& series : stacks_[s].series) {
            for (const PVChartPointPtr& point : pointsOfSeries(*series, minX, maxX, false)) {
                const double x = point->xValueAsGenericType();
                // pointsOfSeries selects by the span of a point, so a bucket that straddles the
                // start can have its x before the range. This check keeps to x itself, with the
                // end excluded.
                if (x >= minX && x < maxX)
                    block(static_cast<int64_t>(s), series, point);
            }
        }
    }
}

// --- Scalar axis ------------------------------------------------------------------------

void PVDateGraphView::setScalarXAxis(bool scalar) {
    if (scalarXAxis_ == scalar)
        return;
    // On a scalar axis the whole axis fits the plot at once: its width no longer comes from the
    // time scope, scrolling is off and both ranges equal the axis. If no axis is set yet,
    // setEffectiveAxisRange does that last part later.
    scalarXAxis_ = scalar;
    setContentWidthFromTimeScope(!scalar);
    setDisableScrolling(scalar);
    if (scalar && axisRange_.startDate()) {
        cadenceRange_ = axisRange_;
        activeRange_ = axisRange_;
    }
    dropAllTiles();
    setNeedsLayout();
    setNeedsDisplay();
}

// --- Accessory views ----------------------------------------------------------------------

void PVDateGraphView::updateAccessoryViews() {
    for (Stack& stack : stacks_) {
        std::shared_ptr<ui::View> view;
        gfx::Rect frame;
        // The series whose axis the box shows offers the accessory.
        for (const PVGraphSeriesPtr& series : stack.series) {
            auto accessories = series->yAxisAccessoryViewDelegate().lock();
            if (!accessories)
                continue;
            const gfx::Size size = accessories->accessoryViewSizeForSeries(*series);
            // The first series with a live accessory delegate decides for the stack. If its size
            // is empty, the stack shows no accessory, and later series are not asked.
            if (size.isEmpty() || !activeRange_.startDate())
                break;
            view = accessories->seriesAccessoryViewForDateRange(*series, activeRange_, dateZoom_);
            const gfx::EdgeInsets insets = accessories->accessoryViewEdgeInsetsForSeries(*series);
            frame = {stack.axisRect.minX() + insets.left, stack.axisRect.minY() + insets.top,
                     size.width, size.height};
            break;
        }
        // A view that is handed back again stays in place and just gets a new frame; it is removed
        // only when another view or none replaces it.
        if (stack.accessoryView && stack.accessoryView != view)
            stack.accessoryView->removeFromSuperview();
        stack.accessoryView = view;
        if (!view)
            continue;
        if (view->superview().get() != this)
            addSubview(view);
        // Taps on the box still reach the graph (they are reported as y-axis taps).
        view->setUserInteractionEnabled(false);
        view->setFrame(frame);
    }
}

// --- Scroll-performance test ----------------------------------------------------------------

bool PVDateGraphView::testScrollPerformance(const std::string& testName,
                                            int64_t iterations,
                                            double delta,
                                            const base::Value&) {
    // Refused while another test runs, without iterations, with a step of zero that would never
    // move, or before there is an axis to scroll along.
    if (scrollTest_ || iterations <= 0 || delta == 0 || !axisRange_.startDate())
        return false;
    settle_.reset();
    scrollTest_ = ScrollTest{testName, iterations, delta, {}, base::Clock::current().uptime()};
    ui::Application::shared()->startedTest(testName);
    startAnimationTicks();
    return true;
}

void PVDateGraphView::scrollTestTick() {
    if (!scrollTest_)
        return;
    ScrollTest& test = *scrollTest_;
    const double now = base::Clock::current().uptime();
    // Each tick records the time since the one before; the first entry is the wait from the start
    // of the test to its first tick.
    test.frameTimes.push_back(now - test.lastFrame);
    test.lastFrame = now;
    const double maxOffset =
        std::max(0.0, scroll_->contentSize().width - scroll_->bounds().size.width);
    double offset = scroll_->contentOffset().x + test.delta;
    // Turns around at the ends: with a maximum of 1000, an offset of 990 and a step of 20, the
    // content stops at 1000 and then moves back by 20 a tick.
    if (offset <= 0 || offset >= maxOffset) {
        offset = std::clamp(offset, 0.0, maxOffset);
        test.delta = -test.delta;
    }
    scroll_->setContentOffset({offset, 0});
    if (--test.remaining > 0)
        return;
    // Name and times are taken out first because test refers into scrollTest_, which is cleared
    // next. Clearing it before settling also means that isScrolling no longer counts the test.
    std::vector<double> frames = std::move(test.frameTimes);
    const std::string name = test.name;
    scrollTest_.reset();
    std::sort(frames.begin(), frames.end());
    // With an even number of frames this is the upper of the two middle ones: the third of four.
    // The times are in seconds and are reported in milliseconds.
    const double median = frames.empty() ? 0 : frames[frames.size() / 2];
    const double longest = frames.empty() ? 0 : frames.back();
    settleOntoCadence(false);
    ui::Application::shared()->finishedTest(
        name, base::Value::dictionary({{"frames", base::Value(static_cast<int64_t>(frames.size()))},
                                       {"medianFrameMs", base::Value(median * 1000)},
                                       {"maxFrameMs", base::Value(longest * 1000)}}));
}

}  // namespace healthui
