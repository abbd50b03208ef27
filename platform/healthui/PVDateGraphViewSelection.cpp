// The date graph's selection: holding selects the nearest point of a
// selectable series, two fingers a range of points; a tap ends it.

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/SelfReference.h"
#include "healthui/PVDateGraphView.h"
#include "ui/gestures/LongPressGestureRecognizer.h"
#include "ui/gestures/TapGestureRecognizer.h"

namespace healthui {

namespace {

// How far from a point's span a touch may land, in seconds of the data.
double distanceToPoint(const PVChartPoint& point, double x) {
    // Inside the span the distance is 0; outside it, or when the span has no width, the nearer
    // edge counts. For a span of 100 to 200, x = 150 gives 0 and x = 230 gives min(130, 30) = 30.
    const double low = point.minXValueAsGenericType();
    const double high = point.maxXValueAsGenericType();
    if (x >= low && x <= high && high > low)
        return 0;
    return std::min(std::abs(x - low), std::abs(x - high));
}

}  // namespace

void PVDateGraphView::installGestures() {
    // The view holds the recognizers and they hold these handlers, so capturing a shared pointer
    // would form a cycle and keep the view alive. Each handler locks the weak pointer and does
    // nothing once the view is gone.
    auto weak = std::weak_ptr<PVDateGraphView>(base::sharedFrom(this));
    press_ = std::make_shared<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& r) {
        if (auto self = weak.lock())
            self->handlePress(r);
    });
    press_->setMinimumPressDuration(kSelectionPressDuration);
    addGestureRecognizer(press_);

    multiTouch_ =
        std::make_shared<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& r) {
            if (auto self = weak.lock())
                self->handleMultiTouch(r);
        });
    multiTouch_->setNumberOfTouchesRequired(2);
    multiTouch_->setMinimumPressDuration(0.05);
    addGestureRecognizer(multiTouch_);

    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& r) {
        if (auto self = weak.lock())
            self->handleTap(r);
    });
    tap_ = tap;
    addGestureRecognizer(tap_);
}

std::shared_ptr<ui::GestureRecognizer> PVDateGraphView::multiTouchGestureRecognizer() const {
    return multiTouch_;
}

// Needs installGestures to have run, since both recognizers are dereferenced unchecked. tap_ stays
// enabled, so taps on a y axis still reach the delegate. Enabling again does not bring back a
// selection dropped here.
void PVDateGraphView::setDisableSelection(bool disable) {
    disableSelection_ = disable;
    press_->setEnabled(!disable);
    multiTouch_->setEnabled(!disable);
    if (disable)
        finishSelection();
}

// Takes the first series of the touched stack that has points between the fingers. Unlike
// contextForPoint it tries no other stack and does not weigh one series against another. nullopt
// means there is nothing to select.
std::optional<PVGraphViewPointSelectionContext> PVDateGraphView::contextForRange(
    gfx::Point a,
    gfx::Point b) const {
    if (!activeRange_.startDate() || !activeRange_.endDate())
        return std::nullopt;
    // The overlap test below needs the left finger first. Whole points are swapped, which leaves
    // midY unchanged.
    if (a.x > b.x)
        std::swap(a, b);
    // The stack under the fingers' middle.
    const double midY = (a.y + b.y) / 2;
    int64_t stackIndex = -1;
    for (int64_t s = 0; s < stackCount(); ++s) {
        const gfx::Rect plot = plotRectForStack(s);
        // The loop runs on after a match, so on an edge shared by two plots the later stack wins.
        if (midY >= plot.minY() && midY <= plot.maxY())
            stackIndex = s;
    }
    if (stackIndex < 0)
        return std::nullopt;
    const double x0 = dateForViewX(a.x).timeIntervalSinceReferenceDate();
    const double x1 = dateForViewX(b.x).timeIntervalSinceReferenceDate();
    const double minX = activeRange_.startDate()->timeIntervalSinceReferenceDate();
    const double maxX = activeRange_.endDate()->timeIntervalSinceReferenceDate();
    for (const PVGraphSeriesPtr& series : stacks_[static_cast<size_t>(stackIndex)].series) {
        if (!series->allowsSelection() || !series->supportsRangeSelection())
            continue;
        const auto points = pointsOfSeries(*series, minX, maxX, false);
        // The points whose spans the fingers touch or enclose.
        size_t first = points.size();
        size_t last = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            const double low = points[i]->minXValueAsGenericType();
            const double high = points[i]->maxXValueAsGenericType();
            // For fingers at 100 and 200, a point spanning 190 to 220 counts and one spanning 210
            // to 220 does not. A point without a y value can't be an end of the range.
            if (high >= x0 && low <= x1 && points[i]->maxYValue()) {
                first = std::min(first, i);
                last = std::max(last, i);
            }
        }
        // With 5 points and no match, first is still 5 and last 0. With no points both are 0,
        // which only the second test catches.
        if (first > last || first == points.size())
            continue;
        PVGraphViewPointSelectionContext context;
        context.selectedSeries = series;
        context.stackOffset = stackIndex;
        const base::Date firstDate(points[first]->xValueAsGenericType());
        const base::Date lastDate(points[last]->xValueAsGenericType());
        // The ends snap to the x values of the chosen points, not to the fingers, and are kept in
        // root coordinates.
        const gfx::Point p0 = convertPointToView({viewXForDate(firstDate), 0}, nullptr);
        const gfx::Point p1 = convertPointToView({viewXForDate(lastDate), 0}, nullptr);
        context.selectedRangeXValues = {p0.x, p1.x};
        // These indexes count within the list fetched for the active range, so they mean nothing
        // against a list fetched for other dates.
        context.selectedPathIndexRange = {static_cast<double>(first), static_cast<double>(last)};
        context.selectedPointValueRange = {firstDate, lastDate};
        // Points between the two ends are added even when they have no y value.
        for (size_t i = first; i <= last; ++i)
            context.userInfo.push_back(points[i]->userInfo());
        return context;
    }
    return std::nullopt;
}

