#pragma once
// A view that shows a part of content larger than itself and lets the user move
// it: the content offset is the bounds' origin, so subviews (the content) move
// as it changes. It drags with its own pan recogniser, rubber-bands beyond the
// edges, decelerates after a release with an exponential-decay model on
// base::Clock (frames advance on a display link, so a ManualClock drives it),
// springs back into range, pages, animates offset changes, draws fading scroll
// indicators and tells a weak delegate about all of it. Subclasses (tables,
// collections, text views) lay out in layoutSubviews and must call
// ScrollView::layoutSubviews. Not a container of view controllers, and not a
// layout: the content size is whatever the owner sets.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/WeakSet.h"
#include "gfx/Geometry.h"
#include "ui/lists/ScrollPhysics.h"
#include "ui/views/View.h"

namespace ui {

class DisplayLink;
class GestureRecognizerDelegate;
class PanGestureRecognizer;
class PinchGestureRecognizer;
class ScrollView;
class ScrollViewPanGestureRecognizer;
class Window;

// How the safe area adds to contentInset in adjustedContentInset.
enum class ScrollViewContentInsetAdjustmentBehavior {
    // The safe area's top and bottom always; its left and right on a
    // horizontally scrollable view.
    Automatic,
    // The safe area on each axis the view scrolls on (content larger than the
    // bounds, or alwaysBounce… for that axis).
    ScrollableAxes,
    Never,
    Always,
};

// What dragging does to the keyboard (stored for the text system).
enum class ScrollViewKeyboardDismissMode { None, OnDrag, Interactive };

// The colour of the scroll indicators: dark (Default, Black) or light (White).
enum class ScrollViewIndicatorStyle { Default, Black, White };

// The share of velocity a deceleration keeps per millisecond.
using ScrollViewDecelerationRate = double;
inline constexpr ScrollViewDecelerationRate ScrollViewDecelerationRateNormal = 0.998;
inline constexpr ScrollViewDecelerationRate ScrollViewDecelerationRateFast = 0.99;

// Hears about a scroll view's scrolling. Every operation is optional.
// Order for a drag: willBeginDragging, didScroll…, willEndDragging,
// didEndDragging(willDecelerate), then when decelerating willBeginDecelerating,
// didScroll…, didEndDecelerating.
class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;

    // After every change of the content offset (dragging, decelerating,
    // animating, or set by code).
    virtual void scrollViewDidScroll(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewWillBeginDragging(ScrollView& scrollView) { (void)scrollView; }
    // The finger lifted. `velocity` is the content offset's velocity in points
    // per millisecond; `targetContentOffset` is where scrolling will come to
    // rest (a page with paging), and scrolling ends wherever the delegate
    // leaves it (kept within the scrollable range).
    virtual void scrollViewWillEndDragging(ScrollView& scrollView,
                                           gfx::Point velocity,
                                           gfx::Point& targetContentOffset) {
        (void)scrollView;
        (void)velocity;
        (void)targetContentOffset;
    }
    virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {
        (void)scrollView;
        (void)willDecelerate;
    }
    virtual void scrollViewWillBeginDecelerating(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) { (void)scrollView; }
    // Once at the end of setContentOffset(…, true) or scrollRectToVisible(…, true)
    // (not when a touch or another change interrupted it).
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) { (void)scrollView; }

