/*
 * Shows a window onto larger content by moving the origin of its own bounds, driven by a finger,
 * by momentum, by code or by a pinch. Pan states go through beginDrag, updateDrag and endDrag;
 * endDrag and settleIfNeeded build one motion per axis, and a single display link calls tick,
 * which samples those motions, the timed scroll and the timed zoom until none is active. Offset
 * changes made here pass through applyContentOffset, which refreshes layout and indicators and
 * then tells delegate and observers. Those callbacks can change the view's state, so the flags are
 * tested again after many of them.
 */
#include "ui/lists/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "base/Clock.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "base/SelfReference.h"
#include "gfx/Color.h"
#include "ui/animation/DisplayLink.h"
#include "ui/animation/ViewAnimation.h"
#include "ui/gestures/GestureRecognizer.h"
#include "ui/gestures/PanGestureRecognizer.h"
#include "ui/gestures/PinchGestureRecognizer.h"
#include "ui/gestures/ScrollViewPanGestureRecognizer.h"
#include "ui/views/Window.h"

namespace ui {

namespace {

// Indicator geometry, in points.
constexpr double kIndicatorThickness = 3;
constexpr double kIndicatorMargin = 3;
// Keeps the bar visible for long content: a 600-point track showing 600 of 12000 points would give
// 30, which is raised to 36. A track shorter than this still limits the bar.
constexpr double kIndicatorMinimumLength = 36;
// While rubber-banding the bar shrinks, down to this.
constexpr double kIndicatorSquashedLength = 7;
// After scrolling stops the bars wait, then fade.
constexpr double kIndicatorFadeDelay = 0.5;
constexpr double kIndicatorFadeDuration = 0.3;
// Counts the fade as well: flashScrollIndicators waits 1.0 - 0.3 = 0.7 seconds and then fades for
// 0.3.
constexpr double kIndicatorFlashDuration = 1.0;

// Offsets this close count as equal (sub-pixel noise from the physics).
constexpr double kOffsetEpsilon = 1e-6;

// Drags that start closer to an axis than this slope lock onto it.
constexpr double kDirectionalLockSlope = 0.5;

// Zoom beyond the limits while pinching resists with this exponent.
constexpr double kZoomBounceExponent = 0.3;
// Shared by setZoomScale's animation and the return from a pinch beyond the limits.
constexpr double kZoomAnimationDuration = 0.3;

// Scroll views dragging right now; the main loop runs in Tracking while any does.
int gTrackingScrollViews = 0;

bool nearlyEqual(double a, double b) {
    return std::abs(a - b) <= kOffsetEpsilon;
}

bool nearlyEqual(gfx::Point a, gfx::Point b) {
    return nearlyEqual(a.x, b.x) && nearlyEqual(a.y, b.y);
}

// A thin bar; it never takes touches.
class ScrollIndicatorView : public View {
  public:
    std::string className() const override { return "ScrollIndicator"; }
};

// Lets the scroll view's pan and pinch run together.
class ZoomGestureDelegate : public GestureRecognizerDelegate {
  public:
    // Answers true for the scroll view's own pair, in either order, and false for any other
    // combination.
    bool gestureRecognizerShouldRecognizeSimultaneouslyWith(GestureRecognizer& recognizer,
                                                            GestureRecognizer& other) override {
        // Locking keeps the view alive while raw pointers to its recognizers are compared. The
        // pinch may still be null, which cannot match the address of a reference.
        auto scrollView = scrollView_.lock();
        if (!scrollView)
            return false;
        auto* pan = scrollView->panGestureRecognizer().get();
        auto* pinch = scrollView->pinchGestureRecognizer().get();
        return (&recognizer == pan && &other == pinch) || (&recognizer == pinch && &other == pan);
    }
    std::weak_ptr<ScrollView> scrollView_;
};

}  // namespace

// --- Life ------------------------------------------------------------------------------

ScrollView::ScrollView() {
    commonInit();
}

ScrollView::ScrollView(const gfx::Rect& frame) : View(frame) {
    commonInit();
}

// Gives back this view's share of gTrackingScrollViews; a view destroyed in mid-drag would
// otherwise leave the main loop in Tracking.
ScrollView::~ScrollView() {
    endTrackingMode();
    if (displayLink_)
        displayLink_->invalidate();
}

void ScrollView::commonInit() {
    setClipsToBounds(true);
    setMultipleTouchEnabled(true);
}

// Does the set-up that needs a weak reference to this view, which a constructor cannot obtain
// because no shared_ptr owns the object yet. The touch setters only store their value while pan_
// is null, so both values are handed over here.
void ScrollView::didCreate() {
    View::didCreate();
    std::weak_ptr<ScrollView> weak = base::sharedFrom(this);
    pan_ = std::make_shared<ScrollViewPanGestureRecognizer>(weak);
    pan_->name = "scroll";
    pan_->setDelaysTouchesBegan(delaysContentTouches_);
    pan_->setCancelsTouchesInView(canCancelContentTouches_);
    // The view holds the recognizer, so the block refers to the view weakly to avoid a cycle. The
    // cast holds because the block is attached to pan_ alone.
    pan_->addTarget(base::weakBlock(weak, [](const auto& self, GestureRecognizer& recognizer) {
        self->handlePan(static_cast<PanGestureRecognizer&>(recognizer));
    }));
    addGestureRecognizer(pan_);
    updateAdjustedContentInset();
}

std::shared_ptr<PanGestureRecognizer> ScrollView::panGestureRecognizer() const {
    return pan_;
}

// Null until the maximum zoom scale has first exceeded the minimum; see updatePinchRecognizer.
std::shared_ptr<PinchGestureRecognizer> ScrollView::pinchGestureRecognizer() const {
    return pinch_;
}

// --- Content ---------------------------------------------------------------------------

void ScrollView::setContentSize(gfx::Size size) {
    if (size == contentSize_)
        return;
    contentSize_ = size;
    // The inset can depend on whether the content overflows the bounds, so a new size may change
    // it.
    updateAdjustedContentInset();
    updateIndicators();
    setNeedsLayout();
}

void ScrollView::setContentInset(const gfx::EdgeInsets& inset) {
    if (inset == contentInset_)
        return;
    contentInset_ = inset;
    updateAdjustedContentInset();
    updateIndicators();
    setNeedsLayout();
}

void ScrollView::setContentInsetAdjustmentBehavior(
    ScrollViewContentInsetAdjustmentBehavior behavior) {
    if (behavior == insetAdjustmentBehavior_)
        return;
    insetAdjustmentBehavior_ = behavior;
    updateAdjustedContentInset();
}

gfx::EdgeInsets ScrollView::computeAdjustedContentInset() const {
    gfx::EdgeInsets inset = contentInset_;
    if (insetAdjustmentBehavior_ == ScrollViewContentInsetAdjustmentBehavior::Never)
        return inset;
    gfx::EdgeInsets safe = safeAreaInsets();
    bool horizontal = false;
    bool vertical = false;
    // Scrollability here is judged on contentInset alone: the safe area it adds
    // must not decide whether it is added.
    double w = bounds().size.width;
    double h = bounds().size.height;
    // With 780 points of content in 800 of bounds and a safe top of 47, 780 > 800 is false and
    // ScrollableAxes leaves the top alone. Had the 47 counted, 827 > 800 would have added it.
    bool scrollsX = contentSize_.width + contentInset_.horizontal() > w || alwaysBounceHorizontal_;
    bool scrollsY = contentSize_.height + contentInset_.vertical() > h || alwaysBounceVertical_;
    switch (insetAdjustmentBehavior_) {
        case ScrollViewContentInsetAdjustmentBehavior::Automatic:
            // The vertical safe area is added even to content that fits, the horizontal one only
            // where the view scrolls sideways.
            vertical = true;
            horizontal = scrollsX;
            break;
        case ScrollViewContentInsetAdjustmentBehavior::ScrollableAxes:
            vertical = scrollsY;
            horizontal = scrollsX;
            break;
        case ScrollViewContentInsetAdjustmentBehavior::Always:
            vertical = horizontal = true;
            break;
        case ScrollViewContentInsetAdjustmentBehavior::Never:
            break;
    }
    if (vertical) {
        inset.top += safe.top;
        inset.bottom += safe.bottom;
    }
    if (horizontal) {
        inset.left += safe.left;
        inset.right += safe.right;
    }
    return inset;
}

void ScrollView::updateAdjustedContentInset() {
    gfx::EdgeInsets adjusted = computeAdjustedContentInset();
    if (adjusted == adjustedContentInset_)
        return;
    gfx::EdgeInsets old = adjustedContentInset_;
    // Stored before anything below can call back, so a nested call that computes the same inset
    // returns at the comparison above.
    adjustedContentInset_ = adjusted;
    // A view resting at its leading edge keeps resting there.
    if (!tracking_ && !dragging_ && !decelerating_ && !animating_) {
        // If the top inset grows from 0 to 47, a view at 0 moves to -47 and its content starts
        // below the new inset, while one scrolled to 120 stays there. Skipped during touches and
        // motions, which set the offset themselves.
        gfx::Point offset = contentOffset();
        if (nearlyEqual(offset.y, -old.top))
            offset.y = -adjusted.top;
        if (nearlyEqual(offset.x, -old.left))
            offset.x = -adjusted.left;
        applyContentOffset(offset);
    }
    // The hook and the delegate run after the offset has moved, so they see an inset and an offset
    // that agree.
    adjustedContentInsetDidChange();
    if (auto d = delegate())
        d->scrollViewDidChangeAdjustedContentInset(*this);
    updateIndicators();
}

// Insets extend the range before the content's origin: a top inset of 47 makes -47 the resting
// offset at the top.
gfx::Point ScrollView::minimumContentOffset() const {
    return {-adjustedContentInset_.left, -adjustedContentInset_.top};
}

// Never below the minimum, so content smaller than the bounds has one resting offset and
// std::clamp gets an ordered range. With insets of 47 and 34 in 800 points of height, 1000 points
// of content give 1000 + 34 - 800 = 234; 300 points give -466, raised to -47.
gfx::Point ScrollView::maximumContentOffset() const {
    gfx::Point minimum = minimumContentOffset();
    gfx::Size size = bounds().size;
    return {std::max(minimum.x, contentSize_.width + adjustedContentInset_.right - size.width),
            std::max(minimum.y, contentSize_.height + adjustedContentInset_.bottom - size.height)};
}

gfx::Point ScrollView::clampedContentOffset(gfx::Point offset) const {
    gfx::Point minimum = minimumContentOffset();
    gfx::Point maximum = maximumContentOffset();
    return {std::clamp(offset.x, minimum.x, maximum.x), std::clamp(offset.y, minimum.y, maximum.y)};
}

// The tolerance keeps rounding in the sum from making content that fits exactly count as
// scrollable.
bool ScrollView::isHorizontallyScrollable() const {
    return contentSize_.width + adjustedContentInset_.horizontal() > bounds().size.width + 1e-9;
}

bool ScrollView::isVerticallyScrollable() const {
    return contentSize_.height + adjustedContentInset_.vertical() > bounds().size.height + 1e-9;
}

// An axis whose content fits has equal limits, so without bounces_ a drag could not move it, and
// alwaysBounceHorizontal_ alone is not enough.
bool ScrollView::canScrollHorizontally() const {
    return isHorizontallyScrollable() || (alwaysBounceHorizontal_ && bounces_);
}

bool ScrollView::canScrollVertically() const {
    return isVerticallyScrollable() || (alwaysBounceVertical_ && bounces_);
}

// --- Offset ----------------------------------------------------------------------------

void ScrollView::setContentOffset(gfx::Point offset) {
    // Moves the content without ending a drag or a deceleration. A timed scroll is stopped because
    // its next tick would overwrite the offset; the motions and the drag's origin are shifted by
    // the same delta and carry on from the new place.
    if (animating_)
        stopScrollAnimation();
    gfx::Point delta = offset - contentOffset();
    if (decelerating_) {
        motionX_.shift(delta.x);
        motionY_.shift(delta.y);
    }
    // For example, a drag from raw 100 that has reached 120 is re-centred to 1120: the delta of
    // 1000 makes the raw start 1100, and the next update again gives 1120 for the same finger
    // position.
    if (dragging_)
        dragStartRaw_ = dragStartRaw_ + delta;
    applyContentOffset(offset);
}

// Replaces any motion in progress. The offset is taken as given, so callers that need it within
// the limits clamp it first, as scrollRectToVisible does.
void ScrollView::setContentOffset(gfx::Point offset, bool animated) {
    stopDeceleration();
    stopScrollAnimation();
    // No animation starts when there is nowhere to go, so animating_ stays false and no
    // end-of-animation callback follows.
    if (!animated || nearlyEqual(offset, contentOffset())) {
        applyContentOffset(offset);
        return;
    }
    // Starting from the present offset lets a new scroll replace a running one without a jump.
    animationFrom_ = contentOffset();
    animationTo_ = offset;
    animationStart_ = base::Clock::current().uptime();
    animating_ = true;
    showIndicators();
    startDisplayLink();
}

// Compares exactly rather than with nearlyEqual, so a motion's last tiny correction still lands on
// its target. An unchanged offset causes no callbacks, which also ends the recursion when a
// delegate sets the same offset from its own callback.
void ScrollView::applyContentOffset(gfx::Point offset) {
    if (offset == contentOffset())
        return;
    gfx::Rect b = bounds();
    b.origin = offset;
    setBounds(b);
    scrollOffsetChanged();
}

// Layout, indicators and the subclass hook come before the delegate and observers, so outsiders
// find the bars already in place. Any of them may scroll or stop the view again from here.
void ScrollView::scrollOffsetChanged() {
    setNeedsLayout();
    updateIndicators();
    contentOffsetDidChange();
    if (auto d = delegate())
        d->scrollViewDidScroll(*this);
    offsetObservers_.forEach([&](ScrollViewOffsetObserver& observer) {
        observer.scrollViewContentOffsetDidChange(*this);
    });
}

// Where the content is heading: the end of a timed scroll, else the resting points of both
// motions, else the present offset.
gfx::Point ScrollView::decelerationTargetOffset() const {
    if (animating_)
        return animationTo_;
    if (decelerating_)
        return {motionX_.target(), motionY_.target()};
    return contentOffset();
}

// --- Behaviour -------------------------------------------------------------------------

void ScrollView::setScrollEnabled(bool enabled) {
    if (enabled == scrollEnabled_)
        return;
    scrollEnabled_ = enabled;
    // Disabling cancels a drag in progress.
    if (pan_)
        pan_->setEnabled(enabled);
}

void ScrollView::setAlwaysBounceVertical(bool always) {
    alwaysBounceVertical_ = always;
    // The flag counts as scrolling in computeAdjustedContentInset, so it can bring in the safe
    // area on this axis.
    updateAdjustedContentInset();
}

void ScrollView::setAlwaysBounceHorizontal(bool always) {
    alwaysBounceHorizontal_ = always;
    updateAdjustedContentInset();
}

void ScrollView::setDecelerationRate(ScrollViewDecelerationRate rate) {
    // The rate must stay below 1, since the projected distance divides by 1 - rate. At 1000 points
    // per second the limits give 1 point for 0.5 and 9999 points for 0.9999.
    decelerationRate_ = std::clamp(rate, 0.5, 0.9999);
}

void ScrollView::setDelaysContentTouches(bool delays) {
    delaysContentTouches_ = delays;
    if (pan_)
        pan_->setDelaysTouchesBegan(delays);
}

void ScrollView::setCanCancelContentTouches(bool can) {
    canCancelContentTouches_ = can;
    if (pan_)
        pan_->setCancelsTouchesInView(can);
}

// --- Dragging --------------------------------------------------------------------------

void ScrollView::panTouchDown() {
    if (scrollTest_)
        endScrollTest(false);
    // tracking_ marks a finger that is down, dragging_ a pan that has begun. A touch that never
    // becomes a pan sets only the first, and panTouchUp then settles the content.
    tracking_ = true;
    // A finger on moving content catches it where it is.
    stopDeceleration();
    stopScrollAnimation();
}

void ScrollView::panTouchUp() {
    // A drag still open when the finger lifts ends without velocity. If the pan's Ended state came
    // first, endDrag has already cleared both flags and nothing happens here.
    if (dragging_) {
        endDrag({0, 0});
        return;
    }
    if (!tracking_)
        return;
    tracking_ = false;
    // The touch may have caught a bounce half-way; without this the content would stay beyond its
    // edge or between pages.
    settleIfNeeded();
}

// Sets `final` to true with each refusal and to false when the pan may begin. In a view that
// scrolls only vertically, a translation of (12, 5) is refused and (5, 12) accepted; equal parts
// are accepted, because the comparisons are strict.
bool ScrollView::panCanBegin(gfx::Point translation, bool& final) const {
    final = true;
    if (!scrollEnabled_)
        return false;
    bool canX = canScrollHorizontally();
    bool canY = canScrollVertically();
    if (!canX && !canY)
        return false;
    // A drag mostly along the axis this view cannot scroll belongs to someone else.
    if (canX && !canY && std::abs(translation.y) > std::abs(translation.x))
        return false;
    if (canY && !canX && std::abs(translation.x) > std::abs(translation.y))
        return false;
    final = false;
    return true;
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
    switch (pan.state()) {
        case GestureRecognizer::State::Began:
            beginDrag(pan);
            break;
        case GestureRecognizer::State::Changed:
            updateDrag(pan);
            break;
        case GestureRecognizer::State::Ended: {
            // The content moves against the finger.
            gfx::Point v = pan.velocityInView(this);
            endDrag({-v.x, -v.y});
            break;
        }
        case GestureRecognizer::State::Cancelled:
            // A cancelled drag still goes through endDrag, so content beyond an edge springs back
            // and a paged view lands on a page.
            endDrag({0, 0});
            break;
        default:
            break;
    }
}

// Records the three references that the rest of the drag is measured from: the translation so far,
// the shown offset, and the raw offset without rubber-band resistance.
void ScrollView::beginDrag(PanGestureRecognizer& pan) {
    stopDeceleration();
    stopScrollAnimation();
    tracking_ = true;
    dragging_ = true;
    beginTrackingMode();

    // The finger may already have travelled before the pan was recognized. updateDrag subtracts
    // this part, so the content starts from where it is instead of jumping.
    gfx::Point t = pan.translationInView(this);
    dragStartTranslation_ = t;
    lockX_ = lockY_ = false;
    if (directionalLockEnabled_ && canScrollHorizontally() && canScrollVertically()) {
        // A translation of (20, 8) locks to horizontal since 8 <= 10, while (20, 15) passes
        // neither test and moves both axes. The choice holds until the next beginDrag.
        if (std::abs(t.y) <= kDirectionalLockSlope * std::abs(t.x)) {
            lockX_ = true;
        } else if (std::abs(t.x) <= kDirectionalLockSlope * std::abs(t.y)) {
            lockY_ = true;
        }
    }

    // Starting beyond an edge (a bounce caught mid-way) continues the band.
    gfx::Point offset = contentOffset();
    gfx::Point clamped = clampedContentOffset(offset);
    // The shown offset is kept for pagingTarget, which counts pages from where the drag began.
    dragStartOffset_ = offset;
    // Undoes the band's resistance so that updateDrag can apply it again without a jump. In 800
    // points of height, content shown 100 beyond the top has a raw overshoot of about 208, which
    // the band maps back to 100.
    dragStartRaw_ = {
        clamped.x + ScrollPhysics::inverseRubberBand(offset.x - clamped.x, bounds().size.width),
        clamped.y + ScrollPhysics::inverseRubberBand(offset.y - clamped.y, bounds().size.height)};

    showIndicators();
    if (auto d = delegate())
        d->scrollViewWillBeginDragging(*this);
    // The delegate may have ended the drag, for instance by taking the view out of its window,
    // which clears dragging_.
    if (dragging_)
        updateDrag(pan);
}

// Works from the whole translation since beginDrag rather than the last step, so rounding does not
// build up and the band relaxes along the same curve it stretched.
void ScrollView::updateDrag(PanGestureRecognizer& pan) {
    if (!dragging_)
        return;
    gfx::Point t = pan.translationInView(this) - dragStartTranslation_;
    gfx::Point minimum = minimumContentOffset();
    gfx::Point maximum = maximumContentOffset();
    gfx::Point offset = contentOffset();
    // Turns a raw offset into the one shown. With lo at 0 and a dimension of 800, a raw -100 shows
    // as about -51.5 when bouncing and as 0 when not.
    auto follow = [this](double raw, double lo, double hi, double dimension) {
        if (raw < lo)
            return bounces_ ? lo + ScrollPhysics::rubberBand(raw - lo, dimension) : lo;
        if (raw > hi)
            return bounces_ ? hi + ScrollPhysics::rubberBand(raw - hi, dimension) : hi;
        return raw;
    };
    // An axis that is locked out or cannot scroll keeps its present offset.
    if (canScrollHorizontally() && !lockY_)
        offset.x = follow(dragStartRaw_.x - t.x, minimum.x, maximum.x, bounds().size.width);
    if (canScrollVertically() && !lockX_)
        offset.y = follow(dragStartRaw_.y - t.y, minimum.y, maximum.y, bounds().size.height);
    applyContentOffset(offset);
}

// Chooses the page to rest on from the position, the flick velocity (points per second) and the
// drag's start. With 400-point pages, a start of 400 and an offset of 520, the position is 1.3: a
// forward flick gives page 2 (800), while a slow release or a backward flick gives page 1 (400).
gfx::Point ScrollView::pagingTarget(gfx::Point offset,
                                    gfx::Point velocity,
                                    gfx::Point start) const {
    gfx::Point minimum = minimumContentOffset();
    gfx::Point maximum = maximumContentOffset();
    auto axis = [](double offset, double start, double v, double lo, double hi, double page) {
        // A view without size has no pages, and dividing by its size must be avoided.
        if (page <= 0)
            return std::clamp(offset, lo, hi);
        double position = (offset - lo) / page;
        double startPage = std::round((start - lo) / page);
        // Rounding up makes a partial last page reachable: a range of 1000 with 400-point pages
        // gives 3, and its 1200 is clamped to 1000 at the end. The small subtraction keeps
        // division noise from adding a page.
        double lastPage = std::max(0.0, std::ceil((hi - lo) / page - 1e-6));
        double target;
        if (v > ScrollView::PagingFlickVelocity) {
            // The tolerance treats 1.9999999 as page 2, so a flick goes on to page 3. A plain
            // floor would give 1 + 1 = 2, and the flick would go nowhere.
            target = std::floor(position + 1e-6) + 1;
        } else if (v < -ScrollView::PagingFlickVelocity) {
            target = std::ceil(position - 1e-6) - 1;
        } else {
            target = std::round(position);
        }
        // A flick moves one page from where the drag began, never more.
        target = std::clamp(target, startPage - 1, startPage + 1);
        target = std::clamp(target, 0.0, lastPage);
        return std::clamp(lo + target * page, lo, hi);
    };
    gfx::Size size = bounds().size;
    return {axis(offset.x, start.x, velocity.x, minimum.x, maximum.x, size.width),
            axis(offset.y, start.y, velocity.y, minimum.y, maximum.y, size.height)};
}

// Ends the drag in a fixed order: find the natural resting place, let the subclass, the delegate
// and the observers adjust it, build a motion for each axis, clear the drag state, then report.
// Calls without an open drag do nothing, so Ended and panTouchUp may arrive in either order.
void ScrollView::endDrag(gfx::Point velocity) {
    if (!dragging_)
        return;
    // A locked or unscrollable axis gets no velocity, so a finger's sideways drift cannot carry it
    // after the release.
    bool moveX = canScrollHorizontally() && !lockY_;
    bool moveY = canScrollVertically() && !lockX_;
    if (!moveX)
        velocity.x = 0;
    if (!moveY)
        velocity.y = 0;

    gfx::Point offset = contentOffset();
    // Where the content would rest if nobody intervened. The motion lambda compares the final
    // target with it to see whether it was changed.
    gfx::Point natural;
    if (pagingEnabled_) {
        natural = pagingTarget(offset, velocity, dragStartOffset_);
    } else {
        // At a rate of 0.998, 1000 points per second carry the content 1 * 0.998 / 0.002 = 499
        // points. The clamp turns a projection beyond an edge into that edge.
        natural = clampedContentOffset(
            {ScrollPhysics::projectedOffset(offset.x, velocity.x, decelerationRate_),
             ScrollPhysics::projectedOffset(offset.y, velocity.y, decelerationRate_)});
    }
    // The hook, the delegate and the observers get the velocity in points per millisecond: 1500
    // per second arrives as 1.5.
    gfx::Point target = clampedContentOffset(
        targetContentOffsetForProposedContentOffset(natural, velocity * (1.0 / 1000.0)));
    if (auto d = delegate())
        d->scrollViewWillEndDragging(*this, velocity * (1.0 / 1000.0), target);
    if (!dragging_)
        return;  // the delegate stopped it
    offsetObservers_.forEach([&](ScrollViewOffsetObserver& observer) {
        observer.scrollViewWillEndDragging(*this, velocity * (1.0 / 1000.0), target);
    });
    // Clamped again because the calls above may have altered the target, or the limits themselves
    // through a new size or inset.
    target = clampedContentOffset(target);

    // Build the motion of each axis.
    gfx::Point minimum = minimumContentOffset();
    gfx::Point maximum = maximumContentOffset();
    // A lower rate loses speed sooner, so pages settle at least as quickly as the fast rate
    // allows.
    double pagingRate = std::min(decelerationRate_, ScrollViewDecelerationRateFast);
    auto motion = [&](double from, double v, double to, double naturalTo, double lo, double hi) {
        // An unchanged target keeps the finger's velocity and may bounce. With a range of 0 to
        // 1000 and a projection of 1400, natural and target are both 1000, yet the deceleration
        // runs past 1000 and springs back.
        if (!pagingEnabled_ && nearlyEqual(to, naturalTo))
            return ScrollPhysics::AxisMotion::decelerate(from, v, decelerationRate_, lo, hi,
                                                         bounces_);
        // Content released beyond an edge and bound for that same edge is pulled back by the
        // spring, which takes the release velocity into account.
        bool outside = from < lo - kOffsetEpsilon || from > hi + kOffsetEpsilon;
        if (outside && nearlyEqual(to, std::clamp(from, lo, hi)))
            return ScrollPhysics::AxisMotion::springTo(from, v, to);
        // A chosen page or a changed target must be hit exactly. decelerateTo takes no velocity;
        // the distance and the rate shape this curve.
        return ScrollPhysics::AxisMotion::decelerateTo(
            from, to, pagingEnabled_ ? pagingRate : decelerationRate_);
    };
    motionX_ = motion(offset.x, velocity.x, target.x, natural.x, minimum.x, maximum.x);
    motionY_ = motion(offset.y, velocity.y, target.y, natural.y, minimum.y, maximum.y);
    bool willDecelerate = motionX_.duration() > 0 || motionY_.duration() > 0;

    // Cleared before the offset moves and the delegate is told, so callbacks find the drag over
    // and a setContentOffset made from one no longer shifts dragStartRaw_.
    dragging_ = false;
    tracking_ = false;
    endTrackingMode();
    if (!willDecelerate) {
        // Within half a point of the target: rest exactly there.
        applyContentOffset({motionX_.target(), motionY_.target()});
    } else {
        // Set before scrollViewDidEndDragging, so the delegate can stop the motion from that
        // callback; the checks below then keep the display link from starting.
        decelerating_ = true;
        decelerationStart_ = base::Clock::current().uptime();
    }
    if (auto d = delegate())
        d->scrollViewDidEndDragging(*this, willDecelerate);
    if (!willDecelerate) {
        hideIndicatorsSoon(kIndicatorFadeDelay);
        return;
    }
    if (!decelerating_)
        return;  // stopped from the callback
    if (auto d = delegate())
        d->scrollViewWillBeginDecelerating(*this);
    if (decelerating_)
        startDisplayLink();
}

// Brings content at rest in an invalid place, beyond an edge or between pages, back to a valid
// one. It runs after a touch that never became a drag, and leaves a running motion alone.
void ScrollView::settleIfNeeded() {
    if (decelerating_ || animating_)
        return;
    gfx::Point offset = contentOffset();
    gfx::Point target =
        // Not after a drag: the offset may have been set anywhere since the last one.
        pagingEnabled_ ? pagingTarget(offset, {0, 0}, offset) : clampedContentOffset(offset);
    if (nearlyEqual(offset, target)) {
        if (indicatorsShown_)
            hideIndicatorsSoon(kIndicatorFadeDelay);
        return;
    }
    // No finger speed is involved here, so both springs start from rest.
    motionX_ = ScrollPhysics::AxisMotion::springTo(offset.x, 0, target.x);
    motionY_ = ScrollPhysics::AxisMotion::springTo(offset.y, 0, target.y);
    decelerating_ = true;
    decelerationStart_ = base::Clock::current().uptime();
    showIndicators();
    if (auto d = delegate())
        d->scrollViewWillBeginDecelerating(*this);
    if (decelerating_)
        startDisplayLink();
}

// Leaves the content where it is and tells the delegate nothing; the end is reported only by
// finishDeceleration, when a motion runs its course.
void ScrollView::stopDeceleration() {
    if (!decelerating_)
        return;
    decelerating_ = false;
    stopDisplayLinkIfIdle();
}

void ScrollView::stopScrollAnimation() {
    if (!animating_)
        return;
    animating_ = false;
    // Cleared so that a later ordinary scroll is not reported as having reached the top.
    animationScrollsToTop_ = false;
    stopDisplayLinkIfIdle();
}

// The flag falls before the delegate is called. Cleared afterwards, it would cancel a motion that
// the delegate had just started from the callback.
void ScrollView::finishDeceleration() {
    decelerating_ = false;
    stopDisplayLinkIfIdle();
    hideIndicatorsSoon(kIndicatorFadeDelay);
    if (auto d = delegate())
        d->scrollViewDidEndDecelerating(*this);
}

void ScrollView::finishScrollAnimation() {
    // Copied first, because the flags are reset before the callback. The delegate hears one of the
    // two endings, never both.
    bool toTop = animationScrollsToTop_;
    animating_ = false;
    animationScrollsToTop_ = false;
    stopDisplayLinkIfIdle();
    hideIndicatorsSoon(kIndicatorFadeDelay);
    if (auto d = delegate()) {
        if (toTop) {
            d->scrollViewDidScrollToTop(*this);
        } else {
            d->scrollViewDidEndScrollingAnimation(*this);
        }
    }
}

// --- Frames ----------------------------------------------------------------------------

void ScrollView::startDisplayLink() {
    // The link is made on first use and later only resumed. Its block holds the view weakly, so a
    // running link does not keep the view alive.
    if (!displayLink_) {
        displayLink_ = DisplayLink::displayLink(
            base::weakBlock(this, [](const auto& self, DisplayLink&) { self->tick(); }));
        return;
    }
    displayLink_->setPaused(false);
}

// The deceleration, the timed scroll and the timed zoom share one link, so ending one must not
// pause it while another still needs frames.
void ScrollView::stopDisplayLinkIfIdle() {
    // Paused rather than invalidated: this may run inside the link's own callback.
    if (displayLink_ && !decelerating_ && !animating_ && !zoomAnimating_)
        displayLink_->setPaused(true);
}

void ScrollView::tick() {
    // A callback below may release the last outside reference to this view; holding one here keeps
    // the members valid until the method returns.
    std::shared_ptr<View> keep = shared_from_this();
    // One reading of the clock serves all three parts, so a zoom and a scroll running together
    // stay in step.
    double now = base::Clock::current().uptime();
    // The zoom goes first because it moves the offset to hold its anchor. A timed scroll then sets
    // its own offset on top, which is how an animated zoomToRect ends centred.
    if (zoomAnimating_) {
        double elapsed = now - zoomAnimationStart_;
        double p = AnimationTiming::withCurve(ViewAnimationCurve::EaseInOut)
                       .progress(elapsed, kZoomAnimationDuration);
        // Progress follows elapsed time, not the number of frames, so a late frame still lands in
        // the right place. The last one uses the exact end value, leaving no rounding behind.
        bool done = elapsed >= kZoomAnimationDuration;
        double scale = done ? zoomAnimationTo_
                            : zoomAnimationFrom_ + (zoomAnimationTo_ - zoomAnimationFrom_) * p;
        applyZoomScale(scale, zoomAnimationAnchor_);
        if (done) {
            zoomAnimating_ = false;
            // Only the bounce after a pinch owes the delegate an end-of-zoom call; an animated
            // setZoomScale does not make one.
            bool bouncing = zoomBouncing_;
            zoomBouncing_ = false;
            // Holding the anchor still while zooming out can leave the offset beyond the new,
            // smaller range.
            applyContentOffset(clampedContentOffset(contentOffset()));
            stopDisplayLinkIfIdle();
            if (bouncing) {
                if (auto d = delegate())
                    d->scrollViewDidEndZooming(*this, zoomingView().get(), zoomScale_);
            }
        }
    }
    if (animating_) {
        double elapsed = now - animationStart_;
        double p = AnimationTiming::withCurve(ViewAnimationCurve::EaseInOut)
                       .progress(elapsed, ScrollAnimationDuration);
        bool done = elapsed >= ScrollAnimationDuration;
        gfx::Point offset =
            done ? animationTo_ : animationFrom_ + (animationTo_ - animationFrom_) * p;
        applyContentOffset(offset);
        // Applying the offset calls the delegate, which may have stopped this animation already.
        if (done && animating_)
            finishScrollAnimation();
    }
    if (decelerating_) {
        double t = now - decelerationStart_;
        applyContentOffset({motionX_.offsetAt(t), motionY_.offsetAt(t)});
        // The deceleration ends only when both axes have come to rest, so the shorter motion waits
        // for the longer.
        if (decelerating_ && motionX_.isFinishedAt(t) && motionY_.isFinishedAt(t))
            finishDeceleration();
    }
    stopDisplayLinkIfIdle();
}

// --- Run-loop mode ---------------------------------------------------------------------

void ScrollView::beginTrackingMode() {
    // The per-view flag makes the counter count views rather than calls. When nested scroll views
    // drag together, the first one in enters Tracking and the last one out leaves it.
    if (inTrackingMode_)
        return;
    inTrackingMode_ = true;
    if (gTrackingScrollViews++ == 0)
        base::RunLoop::main().setCurrentMode(base::RunLoopMode::Tracking);
}

// Reached from endDrag, from leaving the window and from the destructor; the flag makes repeated
// calls harmless.
void ScrollView::endTrackingMode() {
    if (!inTrackingMode_)
        return;
    inTrackingMode_ = false;
    if (--gTrackingScrollViews == 0)
        base::RunLoop::main().setCurrentMode(base::RunLoopMode::Default);
}

// --- Scrolling by code -----------------------------------------------------------------

void ScrollView::scrollRectToVisible(const gfx::Rect& rect, bool animated) {
    // The part of the bounds not covered by insets, so a rectangle hidden under an inset does not
    // count as visible.
    gfx::Rect visible = gfx::Rect(contentOffset(), bounds().size).insetBy(adjustedContentInset_);
    gfx::Point offset = contentOffset();
    auto axis = [](double offset, double lo, double hi, double visibleLo, double visibleHi) {
        double length = visibleHi - visibleLo;
        // With 100 to 500 visible, a rectangle at 50 to 80 moves the offset by -50 and one at 550
        // to 600 by +100. One at 450 to 950 is too long to fit, so its leading edge is aligned
        // instead, by +350.
        if (hi - lo > length || lo < visibleLo)
            return offset + (lo - visibleLo);
        if (hi > visibleHi)
            return offset + (hi - visibleHi);
        return offset;
    };
    gfx::Rect r = rect.standardized();
    offset.x = axis(offset.x, r.minX(), r.maxX(), visible.minX(), visible.maxX());
    offset.y = axis(offset.y, r.minY(), r.maxY(), visible.minY(), visible.maxY());
    // A rectangle near or outside the content's edge cannot push the view beyond its limits.
    offset = clampedContentOffset(offset);
    if (nearlyEqual(offset, contentOffset()))
        return;
    setContentOffset(offset, animated);
}

// Returns true only when it has asked for a scroll; a refusal by the flag or the delegate, or a
// view already at the top, gives false.
bool ScrollView::scrollToTop() {
    if (!scrollsToTop_)
        return false;
    if (auto d = delegate(); d && !d->scrollViewShouldScrollToTop(*this))
        return false;
    // The top is the negative top inset, not zero, and the horizontal position is kept.
    gfx::Point top = {contentOffset().x, minimumContentOffset().y};
    if (nearlyEqual(top, contentOffset()))
        return false;
    setContentOffset(top, true);
    // Set after setContentOffset, which can clear this flag while stopping an earlier scroll.
    // Taking animating_ leaves it false if no animation is running.
    animationScrollsToTop_ = animating_;
    return true;
}

// Scrolls only if the window holds exactly one eligible scroll view; with several, no choice is
// made and the result is false.
bool ScrollView::scrollToTopInWindow(Window& window) {
    std::vector<ScrollView*> found;
    // A std::function because the walk calls itself. Returning at a hidden or nearly transparent
    // view skips its whole subtree, so scroll views inside it do not count either.
    std::function<void(View&)> walk = [&](View& view) {
        if (view.isHidden() || view.alpha() < 0.01)
            return;
        if (auto* scrollView = dynamic_cast<ScrollView*>(&view);
            scrollView && scrollView->scrollsToTop())
            found.push_back(scrollView);
        for (const auto& sub : view.subviews())
            walk(*sub);
    };
    walk(window);
    if (found.size() != 1)
        return false;
    return found.front()->scrollToTop();
}

// --- Indicators ------------------------------------------------------------------------

void ScrollView::setShowsVerticalScrollIndicator(bool shows) {
    showsVerticalScrollIndicator_ = shows;
    updateIndicators();
}

void ScrollView::setShowsHorizontalScrollIndicator(bool shows) {
    showsHorizontalScrollIndicator_ = shows;
    updateIndicators();
}

void ScrollView::setIndicatorStyle(ScrollViewIndicatorStyle style) {
    indicatorStyle_ = style;
    updateIndicators();
}

void ScrollView::setVerticalScrollIndicatorInsets(const gfx::EdgeInsets& insets) {
    verticalIndicatorInsets_ = insets;
    updateIndicators();
}

void ScrollView::setHorizontalScrollIndicatorInsets(const gfx::EdgeInsets& insets) {
    horizontalIndicatorInsets_ = insets;
    updateIndicators();
}

void ScrollView::setScrollIndicatorInsets(const gfx::EdgeInsets& insets) {
    verticalIndicatorInsets_ = insets;
    horizontalIndicatorInsets_ = insets;
    updateIndicators();
}

// The null test matters before the bars exist: both members are null then, and a null view would
// match them.
bool ScrollView::isScrollIndicator(const View* view) const {
    return view && (view == verticalIndicator_.get() || view == horizontalIndicator_.get());
}

// Reads the alpha being presented, since hideIndicatorsSoon sets alpha to 0 inside an animation
// that still has to wait and fade.
bool ScrollView::isShowingVerticalScrollIndicator() const {
    return verticalIndicator_ && !verticalIndicator_->isHidden() &&
           verticalIndicator_->presentationAlpha() > 0.01;
}

bool ScrollView::isShowingHorizontalScrollIndicator() const {
    return horizontalIndicator_ && !horizontalIndicator_->isHidden() &&
           horizontalIndicator_->presentationAlpha() > 0.01;
}

// Makes both bars together on first use, so a test of verticalIndicator_ stands for both
// elsewhere.
void ScrollView::ensureIndicators() {
    if (verticalIndicator_)
        return;
    for (auto* slot : {&verticalIndicator_, &horizontalIndicator_}) {
        auto bar = base::make<ScrollIndicatorView>();
        bar->setUserInteractionEnabled(false);
        bar->setCornerRadius(kIndicatorThickness / 2);
        bar->setAlpha(0);
        bar->setHidden(true);
        *slot = bar;
        // The member is assigned before the bar is added so that didAddSubview recognizes it. The
        // other way round, the second bar would pass for content while horizontalIndicator_ was
        // still null.
        View::performWithoutAnimation([&] { addSubview(bar); });
    }
}

void ScrollView::showIndicators() {
    ensureIndicators();
    indicatorsShown_ = true;
    ++indicatorGeneration_;
    // The bars appear at once, even when the caller is inside an animation of its own.
    // updateIndicators then hides the bar of an axis that should not show one.
    View::performWithoutAnimation([&] {
        verticalIndicator_->setAlpha(1);
        horizontalIndicator_->setAlpha(1);
    });
    updateIndicators();
}

void ScrollView::hideIndicatorsSoon(double delay) {
    if (!verticalIndicator_)
        return;
    indicatorsShown_ = false;
    std::shared_ptr<View> vertical = verticalIndicator_;
    std::shared_ptr<View> horizontal = horizontalIndicator_;
    // The overrides give the fade its own duration and curve when it is started inside another
    // animation. With the usual delay, the bars are gone 0.5 + 0.3 = 0.8 seconds after scrolling
    // stops.
    View::animate(
        kIndicatorFadeDuration, delay,
        ViewAnimationOptionOverrideInheritedDuration | ViewAnimationOptionOverrideInheritedCurve,
        [&] {
            vertical->setAlpha(0);
            horizontal->setAlpha(0);
        });
}

void ScrollView::flashScrollIndicators() {
    showIndicators();
    // During a touch or a motion the bars are left on, and the end of that activity hides them.
    if (!tracking_ && !decelerating_ && !animating_)
        hideIndicatorsSoon(kIndicatorFlashDuration - kIndicatorFadeDuration);
}

void ScrollView::updateIndicators() {
    if (!verticalIndicator_)
        return;
    // The bars are subviews and move with the bounds origin, so they are placed anew at each
    // offset change. An inherited animation would make them trail behind the content.
    View::performWithoutAnimation([&] {
        gfx::Color color = indicatorStyle_ == ScrollViewIndicatorStyle::White
                               ? gfx::Color::white().withAlpha(0.35)
                           : indicatorStyle_ == ScrollViewIndicatorStyle::Black
                               ? gfx::Color::black().withAlpha(0.35)
                               : gfx::Color::dynamic(gfx::Color::black().withAlpha(0.35),
                                                     gfx::Color::white().withAlpha(0.35));
        verticalIndicator_->setBackgroundColor(color);
        horizontalIndicator_->setBackgroundColor(color);

        gfx::Rect b = bounds();
        gfx::Point offset = b.origin;
        gfx::Point minimum = minimumContentOffset();
        gfx::Point maximum = maximumContentOffset();
        const gfx::EdgeInsets& inset = adjustedContentInset_;
        // An axis that can only bounce has nothing more to show, so it gets no bar.
        bool showV = showsVerticalScrollIndicator_ && isVerticallyScrollable();
        bool showH = showsHorizontalScrollIndicator_ && isHorizontallyScrollable();

        // Length and position of a bar along a track for one axis.
        auto place = [](double trackStart, double trackLength, double visible, double extent,
                        double offset, double lo, double hi, double& start, double& length) {
            // A 600-point track with 800 of 3200 points visible gives a bar of 150. The lower
            // bound of 1 on the extent avoids dividing by zero for empty content.
            length = std::min(trackLength, std::max(kIndicatorMinimumLength,
                                                    trackLength * visible / std::max(extent, 1.0)));
            // With equal limits there is no distance to measure, so the bar sits at the start of
            // its track.
            double progress = hi > lo ? std::clamp((offset - lo) / (hi - lo), 0.0, 1.0) : 0;
            start = trackStart + progress * (trackLength - length);
            // Beyond an edge the bar loses one point per point of overshoot and stays pinned to
            // that end: a bar of 150 with 40 points of overshoot becomes 110, and it stops
            // shrinking at 7.
            if (offset < lo) {
                length = std::max(kIndicatorSquashedLength, length - (lo - offset));
                start = trackStart;
            } else if (offset > hi) {
                length = std::max(kIndicatorSquashedLength, length - (offset - hi));
                start = trackStart + trackLength - length;
            }
        };

        verticalIndicator_->setHidden(!showV);
        if (showV) {
            const gfx::EdgeInsets& vi = verticalIndicatorInsets_;
            // Measured from the bounds origin, which is the scroll offset, so the track stands
            // still on screen while the content moves.
            double top = b.minY() + inset.top + vi.top + kIndicatorMargin;
            // When both bars show, each gives up 3 + 3 = 6 points at its far end so that they do
            // not meet in the corner.
            double bottom = b.maxY() - inset.bottom - vi.bottom - kIndicatorMargin -
                            (showH ? kIndicatorThickness + kIndicatorMargin : 0);
            double start = 0, length = 0;
            // Insets taller than the view would make the track negative; it becomes empty instead.
            place(top, std::max(0.0, bottom - top), b.height(),
                  contentSize_.height + inset.vertical(), offset.y, minimum.y, maximum.y, start,
                  length);
            verticalIndicator_->setFrame(
                {b.maxX() - vi.right - kIndicatorMargin - kIndicatorThickness, start,
                 kIndicatorThickness, length});
        }
        horizontalIndicator_->setHidden(!showH);
        if (showH) {
            const gfx::EdgeInsets& hi = horizontalIndicatorInsets_;
            double left = b.minX() + inset.left + hi.left + kIndicatorMargin;
            double right = b.maxX() - inset.right - hi.right - kIndicatorMargin -
                           (showV ? kIndicatorThickness + kIndicatorMargin : 0);
            double start = 0, length = 0;
            place(left, std::max(0.0, right - left), b.width(),
                  contentSize_.width + inset.horizontal(), offset.x, minimum.x, maximum.x, start,
                  length);
            horizontalIndicator_->setFrame(
                {start, b.maxY() - hi.bottom - kIndicatorMargin - kIndicatorThickness, length,
                 kIndicatorThickness});
        }
    });
}

// --- View ------------------------------------------------------------------------------

void ScrollView::layoutSubviews() {
    View::layoutSubviews();
    updateAdjustedContentInset();
    // Needed even though the line above may do the same: with an unchanged inset that call returns
    // early, while a new bounds size still moves the bars.
    updateIndicators();
}

void ScrollView::safeAreaInsetsDidChange() {
    View::safeAreaInsetsDidChange();
    updateAdjustedContentInset();
}

void ScrollView::didAddSubview(View* subview) {
    View::didAddSubview(subview);
    // The bars stay above the content.
    if (!verticalIndicator_ || isScrollIndicator(subview))
        return;
    bringSubviewToFront(verticalIndicator_);
    bringSubviewToFront(horizontalIndicator_);
}

void ScrollView::didMoveToWindow() {
    View::didMoveToWindow();
    if (!window()) {
        // Off screen nothing keeps moving, and the run loop leaves Tracking.
        stopDeceleration();
        stopScrollAnimation();
        zoomAnimating_ = false;
        // The stop methods above may have returned early or found zoomAnimating_ still set, so the
        // link is checked once more now that all three flags are clear.
        stopDisplayLinkIfIdle();
        endTrackingMode();
        dragging_ = false;
        tracking_ = false;
    }
    updateAdjustedContentInset();
}

// --- Zooming ---------------------------------------------------------------------------

std::shared_ptr<View> ScrollView::zoomingView() {
    // Asked anew each time rather than stored. Without a delegate, or when it names no view, the
    // zoom methods do nothing.
    auto d = delegate();
    return d ? d->viewForZoomingInScrollView(*this) : nullptr;
}

void ScrollView::setMinimumZoomScale(double scale) {
    // Kept positive because applyZoomScale refuses a scale of zero or less and handlePinch divides
    // by this limit.
    minimumZoomScale_ = std::max(scale, 1e-3);
    updatePinchRecognizer();
}

void ScrollView::setMaximumZoomScale(double scale) {
    maximumZoomScale_ = std::max(scale, 1e-3);
    updatePinchRecognizer();
}

// Creates the pinch the first time the scales leave room to zoom. It remains if that range later
// closes, and handlePinch then works with equal limits.
void ScrollView::updatePinchRecognizer() {
    if (pinch_ || maximumZoomScale_ <= minimumZoomScale_)
        return;
    std::weak_ptr<ScrollView> weak = base::sharedFrom(this);
    pinch_ = std::make_shared<PinchGestureRecognizer>();
    pinch_->name = "zoom";
    pinch_->addTarget(base::weakBlock(weak, [](const auto& self, GestureRecognizer& recognizer) {
        self->handlePinch(static_cast<PinchGestureRecognizer&>(recognizer));
    }));
    auto gestureDelegate = std::make_shared<ZoomGestureDelegate>();
    gestureDelegate->scrollView_ = weak;
    zoomGestureDelegate_ = gestureDelegate;
    pinch_->setDelegate(gestureDelegate);
    // Both recognizers get the same delegate, so the answer is the same whichever of them is
    // asked.
    pan_->setDelegate(gestureDelegate);
    addGestureRecognizer(pinch_);
}

void ScrollView::setZoomScale(double scale) {
    setZoomScale(scale, false);
}

void ScrollView::setZoomScale(double scale, bool animated) {
    // The inner max keeps the range ordered, as std::clamp requires: with a minimum of 2 and a
    // maximum of 1, both limits become 2.
    scale = std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
    if (!zoomingView())
        return;
    gfx::Size size = bounds().size;
    // The anchor is relative to the visible area's corner, so the content in the middle of the
    // view stays there.
    gfx::Point anchor = {size.width / 2, size.height / 2};
    if (!animated) {
        // A zoom animation left running would overwrite this scale at its next tick.
        zoomAnimating_ = false;
        stopDisplayLinkIfIdle();
        applyZoomScale(scale, anchor);
        applyContentOffset(clampedContentOffset(contentOffset()));
        return;
    }
    zoomAnimationFrom_ = zoomScale_;
    zoomAnimationTo_ = scale;
    zoomAnimationAnchor_ = anchor;
    zoomAnimationStart_ = base::Clock::current().uptime();
    zoomAnimating_ = true;
    startDisplayLink();
}

// Takes a rectangle in the zooming view's own coordinates and makes it fill as much of the bounds
// as the zoom limits allow.
void ScrollView::zoomToRect(const gfx::Rect& rect, bool animated) {
    auto view = zoomingView();
    if (!view || rect.isEmpty())
        return;
    gfx::Size size = bounds().size;
    // The smaller ratio lets the whole rectangle fit: 100 by 100 in bounds of 400 by 800 gives 4
    // and 8, so 4 is used.
    double scale = std::min(size.width / rect.width(), size.height / rect.height());
    scale = std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
    // Zoom about the origin, then centre the rect.
    double from = zoomScale_;
    // The final scale is really applied, even for an animated zoom, because the centred offset can
    // only be measured and clamped with the content at that size.
    applyZoomScale(scale, {0, 0});
    gfx::Rect zoomed = view->convertRectToView(rect, this);
    gfx::Point centered =
        clampedContentOffset({zoomed.midX() - size.width / 2, zoomed.midY() - size.height / 2});
    if (!animated) {
        applyContentOffset(centered);
        return;
    }
    // Returns to the old scale about the same anchor, which undoes the offset's scaling too: an
    // offset of 100 that doubled to 200 comes back to 100. The zoom and scroll animations then run
    // side by side from there.
    applyZoomScale(from, {0, 0});
    setZoomScale(scale, true);
    setContentOffset(centered, true);
}

void ScrollView::applyZoomScale(double scale, gfx::Point anchorInBounds) {
    auto view = zoomingView();
    if (!view || scale <= 0)
        return;
    double old = zoomScale_;
    // Read before the inset update below, which may itself move the offset.
    gfx::Point offset = contentOffset();
    gfx::Rect before = view->frame();
    View::performWithoutAnimation([&] {
        view->setTransform(gfx::AffineTransform::scale(scale, scale));
        // The zooming view's frame keeps its origin; the content grows with it.
        gfx::Rect after = view->frame();
        // Scaling about the centre moves the frame's origin: a 100-point frame at 0, doubled,
        // starts at -50. Adding the difference of 50 to the centre brings it back to 0.
        view->setCenter(view->center() + (before.origin - after.origin));
    });
    zoomScale_ = scale;
    gfx::Rect frame = view->frame();
    // Uses the far edges rather than the width and height, so space before the zooming view counts
    // as content: a view 200 wide placed at 20 gives 220.
    contentSize_ = {frame.maxX(), frame.maxY()};
    updateAdjustedContentInset();
    // The content point under the anchor stays under it.
    double k = old > 0 ? scale / old : 1;
    // With an offset of 100, an anchor of 200 and a doubled scale, the content point 300 moves to
    // 600 and the offset becomes 300 * 2 - 200 = 400, so the point is still 200 from the corner.
    // The result is not clamped here; callers do that when the zoom ends.
    gfx::Point anchored = {(offset.x + anchorInBounds.x) * k - anchorInBounds.x,
                           (offset.y + anchorInBounds.y) * k - anchorInBounds.y};
    applyContentOffset(anchored);
    if (auto d = delegate())
        d->scrollViewDidZoom(*this);
}

void ScrollView::handlePinch(PinchGestureRecognizer& pinch) {
    auto view = zoomingView();
    if (!view)
        return;
    // A location in this view includes the scroll offset; subtracting it leaves the position
    // within the visible area, which applyZoomScale expects.
    gfx::Point anchor = pinch.locationInView(this) - contentOffset();
    switch (pinch.state()) {
        case GestureRecognizer::State::Began:
            zoomAnimating_ = false;
            zooming_ = true;
            // Later scales multiply this one, so the pinch's scale is taken against the gesture's
            // start and not the last step.
            pinchStartScale_ = zoomScale_;
            if (auto d = delegate())
                d->scrollViewWillBeginZooming(*this, view.get());
            // Falls through so that the scale the pinch already has when it is recognized is
            // applied at once.
            [[fallthrough]];
        case GestureRecognizer::State::Changed: {
            double scale = pinchStartScale_ * pinch.scale();
            double lo = minimumZoomScale_;
            double hi = std::max(minimumZoomScale_, maximumZoomScale_);
            if (bouncesZoom_) {
                // With a limit of 4, fingers asking for 8 get 4 * 2^0.3, about 4.92. Below a
                // minimum of 1, asking for 0.5 gives about 0.81.
                if (scale > hi)
                    scale = hi * std::pow(scale / hi, kZoomBounceExponent);
                if (scale < lo)
                    scale = lo * std::pow(scale / lo, kZoomBounceExponent);
            } else {
                scale = std::clamp(scale, lo, hi);
            }
            applyZoomScale(scale, anchor);
            break;
        }
        case GestureRecognizer::State::Ended:
        case GestureRecognizer::State::Cancelled: {
            zooming_ = false;
            double lo = minimumZoomScale_;
            double hi = std::max(minimumZoomScale_, maximumZoomScale_);
            double clamped = std::clamp(zoomScale_, lo, hi);
            if (clamped != zoomScale_) {
                // The zoom is not over yet: tick sees this mark when the bounce ends and only then
                // calls scrollViewDidEndZooming.
                zoomBouncing_ = true;
                zoomAnimationFrom_ = zoomScale_;
                zoomAnimationTo_ = clamped;
                zoomAnimationAnchor_ = anchor;
                zoomAnimationStart_ = base::Clock::current().uptime();
                zoomAnimating_ = true;
                startDisplayLink();
                break;
            }
            // While the pan is still dragging, the offset may rightly be in the rubber band, and
            // endDrag will settle it.
            if (!dragging_)
                applyContentOffset(clampedContentOffset(contentOffset()));
            if (auto d = delegate())
                d->scrollViewDidEndZooming(*this, view.get(), zoomScale_);
            break;
        }
        default:
            break;
    }
}

}  // namespace ui
