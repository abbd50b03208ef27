/*
 * Shows one child controller at a time as a page in a paging scroll view, and moves to another by
 * a drag or by setViewControllers(). At rest the data source's neighbours only reserve slots
 * beside the current page; a neighbour becomes the pending child once the pages move towards it.
 * Offset changes lead to reveal(), and coming to rest leads to finishTransition() or, for paging
 * by code, endProgrammaticTransition(). Both then ask for new neighbours and lay the slots out
 * around the current page again. placing_ and programmatic_ mark offset changes made by code,
 * which must not reveal a neighbour.
 */
#include "ui/controllers/PageViewController.h"

#include <algorithm>
#include <cmath>

#include "base/Assert.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "ui/lists/ScrollView.h"
#include "ui/views/Screen.h"
#include "ui/views/View.h"

namespace ui {

namespace {

// An offset within this of a page's counts as resting on it.
constexpr double kRestTolerance = 1;
// How far the pages must move before the neighbour counts as revealed.
constexpr double kRevealThreshold = 0.5;

// The controller's view: lays the pages out when its size changes.
class PageContainerView final : public View {
  public:
    using View::View;
    std::string className() const override { return "PageContainerView"; }
    // Weak, because the controller holds this view: a strong pointer back would keep both alive.
    std::weak_ptr<PageViewController> controller;
    void layoutSubviews() override {
        if (auto pvc = controller.lock())
            pvc->layoutPages();
    }
};

}  // namespace

// The paging scroll view that holds the pages; reports every offset change.
class PageViewController::PageScrollView final : public ScrollView {
  public:
    using ScrollView::ScrollView;
    std::string className() const override { return "PageScrollView"; }
    // A plain pointer: the scroll view can outlive the controller through scrollView(), so the
    // controller's destructor clears it.
    PageViewController* owner = nullptr;

  protected:
    void contentOffsetDidChange() override {
        if (owner)
            owner->scrollOffsetChanged();
    }
};

// Hears when the pages come to rest.
class PageViewController::ScrollListener final : public ScrollViewDelegate {
  public:
    // Weak, because the controller owns the listener.
    std::weak_ptr<PageViewController> controller;