    virtual bool scrollViewShouldScrollToTop(ScrollView& scrollView) {
        (void)scrollView;
        return true;
    }
    virtual void scrollViewDidScrollToTop(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidChangeAdjustedContentInset(ScrollView& scrollView) {
        (void)scrollView;
    }

    // Zooming: the subview that scales (none: no zooming).
    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView& scrollView) {
        (void)scrollView;
        return nullptr;
    }
    virtual void scrollViewWillBeginZooming(ScrollView& scrollView, View* view) {
        (void)scrollView;
        (void)view;
    }
    virtual void scrollViewDidZoom(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndZooming(ScrollView& scrollView, View* view, double scale) {
        (void)scrollView;
        (void)view;
        (void)scale;
    }
};

// Hears of every change of a scroll view's content offset, after its
// delegate: for those who follow the scrolling without being the delegate
// (a navigation bar collapsing its large title).
class ScrollViewOffsetObserver {
  public:
    virtual ~ScrollViewOffsetObserver() = default;
    virtual void scrollViewContentOffsetDidChange(ScrollView& scrollView) = 0;
    // A drag was released; after the delegate, may move where it comes to rest.
    virtual void scrollViewWillEndDragging(ScrollView& scrollView,
                                           gfx::Point velocity,
                                           gfx::Point& targetContentOffset) {
        (void)scrollView;
        (void)velocity;
        (void)targetContentOffset;
    }
};

class ScrollView : public View {
  public:
    // Duration of setContentOffset(…, true) and scrollRectToVisible(…, true).
    static constexpr double ScrollAnimationDuration = 0.3;
    // Release speed (points per second) above which a paging view moves on to
    // the next page in the direction of the flick.
    static constexpr double PagingFlickVelocity = 300;

    ScrollView();
    explicit ScrollView(const gfx::Rect& frame);
    ~ScrollView() override;
    // Installs the pan recogniser; subclasses call ScrollView::didCreate first.
    void didCreate() override;

    std::string className() const override { return "ScrollView"; }

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    // Held weakly.
    void addOffsetObserver(const std::shared_ptr<ScrollViewOffsetObserver>& observer) {
        offsetObservers_.add(observer);
    }
    void removeOffsetObserver(const std::shared_ptr<ScrollViewOffsetObserver>& observer) {
        offsetObservers_.remove(observer);
    }

    // --- Content --------------------------------------------------------------------
    gfx::Size contentSize() const { return contentSize_; }
    void setContentSize(gfx::Size size);

    // The bounds' origin. The plain setter moves at once and never clamps; while
    // the user drags or the view decelerates, the motion carries on from the new
    // offset (so content can be re-centred mid-scroll); it stops an offset
    // animation. Inside a View::animate block the bounds animate as usual.
    gfx::Point contentOffset() const { return bounds().origin; }
    void setContentOffset(gfx::Point offset);
    // Animated: moves there over ScrollAnimationDuration on the clock (didScroll
    // every frame, then didEndScrollingAnimation). Not animated: stops any
    // deceleration or animation first, then moves at once.
    void setContentOffset(gfx::Point offset, bool animated);

    // Extra room around the content (the scrollable range grows by it).
    const gfx::EdgeInsets& contentInset() const { return contentInset_; }
    void setContentInset(const gfx::EdgeInsets& inset);
    // contentInset plus the part of the safe area the adjustment behaviour takes.
    // A view resting at its top (or left) edge stays there when this changes.
    gfx::EdgeInsets adjustedContentInset() const { return adjustedContentInset_; }
    ScrollViewContentInsetAdjustmentBehavior contentInsetAdjustmentBehavior() const {
        return insetAdjustmentBehavior_;
    }
    void setContentInsetAdjustmentBehavior(ScrollViewContentInsetAdjustmentBehavior behavior);
    // Called when adjustedContentInset changed (before the delegate hears of it).
    virtual void adjustedContentInsetDidChange() {}

    // The scrollable range: offsets from -adjustedInset.left/top to the point
    // where the content's far edge plus its inset meets the bounds' far edge
    // (never below the minimum).
    gfx::Point minimumContentOffset() const;
    gfx::Point maximumContentOffset() const;
    gfx::Point clampedContentOffset(gfx::Point offset) const;
    // Whether the content (with its insets) is larger than the bounds on an axis.
    bool isHorizontallyScrollable() const;
    bool isVerticallyScrollable() const;