// Picks the point nearest in x among all selectable series of a stack, with no limit on the
// distance, so a touch far from the data still selects. The height of the touch matters only for
// the order of the stacks.
std::optional<PVGraphViewPointSelectionContext> PVDateGraphView::contextForPoint(
    gfx::Point point) const {
    if (!activeRange_.startDate() || !activeRange_.endDate())
        return std::nullopt;
    const double x = dateForViewX(point.x).timeIntervalSinceReferenceDate();
    const double minX = activeRange_.startDate()->timeIntervalSinceReferenceDate();
    const double maxX = activeRange_.endDate()->timeIntervalSinceReferenceDate();
    // The stack under the finger first; the others only when it has nothing to select.
    std::vector<int64_t> order;
    // With three stacks and a touch in stack 1, order grows from 0 to 1, 0 and then 1, 0, 2.
    for (int64_t s = 0; s < stackCount(); ++s) {
        const gfx::Rect plot = plotRectForStack(s);
        if (point.y >= plot.minY() && point.y <= plot.maxY())
            order.insert(order.begin(), s);
        else
            order.push_back(s);
    }
    for (int64_t s : order) {
        double best = std::numeric_limits<double>::infinity();
        std::optional<PVGraphViewPointSelectionContext> found;
        for (const PVGraphSeriesPtr& series : stacks_[static_cast<size_t>(s)].series) {
            if (!series->allowsSelection())
                continue;
            const auto points = pointsOfSeries(*series, minX, maxX, false);
            for (size_t i = 0; i < points.size(); ++i) {
                if (!points[i]->maxYValue())
                    continue;
                const double d = distanceToPoint(*points[i], x);
                // Only a strictly nearer point replaces the best one, so on a tie the earlier
                // point, or the earlier series, stays.
                if (d >= best)
                    continue;
                best = d;
                PVGraphViewPointSelectionContext context;
                context.selectedSeries = series;
                context.stackOffset = s;
                const base::Date date(points[i]->xValueAsGenericType());
                const double rootX = convertPointToView({viewXForDate(date), 0}, nullptr).x;
                // A single point is stored as a range with equal ends, so refreshSelectionContent
                // can treat both kinds of selection alike.
                context.selectedRangeXValues = {rootX, rootX};
                context.selectedPathIndexRange = {static_cast<double>(i), static_cast<double>(i)};
                context.selectedPointValueRange = {date, date};
                context.userInfo = {points[i]->userInfo()};
                found = std::move(context);
            }
        }
        if (found)
            return found;
    }
    return std::nullopt;
}