    // When the pages still glide after the finger lifts, the rest is reported by
    // scrollViewDidEndDecelerating() instead, so that one drag isn't finished twice.
    void scrollViewDidEndDragging(ScrollView&, bool willDecelerate) override {
        if (willDecelerate)
            return;
        if (auto pvc = controller.lock())
            pvc->scrollDidRest();
    }
    void scrollViewDidEndDecelerating(ScrollView&) override {
        if (auto pvc = controller.lock())
            pvc->scrollDidRest();
    }
    // Ends the animated scroll that setViewControllers() starts.
    void scrollViewDidEndScrollingAnimation(ScrollView&) override {
        if (auto pvc = controller.lock())
            pvc->scrollDidRest();
    }
};

// A negative spacing counts as 0, so a stride isn't shorter than a page.
PageViewController::PageViewController(PageViewControllerTransitionStyle style,
                                       PageViewControllerNavigationOrientation orientation,
                                       double interPageSpacing)
    : style_(style), orientation_(orientation), spacing_(std::max(0.0, interPageSpacing)) {
    BASE_ASSERT(style == PageViewControllerTransitionStyle::Scroll,
                "only the scroll transition style is offered");
}

PageViewController::~PageViewController() {
    if (scroll_)
        scroll_->owner = nullptr;
}

// The listener needs a shared pointer to this controller, which can't be had in the constructor.
void PageViewController::didCreate() {
    ViewController::didCreate();
    listener_ = std::make_shared<ScrollListener>();
    listener_->controller = base::sharedFrom(this);
}

// --- The view ----------------------------------------------------------------------------

void PageViewController::loadView() {
    auto root = base::make<PageContainerView>(Screen::main()->bounds());
    root->controller = base::sharedFrom(this);
    root->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    // The scroll view sticks out of the root by half the spacing at both ends, so the root does
    // the clipping.
    root->setClipsToBounds(true);
    scroll_ = base::make<PageScrollView>();
    scroll_->owner = this;
    scroll_->setDelegate(listener_);
    scroll_->setPagingEnabled(true);
    scroll_->setShowsHorizontalScrollIndicator(false);
    scroll_->setShowsVerticalScrollIndicator(false);
    scroll_->setScrollsToTop(false);
    scroll_->setClipsToBounds(false);
    // Slot offsets are plain multiples of the stride; insets added by the scroll view would shift
    // where the pages rest.
    scroll_->setContentInsetAdjustmentBehavior(ScrollViewContentInsetAdjustmentBehavior::Never);
    if (isHorizontal())
        scroll_->setAlwaysBounceHorizontal(true);
    else
        scroll_->setAlwaysBounceVertical(true);
    root->addSubview(scroll_);
    setView(root);
    // Pages set before the view was loaded are put in now. This has to follow setView(), as
    // installPage() reads the size of the loaded view.
    if (current_) {
        refreshNeighbours();
        installPage(current_, slotOfCurrent());
    }
    layoutPages();
}

std::shared_ptr<ScrollView> PageViewController::scrollView() const {
    return scroll_;
}

// A pending page counts until the scroll rests, even if the pages have been dragged back to where
// they started.
bool PageViewController::isTransitioning() const {
    return pending_ != nullptr || programmatic_ ||
           (scroll_ && (scroll_->isDragging() || scroll_->isDecelerating()));
}

std::vector<std::shared_ptr<ViewController>> PageViewController::viewControllers() const {
    if (!current_)
        return {};
    return {current_};
}

// During a transition the old neighbours stay, because the slots in use are worked out from them.
// A transition with a pending page asks the new source when it ends.
void PageViewController::setDataSource(std::weak_ptr<PageViewControllerDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    if (!isTransitioning()) {
        refreshNeighbours();
        placeContent();
    }
}

// --- Geometry ----------------------------------------------------------------------------

bool PageViewController::isRightToLeft() const {
    auto v = viewIfLoaded();
    return isHorizontal() && v &&
           v->effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft;
}

// 0 until the view is loaded; the stride is then the spacing alone.
double PageViewController::pageLength() const {
    auto v = viewIfLoaded();
    if (!v)
        return 0;
    return isHorizontal() ? v->bounds().size.width : v->bounds().size.height;
}

double PageViewController::stride() const {
    return pageLength() + spacing_;
}

int PageViewController::slotCount() const {
    int count = current_ ? 1 : 0;
    if (before_)
        ++count;
    if (after_)
        ++count;
    return count;
}

// Slots count from the left or top. Logically the order is before, current, after, and a missing
// neighbour takes no slot; right to left mirrors it. With only an after page, the current one is
// in slot 0 and the after page in slot 1; mirrored, they are in 1 and 0.
int PageViewController::slotOfCurrent() const {
    int logical = before_ ? 1 : 0;
    return isRightToLeft() ? slotCount() - 1 - logical : logical;
}

// Means something only while that neighbour exists: with a before page and no after page,
// Side::After gives slot 2 of 2, past the end.
int PageViewController::slotOf(Side side) const {
    int logical = side == Side::Before ? 0 : (before_ ? 2 : 1);
    return isRightToLeft() ? slotCount() - 1 - logical : logical;
}

double PageViewController::offsetOfSlot(int slot) const {
    return static_cast<double>(slot) * stride();
}

double PageViewController::currentOffset() const {
    return offsetOfSlot(slotOfCurrent());
}

gfx::Point PageViewController::pointFor(double along) const {
    return isHorizontal() ? gfx::Point{along, 0} : gfx::Point{0, along};
}

double PageViewController::along(gfx::Point point) const {
    return isHorizontal() ? point.x : point.y;
}

bool PageViewController::appearsOnScreen() const {
    return appearanceState() == Appearance::Appeared;
}

// False while the container itself is appearing or disappearing. The transitions below then send
// the pages no appearance calls, and the container's own viewWill and viewDid methods pass theirs
// on.
bool PageViewController::isOnScreen() const {
    auto v = viewIfLoaded();
    return v && v->window() && appearsOnScreen();
}

// --- Pages -------------------------------------------------------------------------------

void PageViewController::refreshNeighbours() {
    auto source = dataSource();
    if (!current_ || !source) {
        before_ = nullptr;
        after_ = nullptr;
        return;
    }
    before_ = source->viewControllerBeforeViewController(*this, current_);
    after_ = source->viewControllerAfterViewController(*this, current_);
    // A controller has one view and so can fill one slot only. If the source wraps around two
    // pages, A and B, then at A both answers are B: it is kept as the before page and the after
    // slot is dropped.
    if (before_ == current_)
        before_ = nullptr;
    if (after_ == current_ || after_ == before_)
        after_ = nullptr;
}

// Loads the controller's view if needed, and moves a page that is already in the scroll view. The
// caller must have loaded the container's view.
void PageViewController::installPage(const std::shared_ptr<ViewController>& vc, int slot) {
    if (!scroll_ || !vc)
        return;
    auto page = vc->view();
    View::performWithoutAnimation([&] {
        gfx::Size size = viewIfLoaded()->bounds().size;
        // Half the spacing on each side of a page makes up for the scroll view's wider frame. With
        // pages of 320 and a spacing of 20, slot 1 starts at 340 and its page at 350; at offset
        // 340 the page is 10 into a scroll view that starts at -10, so it lines up with the
        // container.
        double at = offsetOfSlot(slot) + spacing_ / 2;
        page->setAutoresizingMask(ViewAutoresizingNone);
        page->setFrame(isHorizontal() ? gfx::Rect{at, 0, size.width, size.height}
                                      : gfx::Rect{0, at, size.width, size.height});
        if (page->superview() != scroll_)
            scroll_->addSubview(page);
    });
}

void PageViewController::removePage(const std::shared_ptr<ViewController>& vc) {
    if (!vc)
        return;
    vc->willMoveToParentViewController(nullptr);
    // A view that has been moved to another superview in the meantime is left there.
    if (auto page = vc->viewIfLoaded(); page && page->superview() == scroll_)
        page->removeFromSuperview();
    vc->removeFromParentViewController();
}

void PageViewController::placeContent() {
    auto root = viewIfLoaded();
    if (!root || !scroll_)
        return;
    // Changing the frame, content size or offset can report an offset change, which
    // scrollOffsetChanged() would otherwise measure against a half-made layout.
    placing_ = true;
    View::performWithoutAnimation([&] {
        gfx::Rect b = root->bounds();
        // The scroll view is a gap wider than the page, so paging steps over the gap.
        scroll_->setFrame(
            isHorizontal()
                ? gfx::Rect{b.minX() - spacing_ / 2, b.minY(), b.width() + spacing_, b.height()}
                : gfx::Rect{b.minX(), b.minY() - spacing_ / 2, b.width(), b.height() + spacing_});
        double length = static_cast<double>(slotCount()) * stride();
        scroll_->setContentSize(isHorizontal() ? gfx::Size{length, b.height()}
                                               : gfx::Size{b.width(), length});
        if (current_)
            installPage(current_, slotOfCurrent());
        // A neighbour that isn't pending gets no view here; its slot stays empty until reveal().
        if (pending_ && pendingSide_)
            installPage(pending_, slotOf(*pendingSide_));
        // An offset that is moving is left alone, so a layout in the middle of a scroll doesn't
        // make the pages jump.
        if (!scroll_->isDragging() && !scroll_->isDecelerating() && !programmatic_)
            scroll_->setContentOffset(pointFor(currentOffset()), false);
    });
    placing_ = false;
}

void PageViewController::layoutPages() {
    auto root = viewIfLoaded();
    if (!root)
        return;
    // Content placed in between (a new data source) may have used other bounds.
    const gfx::Size size = root->bounds().size;
    const gfx::Size expected = isHorizontal() ? gfx::Size{size.width + spacing_, size.height}
                                              : gfx::Size{size.width, size.height + spacing_};
    // Skips the work when neither the size nor the scroll view's frame is out of date. For bounds
    // of 320 by 480 and a spacing of 20, a horizontal frame must be 340 by 480.
    if (size == laidOutSize_ && scroll_ && scroll_->frame().size.width > 0 &&
        scroll_->frame().size == expected)
        return;
    laidOutSize_ = root->bounds().size;
    placeContent();
}

// --- The user's transitions -----------------------------------------------------------------

void PageViewController::scrollOffsetChanged() {
    if (placing_ || programmatic_ || !current_)
        return;
    double delta = along(scroll_->contentOffset()) - currentOffset();
    // Mirrored, the after page lies at the smaller offset, so the sign is turned to make positive
    // mean towards it.
    if (isRightToLeft())
        delta = -delta;
    std::optional<Side> side;
    if (delta > kRevealThreshold && after_)
        side = Side::After;
    else if (delta < -kRevealThreshold && before_)
        side = Side::Before;
    // Moving back to the middle gives no side and keeps the pending page until the scroll rests.
    // Only crossing over to the other neighbour swaps it.
    if (!side || side == pendingSide_)
        return;
    if (pending_)
        unreveal();
    reveal(*side);
}

void PageViewController::reveal(Side side) {
    auto vc = side == Side::After ? after_ : before_;
    if (!vc)
        return;
    // The delegate may drop the last reference to this controller. The pending page is set before
    // the call so that a delegate that changes the pages can be noticed afterwards.
    auto keep = shared_from_this();
    pending_ = vc;
    pendingSide_ = side;
    if (auto d = delegate())
        d->willTransitionToViewControllers(*this, {vc});
    if (pending_ != vc)
        return;  // the delegate changed the pages
    addChildViewController(vc);
    installPage(vc, slotOf(side));
    vc->didMoveToParentViewController(keep);
    // Only the start of both appearance changes; unreveal(), finishTransition() or the container's
    // own disappearance brings the ends.
    if (isOnScreen()) {
        current_->beginAppearanceTransition(false, true);
        vc->beginAppearanceTransition(true, true);
    }
}

void PageViewController::unreveal() {
    auto vc = std::move(pending_);
    pending_ = nullptr;
    pendingSide_.reset();
    if (!vc)
        return;
    // The current page's reappearance is started but not ended, because scrollOffsetChanged() goes
    // straight on to reveal(), which turns it to disappearing again.
    if (isOnScreen()) {
        vc->beginAppearanceTransition(false, true);
        current_->beginAppearanceTransition(true, true);
        vc->endAppearanceTransition();
    }
    removePage(vc);
}

void PageViewController::scrollDidRest() {
    if (programmatic_) {
        endProgrammaticTransition(true);
        return;
    }
    if (!pending_ || !pendingSide_) {
        // A drag that never left the page.
        return;
    }
    double at = along(scroll_->contentOffset());
    // With a stride of 340 and the pending page in slot 2, its offset is 680: resting at 679.5
    // completes the transition, resting at 340 cancels it.
    bool completed = std::abs(at - offsetOfSlot(slotOf(*pendingSide_))) <= kRestTolerance;
    finishTransition(completed);
}

void PageViewController::finishTransition(bool completed) {
    auto keep = shared_from_this();
    auto previous = current_;
    auto pending = pending_;
    bool onScreen = isOnScreen();
    // Cleared before the layout below, so that placeContent() doesn't install the pending page
    // again.
    pending_ = nullptr;
    pendingSide_.reset();
    if (completed) {
        current_ = pending;
        if (onScreen) {
            previous->endAppearanceTransition();
            current_->endAppearanceTransition();
        }
        removePage(previous);
    } else {
        // Both pages were told of a change that didn't happen, so each is turned round before it
        // is ended.
        if (onScreen) {
            pending->beginAppearanceTransition(false, true);
            previous->beginAppearanceTransition(true, true);
            pending->endAppearanceTransition();
            previous->endAppearanceTransition();
        }
        removePage(pending);
    }
    // The slots are renumbered around the current page. After moving from slot 1 to slot 2 with
    // neighbours on both sides again, page and offset both go back to slot 1, so nothing is seen
    // to move.
    refreshNeighbours();
    placeContent();
    if (completed && onScreen)
        setNeedsStatusBarAppearanceUpdate();
    // Told last, when the pages and slots are settled and the delegate can set new pages.
    if (auto d = delegate())
        d->didFinishAnimating(*this, true, {previous}, completed);
}

// --- Paging by code ------------------------------------------------------------------------

void PageViewController::setViewControllers(
    std::vector<std::shared_ptr<ViewController>> viewControllers,
    PageViewControllerNavigationDirection direction,
    bool animated,
    Completion completion) {
    BASE_ASSERT(viewControllers.size() == 1, "the scroll style shows one page");
    auto vc = viewControllers.front();
    BASE_ASSERT(vc != nullptr);
    auto keep = shared_from_this();

    // Whatever moves now gives way.
    if (programmatic_)
        endProgrammaticTransition(false);
    if (pending_)
        finishTransition(false);
    // placeContent() leaves the offset alone during a drag, so it is put back on the current page
    // here.
    if (scroll_ && (scroll_->isDragging() || scroll_->isDecelerating()))
        scroll_->setContentOffset(pointFor(currentOffset()), false);

    if (vc == current_) {
        refreshNeighbours();
        placeContent();
        if (completion)
            completion(true);
        return;
    }
    bool canAnimate = animated && current_ && isOnScreen() && stride() > 0;
    if (!canAnimate) {
        replaceCurrent(vc);
        refreshNeighbours();
        placeContent();
        if (completion)
            completion(true);
        return;
    }

    // Bring the page in on the side of the direction and scroll to it.
    Side side =
        direction == PageViewControllerNavigationDirection::Forward ? Side::After : Side::Before;
    programmatic_ = true;
    completion_ = std::move(completion);
    // The target stands in as the only neighbour, which gives two slots. With a stride of 340,
    // forward scrolls from 0 to 340, or from 340 to 0 right to left. The data source's neighbours
    // return when the scroll ends.
    before_ = side == Side::Before ? vc : nullptr;
    after_ = side == Side::After ? vc : nullptr;
    pending_ = vc;
    pendingSide_ = side;
    addChildViewController(vc);
    // Lay the two pages out from where the current one shows now.
    placing_ = true;
    View::performWithoutAnimation([&] {
        double length = static_cast<double>(slotCount()) * stride();
        gfx::Size page = viewIfLoaded()->bounds().size;
        scroll_->setContentSize(isHorizontal() ? gfx::Size{length, page.height}
                                               : gfx::Size{page.width, length});
        installPage(current_, slotOfCurrent());
        installPage(vc, slotOf(side));
        scroll_->setContentOffset(pointFor(currentOffset()), false);
    });
    placing_ = false;
    vc->didMoveToParentViewController(keep);
    current_->beginAppearanceTransition(false, true);
    vc->beginAppearanceTransition(true, true);
    // A touch would stop the scroll half way: the pages take none until it ends.
    scroll_->setUserInteractionEnabled(false);
    scroll_->setContentOffset(pointFor(offsetOfSlot(slotOf(side))), true);
}

// Makes the target current even when cut short; `finished` only reaches the completion. The
// delegate isn't told about paging by code.
void PageViewController::endProgrammaticTransition(bool finished) {
    if (!programmatic_)
        return;
    auto keep = shared_from_this();
    programmatic_ = false;
    scroll_->setUserInteractionEnabled(true);
    auto previous = current_;
    current_ = pending_;
    pending_ = nullptr;
    pendingSide_.reset();
    // If the container disappeared during the scroll, it has already ended these changes, so each
    // page's state is checked to avoid ending one twice.
    if (previous->appearanceState() == Appearance::Disappearing)
        previous->endAppearanceTransition();
    if (current_->appearanceState() == Appearance::Appearing)
        current_->endAppearanceTransition();
    removePage(previous);
    refreshNeighbours();
    placeContent();
    if (isOnScreen())
        setNeedsStatusBarAppearanceUpdate();
    // Taken out and cleared before the call, so that a completion that calls setViewControllers()
    // can store its own.
    if (auto completion = std::move(completion_)) {
        completion_ = nullptr;
        completion(finished);
    }
}

// Swaps the page without a scroll. The slot used here still comes from the old neighbours, so the
// caller must refresh them and place the content afterwards.
void PageViewController::replaceCurrent(const std::shared_ptr<ViewController>& vc) {
    auto keep = shared_from_this();
    auto old = current_;
    Appearance state = appearanceState();
    bool visible = state == Appearance::Appeared && viewIfLoaded() && viewIfLoaded()->window();
    bool appearing = state == Appearance::Appearing;
    if (visible) {
        if (old)
            old->beginAppearanceTransition(false, false);
        vc->beginAppearanceTransition(true, false);
    } else if (appearing) {
        // The container's own didAppear finishes the new page's appearance.
        if (old) {
            old->beginAppearanceTransition(false, false);
            old->endAppearanceTransition();
        }
        vc->beginAppearanceTransition(true, false);
    }
    addChildViewController(vc);
    current_ = vc;
    if (viewIfLoaded())
        installPage(vc, slotOfCurrent());
    vc->didMoveToParentViewController(keep);
    if (old)
        removePage(old);
    if (visible) {
        if (old)
            old->endAppearanceTransition();
        vc->endAppearanceTransition();
        setNeedsStatusBarAppearanceUpdate();
    }
}

// --- Appearance ----------------------------------------------------------------------------

void PageViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (current_)
        current_->beginAppearanceTransition(true, animated);
}

void PageViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (current_)
        current_->endAppearanceTransition();
}

// A page still sliding in has been told that it appears, so it must hear that it goes away along
// with the current one.
void PageViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (current_)
        current_->beginAppearanceTransition(false, animated);
    if (pending_)
        pending_->beginAppearanceTransition(false, animated);
}

void PageViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    if (current_)
        current_->endAppearanceTransition();
    if (pending_)
        pending_->endAppearanceTransition();
}

// The outgoing page decides until a transition completes, after which an update is asked for.
std::shared_ptr<ViewController> PageViewController::childViewControllerForStatusBarStyle() const {
    return current_;
}

std::shared_ptr<ViewController> PageViewController::childViewControllerForStatusBarHidden() const {
    return current_;
}

}  // namespace ui