    // --- Behaviour ------------------------------------------------------------------
    // Off: the pan does not begin (and an ongoing drag is cancelled).
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);
    // Releases settle on multiples of the bounds size from the minimum offset;
    // a flick faster than PagingFlickVelocity moves one page on.
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
    // A drag that starts mostly along one axis stays on it.
    bool isDirectionalLockEnabled() const { return directionalLockEnabled_; }
    void setDirectionalLockEnabled(bool enabled) { directionalLockEnabled_ = enabled; }
    // Rubber-banding beyond the edges and springing back; off clamps to the range.
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    // Lets an axis bounce (and drag) even when its content fits.
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool always);
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool always);
    // Share of velocity kept per millisecond (ScrollViewDecelerationRateNormal
    // by default).
    ScrollViewDecelerationRate decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(ScrollViewDecelerationRate rate);

    // Whether content touches wait until the pan failed (false: they arrive at
    // once, and the pan cancels them when it begins).
    bool delaysContentTouches() const { return delaysContentTouches_; }
    void setDelaysContentTouches(bool delays);
    // Whether a beginning drag cancels the content's touches (true by default).
    bool canCancelContentTouches() const { return canCancelContentTouches_; }
    void setCanCancelContentTouches(bool can);

    ScrollViewKeyboardDismissMode keyboardDismissMode() const { return keyboardDismissMode_; }
    void setKeyboardDismissMode(ScrollViewKeyboardDismissMode mode) { keyboardDismissMode_ = mode; }

    // --- State ----------------------------------------------------------------------
    // A finger is on the content (from touch-down, before any drag).
    bool isTracking() const { return tracking_; }
    // The pan began and the finger is still down.
    bool isDragging() const { return dragging_; }
    // Moving on its own after a release (decelerating, bouncing back, settling
    // on a page).
    bool isDecelerating() const { return decelerating_; }
    // An animated setContentOffset / scrollRectToVisible / scroll to top runs.
    bool isScrollAnimating() const { return animating_; }
    // Where the running deceleration or offset animation will come to rest; the
    // current offset when neither runs.
    gfx::Point decelerationTargetOffset() const;

    // The pan that drags the content; its view is this scroll view unless
    // someone added it to another view (it keeps scrolling this one).
    std::shared_ptr<PanGestureRecognizer> panGestureRecognizer() const;

    // --- Scrolling by code ----------------------------------------------------------
    // Scrolls as little as needed to show `rect` (content coordinates) inside
    // the bounds less the adjusted inset, within the scrollable range; a rect
    // larger than that area shows its top-left part.
    void scrollRectToVisible(const gfx::Rect& rect, bool animated);
    // The status-bar tap: scrolls to the top (animated) unless scrollsToTop is
    // off or the delegate refuses; didScrollToTop follows when it got there.
    // Answers whether it scrolls.
    bool scrollToTop();
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool scrolls) { scrollsToTop_ = scrolls; }
    // The status-bar tap for a window: scrolls the one visible scroll view with
    // scrollsToTop in it (none when there are several). Answers whether one scrolled.
    static bool scrollToTopInWindow(Window& window);

    // --- Indicators -----------------------------------------------------------------
    // Thin rounded bars along the right and bottom edges, shown while the
    // content moves and faded out shortly after it stops.
    bool showsVerticalScrollIndicator() const { return showsVerticalScrollIndicator_; }
    void setShowsVerticalScrollIndicator(bool shows);
    bool showsHorizontalScrollIndicator() const { return showsHorizontalScrollIndicator_; }
    void setShowsHorizontalScrollIndicator(bool shows);
    ScrollViewIndicatorStyle indicatorStyle() const { return indicatorStyle_; }
    void setIndicatorStyle(ScrollViewIndicatorStyle style);
    // Insets of the indicator tracks from the bounds (on top of the adjusted
    // content inset's top/bottom for the vertical one and left/right for the
    // horizontal one).
    const gfx::EdgeInsets& verticalScrollIndicatorInsets() const {
        return verticalIndicatorInsets_;
    }
    void setVerticalScrollIndicatorInsets(const gfx::EdgeInsets& insets);
    const gfx::EdgeInsets& horizontalScrollIndicatorInsets() const {
        return horizontalIndicatorInsets_;
    }
    void setHorizontalScrollIndicatorInsets(const gfx::EdgeInsets& insets);
    // Sets both.
    void setScrollIndicatorInsets(const gfx::EdgeInsets& insets);
    // Shows the indicators briefly.
    void flashScrollIndicators();
    // Whether a subview is one of the indicator bars (subclasses that walk their
    // subviews skip them).
    bool isScrollIndicator(const View* view) const;
    // Whether an indicator is showing now (visible and not faded out).
    bool isShowingVerticalScrollIndicator() const;
    bool isShowingHorizontalScrollIndicator() const;

    // --- Zooming ----------------------------------------------------------------------
    // Zooming scales the delegate's viewForZoomingInScrollView with a transform
    // and scales the content size with it. It is possible once the delegate
    // answers a view and maximumZoomScale > minimumZoomScale.
    double minimumZoomScale() const { return minimumZoomScale_; }
    void setMinimumZoomScale(double scale);
    double maximumZoomScale() const { return maximumZoomScale_; }
    void setMaximumZoomScale(double scale);
    double zoomScale() const { return zoomScale_; }
    // Clamped to the minimum and maximum.
    void setZoomScale(double scale);
    void setZoomScale(double scale, bool animated);
    // Zooms so that `rect` (in the zooming view's coordinates) fills the bounds.
    void zoomToRect(const gfx::Rect& rect, bool animated);
    bool bouncesZoom() const { return bouncesZoom_; }
    void setBouncesZoom(bool bounces) { bouncesZoom_ = bounces; }
    bool isZooming() const { return zooming_; }
    bool isZoomBouncing() const { return zoomBouncing_; }
    // The pinch that zooms; null until zooming is possible (see above).
    std::shared_ptr<PinchGestureRecognizer> pinchGestureRecognizer() const;

    // A scroll performance test: the content moves `delta` points a frame down
    // to its end and back up, `iterations` times, reported to the
    // application's startedTest / finishedTest with each frame's time (ms,
    // "frameTimes"). A touch or a newer test stops it (failedTest).
    void performScrollTest(const std::string& name, int64_t iterations, double delta);
    bool isRunningScrollTest() const { return scrollTest_ != nullptr; }

    // View:
    void layoutSubviews() override;
    void safeAreaInsetsDidChange() override;
    void didAddSubview(View* subview) override;
    void didMoveToWindow() override;

  protected:
    // Called after every change of the content offset, before the delegate's
    // scrollViewDidScroll (subclasses tile their content here or in layoutSubviews).
    virtual void contentOffsetDidChange() {}
    // Where a release should come to rest, before the delegate's
    // scrollViewWillEndDragging sees it: `proposed` is the deceleration's end (or
    // the page), `velocity` in points per millisecond. Collection views ask their
    // layout here; the default keeps `proposed`.
    virtual gfx::Point targetContentOffsetForProposedContentOffset(gfx::Point proposed,
                                                                   gfx::Point velocity) {
        (void)velocity;
        return proposed;
    }

  private:
    friend class ScrollViewPanGestureRecognizer;
    struct ScrollTest;
    void stepScrollTest();
    void endScrollTest(bool finished);
    std::shared_ptr<ScrollTest> scrollTest_;

    void commonInit();
    // The pan's hooks.
    void panTouchDown();
    void panTouchUp();
    bool panCanBegin(gfx::Point translation, bool& final) const;
    void handlePan(PanGestureRecognizer& pan);
    void beginDrag(PanGestureRecognizer& pan);
    void updateDrag(PanGestureRecognizer& pan);
    void endDrag(gfx::Point velocity);

    // Moves the bounds origin; callbacks when it changed.
    void applyContentOffset(gfx::Point offset);
    void scrollOffsetChanged();
    void settleIfNeeded();
    void stopDeceleration();
    void stopScrollAnimation();
    void finishDeceleration();
    void finishScrollAnimation();
    void startDisplayLink();
    void stopDisplayLinkIfIdle();
    void tick();
    // The page to rest on; a flick moves at most one page from `start` (the
    // drag's start).
    gfx::Point pagingTarget(gfx::Point offset, gfx::Point velocity, gfx::Point start) const;
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    void beginTrackingMode();
    void endTrackingMode();

    void updateAdjustedContentInset();
    gfx::EdgeInsets computeAdjustedContentInset() const;

    void showIndicators();
    void hideIndicatorsSoon(double delay);
    void updateIndicators();
    void ensureIndicators();

    // Zooming.
    std::shared_ptr<View> zoomingView();
    void updatePinchRecognizer();
    void handlePinch(PinchGestureRecognizer& pinch);
    void applyZoomScale(double scale, gfx::Point anchorInBounds);

    std::weak_ptr<ScrollViewDelegate> delegate_;
    base::WeakSet<ScrollViewOffsetObserver> offsetObservers_;
    gfx::Size contentSize_;
    gfx::EdgeInsets contentInset_;
    gfx::EdgeInsets adjustedContentInset_;
    ScrollViewContentInsetAdjustmentBehavior insetAdjustmentBehavior_ =
        ScrollViewContentInsetAdjustmentBehavior::Automatic;

    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool directionalLockEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    ScrollViewDecelerationRate decelerationRate_ = ScrollViewDecelerationRateNormal;
    bool delaysContentTouches_ = false;
    bool canCancelContentTouches_ = true;
    ScrollViewKeyboardDismissMode keyboardDismissMode_ = ScrollViewKeyboardDismissMode::None;
    bool scrollsToTop_ = true;

    // Touch state.
    bool tracking_ = false;
    bool dragging_ = false;
    bool inTrackingMode_ = false;
    bool lockX_ = false;               // directional lock: only horizontal motion
    bool lockY_ = false;               // only vertical motion
    gfx::Point dragStartRaw_;          // the un-rubber-banded offset at translation zero
    gfx::Point dragStartTranslation_;  // the pan's translation when the drag began
    gfx::Point dragStartOffset_;
    std::shared_ptr<ScrollViewPanGestureRecognizer> pan_;

    // Free motion after a release.
    bool decelerating_ = false;
    double decelerationStart_ = 0;
    ScrollPhysics::AxisMotion motionX_;
    ScrollPhysics::AxisMotion motionY_;

    // Offset animation.
    bool animating_ = false;
    bool animationScrollsToTop_ = false;
    double animationStart_ = 0;
    gfx::Point animationFrom_;
    gfx::Point animationTo_;

    std::shared_ptr<DisplayLink> displayLink_;

    // Indicators.
    bool showsVerticalScrollIndicator_ = true;
    bool showsHorizontalScrollIndicator_ = true;
    ScrollViewIndicatorStyle indicatorStyle_ = ScrollViewIndicatorStyle::Default;
    gfx::EdgeInsets verticalIndicatorInsets_;
    gfx::EdgeInsets horizontalIndicatorInsets_;
    std::shared_ptr<View> verticalIndicator_;
    std::shared_ptr<View> horizontalIndicator_;
    bool indicatorsShown_ = false;
    uint64_t indicatorGeneration_ = 0;

    // Zooming.
    double minimumZoomScale_ = 1;
    double maximumZoomScale_ = 1;
    double zoomScale_ = 1;
    bool bouncesZoom_ = true;
    bool zooming_ = false;
    bool zoomBouncing_ = false;
    double pinchStartScale_ = 1;
    bool zoomAnimating_ = false;
    double zoomAnimationFrom_ = 1;
    double zoomAnimationTo_ = 1;
    double zoomAnimationStart_ = 0;
    gfx::Point zoomAnimationAnchor_;
    std::shared_ptr<PinchGestureRecognizer> pinch_;
    std::shared_ptr<GestureRecognizerDelegate> zoomGestureDelegate_;
};

}  // namespace ui