// Both gestures end up here. Without a context the current selection stays, so sliding over a
// place with nothing to select does not clear it.
void PVDateGraphView::updateSelection(std::optional<PVGraphViewPointSelectionContext> context,
                                      bool began) {
    if (!context)
        return;
    auto d = delegate();
    // The delegate hears of the beginning while selection_ is still empty. A gesture that begins
    // over an existing selection replaces it without this call.
    if (began && selection_.empty() && d)
        d->graphViewDidBeginSelection(*this);
    // Moves that stay on the same points stop here, so they cause no redraw and no delegate call.
    if (!began && !selection_.empty() && selection_.front().sameSelectionAs(*context))
        return;
    if (began && !selection_.empty() && selection_.front().sameSelectionAs(*context))
        return;
    selection_ = {std::move(*context)};
    // The count goes up whenever selection_ or its content changes, as in finishSelection and
    // refreshSelectionContent too.
    ++selectionGeneration_;
    setNeedsDisplay();
    if (d)
        d->graphViewDidUpdateSelectedPoint(*this, selection_);
}

void PVDateGraphView::handlePress(ui::GestureRecognizer& recognizer) {
    using State = ui::GestureRecognizer::State;
    const gfx::Point location = recognizer.locationInView(this);
    switch (recognizer.state()) {
        case State::Began:
            // Scrolling waits while a finger selects.
            scroll_->setScrollEnabled(false);
            updateSelection(contextForPoint(location), true);
            break;
        case State::Changed:
            updateSelection(contextForPoint(location), false);
            break;
        // Lifting the finger gives scrolling back but leaves the selection shown.
        default:
            scroll_->setScrollEnabled(true);
            break;
    }
}

void PVDateGraphView::handleMultiTouch(ui::GestureRecognizer& recognizer) {
    using State = ui::GestureRecognizer::State;
    // With fewer than two touches there is no second location to read. If the gesture is over by
    // then, scrolling must still come back here, because the switch below is not reached.
    if (recognizer.numberOfTouches() < 2) {
        if (recognizer.state() != State::Began && recognizer.state() != State::Changed)
            scroll_->setScrollEnabled(true);
        return;
    }
    const gfx::Point a = recognizer.locationOfTouch(0, this);
    const gfx::Point b = recognizer.locationOfTouch(1, this);
    switch (recognizer.state()) {
        case State::Began:
            scroll_->setScrollEnabled(false);
            updateSelection(contextForRange(a, b), true);
            break;
        case State::Changed:
            updateSelection(contextForRange(a, b), false);
            break;
        default:
            scroll_->setScrollEnabled(true);
            break;
    }
}

void PVDateGraphView::handleTap(ui::GestureRecognizer& recognizer) {
    const gfx::Point location = recognizer.locationInView(this);
    for (int64_t s = 0; s < stackCount(); ++s) {
        if (yAxisRectForStack(s).contains(location)) {
            if (auto d = delegate())
                d->graphViewDidTapYAxis(*this, s);
            // A tap on a y axis keeps the selection, whether or not there is a delegate.
            return;
        }
    }
    finishSelection();
}

// Harmless to call with nothing selected: the delegate hears of an end only if there was a
// selection.
void PVDateGraphView::finishSelection() {
    if (selection_.empty())
        return;
    selection_.clear();
    ++selectionGeneration_;
    setNeedsDisplay();
    if (auto d = delegate())
        d->graphViewDidEndSelection(*this);
}

// Rebuilds userInfo from the points now within the selected dates, leaving the dates themselves
// alone. If no point is left there, the selection stays with an empty userInfo.
void PVDateGraphView::refreshSelectionContent() {
    if (selection_.empty())
        return;
    // New blocks under a selection: its records may have changed.
    auto& current = selection_.front();
    // Both dates can be dereferenced because contextForRange and contextForPoint always set them.
    const double low =
        current.selectedPointValueRange.startDate()->timeIntervalSinceReferenceDate();
    const double high = current.selectedPointValueRange.endDate()->timeIntervalSinceReferenceDate();
    current.userInfo.clear();
    for (const PVChartPointPtr& p : pointsOfSeries(*current.selectedSeries, low, high, false)) {
        const double x = p->xValueAsGenericType();
        // Tests the point's own x value, so a point whose span merely reaches into the range is
        // left out. For a single point low equals high, and only points at exactly that x pass.
        if (x >= low && x <= high)
            current.userInfo.push_back(p->userInfo());
    }
    ++selectionGeneration_;
    if (auto d = delegate())
        d->graphViewDidUpdateAnnotationViewContentWithContexts(*this, selection_);
}

}  // namespace healthui
