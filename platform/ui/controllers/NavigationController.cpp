/*
 * Keeps a stack of child controllers, shows the top one's view under a navigation bar and an
 * optional palette, and animates changes between them. The public stack operations update stack_
 * first and then hand over to transition, which swaps views at once when off screen and otherwise
 * runs a transition context whose completion handler settles views, children and appearance
 * callbacks. While transitioning_ is set, stack changes are queued and run from that handler.
 * Frames and insets come from layoutContainer, which the root view's layout pass calls, so other
 * methods mostly just request layout. The edge pan drives an ordinary animated pop through
 * popInteraction_.
 */
#include "ui/controllers/NavigationController.h"

#include <algorithm>

#include "base/Assert.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "ui/controllers/SearchController.h"
#include "ui/controllers/TransitionCoordinator.h"
#include "ui/controllers/ViewControllerTransitioning.h"
#include "ui/controls/NavigationBar.h"
#include "ui/controls/NavigationItem.h"
#include "ui/controls/SearchBar.h"
#include "ui/gestures/GestureRecognizer.h"
#include "ui/gestures/ScreenEdgePanGestureRecognizer.h"
#include "ui/lists/ScrollView.h"
#include "ui/views/Screen.h"
#include "ui/views/View.h"

namespace ui {

namespace {

using VCKey = TransitionContextViewControllerKey;
using ViewKey = TransitionContextViewKey;

// Share of the width the covered view moves while the other slides over it.
constexpr double kParallax = 0.3;
// How dark the covered view gets.
constexpr double kDimming = 0.1;
// A flick of this speed (points per second) decides an interactive pop.
constexpr double kFlickVelocity = 300;

// The navigation controller's own view: it lays out the bar, the palette and the content.
class NavigationLayoutView final : public View {
  public:
    using View::View;
    std::string className() const override { return "LayoutContainerView"; }
    // Weak because the controller owns this view; a strong reference would form a cycle.
    std::weak_ptr<NavigationController> controller;
    void layoutSubviews() override {
        if (auto nav = controller.lock())
            nav->layoutContainer();
    }
};

// Holds the children's views and serves as the container of every transition, so a view's
// superview tells whether it is currently installed.
class NavigationTransitionView final : public View {
  public:
    using View::View;
    std::string className() const override { return "NavigationTransitionView"; }
};

// The built-in push and pop: the incoming view slides over (or the outgoing
// one slides off), the covered one moves a little the same way and dims.
class SlideAnimator final : public ViewControllerAnimatedTransitioning {
  public:
    SlideAnimator(NavigationControllerOperation operation, bool rightToLeft)
        : push_(operation != NavigationControllerOperation::Pop), rtl_(rightToLeft) {}

    double transitionDuration(const ContextTransitioningPtr&) override {
        return NavigationController::TransitionDuration;
    }

    // On a 400 point wide container read left to right, a push starts the incoming view at x = 400
    // and ends the covered one at x = -120 (400 times 0.3). A pop runs the same path backwards,
    // and right-to-left layout flips the signs.
    void animateTransition(const ContextTransitioningPtr& context) override {
        auto container = context->containerView();
        auto toVC = context->viewControllerForKey(VCKey::To);
        auto fromView = context->viewForKey(ViewKey::From);
        auto toView = context->viewForKey(ViewKey::To);
        gfx::Rect final = context->finalFrameForViewController(*toVC);
        double width = container->bounds().width();
        double dir = rtl_ ? -1 : 1;

        // The navigation controller also uses this animator for changes that are not animated. The
        // view is placed at its final frame and the context completes before this call returns.
        if (!context->isAnimated() || !fromView) {
            View::performWithoutAnimation([&] {
                toView->setFrame(final);
                if (toView->superview() != container)
                    container->addSubview(toView);
            });
            context->completeTransition(true);
            return;
        }

        auto dimming = base::make<View>(container->bounds());
        dimming->setUserInteractionEnabled(false);
        dimming->setBackgroundColor(gfx::Color::fromWhite(0, kDimming));
        View::performWithoutAnimation([&] {
            if (push_) {
                toView->setFrame(final.offsetBy(dir * width, 0));
                container->addSubview(toView);
                // The dimming view lies between the two, so it darkens the covered view and not
                // the one sliding over it.
                container->insertSubviewBelow(dimming, toView);
                dimming->setAlpha(0);
            } else {
                // The view being uncovered starts where a push would have left it, and goes in
                // beneath the outgoing view so that the slide reveals it.
                toView->setFrame(final.offsetBy(-dir * width * kParallax, 0));
                container->insertSubviewBelow(toView, fromView);
                container->insertSubviewBelow(dimming, fromView);
                dimming->setAlpha(1);
            }
        });
        bool push = push_;
        View::animate(
            transitionDuration(context), 0, ViewAnimationOptionCurveEaseInOut,
            [=] {
                toView->setFrame(final);
                if (push) {
                    fromView->setFrame(final.offsetBy(-dir * width * kParallax, 0));
                    dimming->setAlpha(1);
                } else {
                    fromView->setFrame(final.offsetBy(dir * width, 0));
                    dimming->setAlpha(0);
                }
            },
            [context, dimming](bool) {
                dimming->removeFromSuperview();
                // An interactive pop can end its animation cancelled; the flag passed here selects
                // the branch the navigation controller's completion handler takes.
                context->completeTransition(!context->transitionWasCancelled());
            });
    }

  private:
    bool push_;
    bool rtl_;
};

}  // namespace

// Lets the edge pan begin only when a pop can happen.
class NavigationController::PopGestureDelegate final : public GestureRecognizerDelegate {
  public:
    std::weak_ptr<NavigationController> controller;
    // Besides needing a second controller and no running transition, the pan follows the back
    // button: it is refused when the bar or the button is hidden, or when custom left items
    // replace the button instead of supplementing it.
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override {
        auto nav = controller.lock();
        if (!nav || nav->transitioning_ || nav->stack_.size() < 2 || nav->barHidden_)
            return false;
        // While the navigation controller is still appearing or disappearing, a pop would not be
        // animated, so there would be nothing for the finger to drive.
        if (nav->appearanceState() != Appearance::Appeared)
            return false;
        auto item = nav->topViewController()->navigationItem();
        return !item->hidesBackButton() &&
               (item->leftBarButtonItems().empty() || item->leftItemsSupplementBackButton());
    }
};

// Follows the top controller's scroll view for the large title.
class NavigationController::LargeTitleTracker final : public ScrollViewOffsetObserver {
  public:
    std::weak_ptr<NavigationController> controller;
    // Scrolling changes the visible height of a large title, so the bar and palette are placed
    // again on each offset change. Without a large title the work is skipped.
    void scrollViewContentOffsetDidChange(ScrollView&) override {
        auto nav = controller.lock();
        if (nav && nav->isViewLoaded() && nav->navigationBar_->isShowingLargeTitle())
            nav->layoutContainer();
    }
    // A large title never rests half collapsed: the nearer of expanded and collapsed.
    void scrollViewWillEndDragging(ScrollView& scroll, gfx::Point, gfx::Point& target) override {
        auto nav = controller.lock();
        double row = nav ? nav->navigationBar_->largeTitleRowHeight() : 0;
        double top = scroll.minimumContentOffset().y;
        double into = target.y - top;
        // With a row of 50 and a top offset of -100, a target of -80 is 20 in and goes back to
        // -100, while -60 is 40 in and goes on to -50. Content too short to scroll a whole row is
        // left alone, since it could not reach the collapsed offset.
        if (row > 0 && into > 0 && into < row && scroll.maximumContentOffset().y >= top + row)
            target.y = into < row / 2 ? top : top + row;
    }
};

// --- Creation ----------------------------------------------------------------------------

NavigationController::NavigationController() = default;

// Only stores the root. Putting it on the stack needs a shared pointer to this object, which does
// not exist during construction, so didCreate does it.
NavigationController::NavigationController(std::shared_ptr<ViewController> rootViewController)
    : initialRoot_(std::move(rootViewController)) {}

NavigationController::NavigationController(std::optional<std::string> nibName,
                                           std::optional<base::Bundle> nibBundle)
    : ViewController(std::move(nibName), std::move(nibBundle)) {}

NavigationController::NavigationController(base::KeyedUnarchiver& coder) : ViewController(coder) {}

NavigationController::~NavigationController() = default;

void NavigationController::didCreate() {
    ViewController::didCreate();
    // The bar must exist before the root is set, because setViewControllers passes the items on to
    // it.
    commonInit();
    if (auto root = std::move(initialRoot_))
        setViewControllers({root}, false);
}

// Builds the parts that are needed before any view is loaded: the stack can change and the bar can
// take items while loadView has not run yet. The callbacks hold the controller weakly, since it
// owns the objects that keep them.
void NavigationController::commonInit() {
    auto weakSelf = std::weak_ptr<NavigationController>(base::sharedFrom(this));
    navigationBar_ = base::make<NavigationBar>();
    navigationBar_->setBackAction(base::weakBlock(weakSelf, [](const auto& self) {
        // A tap during a transition is dropped rather than queued, so a quick double tap does not
        // pop two controllers.
        if (!self->transitioning_)
            self->popViewControllerAnimated(true);
    }));
    auto pan = base::make<ScreenEdgePanGestureRecognizer>();
    pan->setEdges(RectEdgeLeft);
    pan->name = "interactivePop";
    pan->addTarget(base::weakBlock(weakSelf, [](const auto& self, GestureRecognizer& recognizer) {
        self->handlePopGesture(recognizer);
    }));
    popDelegate_ = std::make_shared<PopGestureDelegate>();
    popDelegate_->controller = weakSelf;
    pan->setDelegate(popDelegate_);
    popRecognizer_ = pan;
}

// The subview order matters: the content is at the back so that it can reach under the bar, and
// the bar lies above it.
void NavigationController::loadView() {
    auto root = base::make<NavigationLayoutView>(Screen::main()->bounds());
    root->controller = base::sharedFrom(this);
    root->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    contentView_ = base::make<NavigationTransitionView>(root->bounds());
    contentView_->setAutoresizingMask(ViewAutoresizingFlexibleWidth |
                                      ViewAutoresizingFlexibleHeight);
    root->addSubview(contentView_);
    root->addSubview(navigationBar_);
    // Above the bar, whose background reaches down behind it.
    if (palette_)
        root->addSubview(palette_);
    navigationBar_->setHidden(barHidden_);
    root->addGestureRecognizer(popRecognizer_);
    setView(root);
    // Both calls come after setView because they do their view work only once the view is loaded.
    // They bring in whatever was pushed before that.
    updateBarItems(NavigationControllerOperation::None, nullptr);
    installTopViewIfNeeded();
}

// --- Layout -------------------------------------------------------------------------------

double NavigationController::barHeight() const {
    return navigationBar_->preferredHeight();
}

// Safe to call at any time; it returns when no view is loaded. It runs from the root's layout pass
// and directly from the large title tracker.
void NavigationController::layoutContainer() {
    auto root = viewIfLoaded();
    if (!root)
        return;
    // The item may have been given its search controller after it was pushed.
    updateSearchPalette();
    gfx::Rect bounds = root->bounds();
    double top = root->safeAreaInsets().top;
    // Has to precede the reading of visibleHeight below, which depends on the collapse.
    updateLargeTitleCollapse();
    // The content keeps the expanded bar's inset, so that its offset (which
    // collapses the large title) does not move with the collapse.
    double height = barHeight();
    double visible = navigationBar_->visibleHeight();
    navigationBar_->setBackgroundExtension(top);
    // A hidden bar is parked just above the bounds, which gives the hide and show animation a
    // place to slide to and from.
    if (barHidden_)
        navigationBar_->setFrame({bounds.minX(), bounds.minY() - height, bounds.width(), height});
    else
        navigationBar_->setFrame({bounds.minX(), bounds.minY() + top, bounds.width(), visible});
    double paletteHeight = 0;
    if (palette_) {
        paletteHeight = palette_->preferredHeight();
        double y = bounds.minY() + top + (barHidden_ ? 0 : visible);
        palette_->setFrame(gfx::Rect{bounds.minX(), y, bounds.width(), paletteHeight});
    }
    navigationBar_->setBottomBackgroundExtension(barHidden_ ? 0 : paletteHeight);
    contentView_->setFrame(bounds);
    // With an expanded bar of 96 and a palette of 52 the children get 148 points of extra top
    // inset. With the bar hidden only the 52 remain.
    contentView_->setAdditionalSafeAreaInsets({(barHidden_ ? 0 : height) + paletteHeight, 0, 0, 0});
    // During a transition the animator owns the children's frames; setting them here would make
    // the views jump to their end.
    if (!transitioning_ && shownViewController_) {
        if (auto view = shownViewController_->viewIfLoaded()) {
            if (view->superview() == contentView_)
                view->setFrame(contentView_->bounds());
        }
    }
    // The layout direction can change after the recognizer was made, so the edge is set again in
    // each layout.
    bool rtl =
        root->effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft;
    static_cast<ScreenEdgePanGestureRecognizer&>(*popRecognizer_)
        .setEdges(rtl ? RectEdgeRight : RectEdgeLeft);
}

// Follows the top controller only when its view is itself a scroll view, and moves the observer
// when that view changes. viewIfLoaded is used so that layout does not force a child to load its
// view.
void NavigationController::updateLargeTitleCollapse() {
    auto top = topViewController();
    auto scroll = top ? std::dynamic_pointer_cast<ScrollView>(top->viewIfLoaded()) : nullptr;
    auto tracked = trackedScrollView_.lock();
    if (scroll != tracked) {
        if (!largeTitleTracker_) {
            largeTitleTracker_ = std::make_shared<LargeTitleTracker>();
            largeTitleTracker_->controller = base::sharedFrom(this);
        }
        if (tracked)
            tracked->removeOffsetObserver(largeTitleTracker_);
        if (scroll)
            scroll->addOffsetObserver(largeTitleTracker_);
        trackedScrollView_ = scroll;
    }
    // The sum is the distance scrolled from the resting position: with a top inset of 100, an
    // offset of -100 gives 0 and an offset of -70 gives 30. A negative value means the content is
    // pulled down.
    navigationBar_->setLargeTitleCollapse(
        scroll ? scroll->contentOffset().y + scroll->adjustedContentInset().top : 0);
}

// Swaps the views with no animation or appearance callbacks; callers that need callbacks add them
// around this. During a transition it does nothing, because the completion handler sets
// shownViewController_.
void NavigationController::installTopViewIfNeeded() {
    if (!isViewLoaded() || transitioning_)
        return;
    auto top = topViewController();
    if (shownViewController_ == top)
        return;
    View::performWithoutAnimation([&] {
        if (shownViewController_) {
            auto old = shownViewController_->viewIfLoaded();
            // The old view is removed only if it is still in this container, as it may have been
            // moved elsewhere since.
            if (old && old->superview() == contentView_)
                old->removeFromSuperview();
        }
        shownViewController_ = top;
        if (top) {
            auto view = top->view();
            view->setFrame(contentView_->bounds());
            view->setTransform({});
            contentView_->addSubview(view);
        }
    });
}

// Decides whether transition runs a context or just swaps the views. Appearing counts as on
// screen, although such a change is not animated.
bool NavigationController::isOnScreen() const {
    auto root = viewIfLoaded();
    return root && root->window() &&
           (appearanceState() == Appearance::Appeared ||
            appearanceState() == Appearance::Appearing);
}

// Hands the bar the items of the whole stack, so stack_ must already have its new content. Any
// operation other than push or pop updates the bar without a transition.
void NavigationController::updateBarItems(
    NavigationControllerOperation operation,
    const std::shared_ptr<TransitionCoordinator>& coordinator) {
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (const auto& vc : stack_)
        items.push_back(vc->navigationItem());
    NavigationBar::Transition transition =
        operation == NavigationControllerOperation::Push  ? NavigationBar::Transition::Push
        : operation == NavigationControllerOperation::Pop ? NavigationBar::Transition::Pop
                                                          : NavigationBar::Transition::None;
    navigationBar_->transitionToItems(std::move(items), transition, coordinator);
    updateSearchPalette();
    if (auto root = viewIfLoaded())
        root->setNeedsLayout();
}

void NavigationController::updateSearchPalette() {
    auto top = topViewController();
    auto search = top ? top->navigationItem()->searchController() : nullptr;
    std::shared_ptr<View> bar = search ? search->searchBar() : nullptr;
    auto shown = searchPalette_.lock();
    // Called in each layout pass, so an unchanged search bar must return here; building a new
    // palette would request layout again every time.
    if (shown && shown == palette_ && searchPaletteBar_.lock() == bar)
        return;
    if (shown)
        detachPalette(shown);
    searchPalette_.reset();
    searchPaletteBar_.reset();
    if (!bar)
        return;
    setPalette(bar, SearchBar::DefaultHeight);
    searchPalette_ = palette_;
    searchPaletteBar_ = bar;
}

// --- The stack ------------------------------------------------------------------------------

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

// A presented controller covers the stack and is preferred, but with an empty stack the answer is
// null even then.
std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    auto top = topViewController();
    if (!top)
        return nullptr;
    if (auto presented = presentedViewController())
        return presented;
    return top;
}

void NavigationController::whenIdle(std::function<void()> action) {
    queued_.push_back(std::move(action));
}

void NavigationController::runQueued() {
    // An action that starts a transition ends the loop, and the remaining ones wait for that
    // transition's completion handler. Two queued animated pops therefore run one after the other.
    while (!queued_.empty() && !transitioning_) {
        auto action = std::move(queued_.front());
        // Taken off the queue before it runs, since the action may itself add to the queue or
        // cause it to be drained.
        queued_.erase(queued_.begin());
        action();
    }
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& viewController,
                                              bool animated) {
    BASE_ASSERT(viewController != nullptr);
    if (transitioning_) {
        auto self = base::sharedFrom(this);
        // The captured shared pointer keeps the navigation controller alive until the push has
        // run. The checks below are made at that time, against the stack as it is then.
        whenIdle([self, viewController, animated] {
            self->pushViewController(viewController, animated);
        });
        return;
    }
    BASE_ASSERT(std::find(stack_.begin(), stack_.end(), viewController) == stack_.end(),
                "pushing a view controller that is already on the stack");
    BASE_ASSERT(!std::dynamic_pointer_cast<NavigationController>(viewController),
                "pushing a navigation controller");
    auto from = topViewController();
    // The child is added before the transition and hears didMoveToParentViewController only when
    // the transition settles.
    addChildViewController(viewController);
    stack_.push_back(viewController);
    transition(from, viewController, NavigationControllerOperation::Push, animated, {},
               {viewController});
}

// Returns null both when only the root is left and when the pop had to be queued, so null does not
// mean that no pop will follow.
std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    if (transitioning_) {
        auto self = base::sharedFrom(this);
        whenIdle([self, animated] { self->popViewControllerAnimated(animated); });
        return nullptr;
    }
    if (stack_.size() < 2)
        return nullptr;
    auto popped = stack_.back();
    // First half of the removal; removeFromParentViewController follows when the pop completes. A
    // cancelled pop reports this controller as parent again instead.
    popped->willMoveToParentViewController(nullptr);
    stack_.pop_back();
    transition(popped, stack_.back(), NavigationControllerOperation::Pop, animated, {popped}, {});
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(
    bool animated) {
    if (stack_.empty())
        return {};
    // The target is the root at the time of the call, even if the pop itself is queued.
    return popToViewController(stack_.front(), animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& viewController,
    bool animated) {
    if (transitioning_) {
        auto self = base::sharedFrom(this);
        whenIdle([self, viewController, animated] {
            self->popToViewController(viewController, animated);
        });
        return {};
    }
    auto it = std::find(stack_.begin(), stack_.end(), viewController);
    BASE_ASSERT(it != stack_.end(), "popping to a view controller that is not on the stack");
    // For a stack A, B, C, D and target B this holds C and D. Only D's view takes part in the
    // transition; C leaves without having been shown. With B already on top the list is empty and
    // nothing happens.
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    if (popped.empty())
        return {};
    for (const auto& vc : popped)
        vc->willMoveToParentViewController(nullptr);
    auto from = stack_.back();
    stack_.erase(it + 1, stack_.end());
    transition(from, viewController, NavigationControllerOperation::Pop, animated, popped, {});
    return popped;
}

// Works out the difference between the two stacks, so controllers on both keep their parent. Going
// from A, B, C to A, D removes B and C and adds D.
void NavigationController::setViewControllers(
    std::vector<std::shared_ptr<ViewController>> viewControllers,
    bool animated) {
    if (transitioning_) {
        auto self = base::sharedFrom(this);
        whenIdle([self, viewControllers, animated] {
            self->setViewControllers(viewControllers, animated);
        });
        return;
    }
    // Each controller is compared only with those after it, which finds every pair once.
    for (size_t i = 0; i < viewControllers.size(); ++i) {
        BASE_ASSERT(viewControllers[i] != nullptr);
        BASE_ASSERT(std::find(viewControllers.begin() + i + 1, viewControllers.end(),
                              viewControllers[i]) == viewControllers.end(),
                    "a view controller twice on the stack");
    }
    auto old = stack_;
    auto oldTop = topViewController();
    auto contains = [](const std::vector<std::shared_ptr<ViewController>>& list,
                       const std::shared_ptr<ViewController>& vc) {
        return std::find(list.begin(), list.end(), vc) != list.end();
    };
    std::vector<std::shared_ptr<ViewController>> removed, added;
    for (const auto& vc : old) {
        if (!contains(viewControllers, vc))
            removed.push_back(vc);
    }
    for (const auto& vc : viewControllers) {
        if (!contains(old, vc))
            added.push_back(vc);
    }
    for (const auto& vc : removed)
        vc->willMoveToParentViewController(nullptr);
    for (const auto& vc : added)
        addChildViewController(vc);
    stack_ = std::move(viewControllers);
    auto newTop = topViewController();
    auto self = base::sharedFrom(this);

    // Controllers that arrive below the top are settled at once.
    std::vector<std::shared_ptr<ViewController>> addedTop;
    for (const auto& vc : added) {
        if (vc == newTop)
            addedTop.push_back(vc);
        else
            vc->didMoveToParentViewController(self);
    }
    // With the same top, or none, there is no transition to run: the bar takes the new items and
    // the removed children are let go at once.
    if (newTop == oldTop || !newTop) {
        // Emptying a visible stack bypasses transition, so the old top's disappearance is reported
        // here, around the removal of its view.
        if (!newTop && oldTop && isOnScreen()) {
            oldTop->beginAppearanceTransition(false, false);
            installTopViewIfNeeded();
            oldTop->endAppearanceTransition();
        } else {
            installTopViewIfNeeded();
        }
        updateBarItems(NavigationControllerOperation::None, nullptr);
        for (const auto& vc : removed)
            vc->removeFromParentViewController();
        return;
    }
    // A new top that was already somewhere in the old stack counts as a pop: A, B, C to A, B pops,
    // while A, B, C to A, D pushes.
    auto operation = contains(old, newTop) ? NavigationControllerOperation::Pop
                                           : NavigationControllerOperation::Push;
    transition(oldTop, newTop, operation, animated, removed, addedTop);
}

// Expects stack_ to hold the result already. The removed controllers have been told that they will
// leave, and the added ones are already children; this method finishes both, or undoes them if the
// context is cancelled.
void NavigationController::transition(const std::shared_ptr<ViewController>& from,
                                      const std::shared_ptr<ViewController>& to,
                                      NavigationControllerOperation operation,
                                      bool animated,
                                      std::vector<std::shared_ptr<ViewController>> removed,
                                      std::vector<std::shared_ptr<ViewController>> added) {
    auto self = base::sharedFrom(this);
    if (!isOnScreen()) {
        // Nothing to see: the views swap, the children settle at once.
        updateBarItems(operation, nullptr);
        installTopViewIfNeeded();
        for (const auto& vc : removed)
            vc->removeFromParentViewController();
        for (const auto& vc : added)
            vc->didMoveToParentViewController(self);
        return;
    }
    // A change made while the navigation controller is still appearing, or with no earlier top,
    // goes through the same context without animation.
    bool animate = animated && appearanceState() == Appearance::Appeared && from;
    auto delegate = this->delegate();
    if (delegate)
        delegate->willShowViewController(*self, to, animate);

    std::shared_ptr<ViewControllerAnimatedTransitioning> animator;
    std::shared_ptr<ViewControllerInteractiveTransitioning> interactor;
    // The delegate is asked before the appearance callbacks further down, which lets its animator
    // prepare the controllers for them.
    if (animate && delegate)
        animator = delegate->animationControllerForOperation(*self, operation, from, to);
    // During the edge pan its own driver is used, even over one the delegate would give. A
    // delegate's interaction controller is asked for only together with a delegate's animator.
    if (operation == NavigationControllerOperation::Pop && popInteraction_)
        interactor = popInteraction_;
    else if (animator && delegate)
        interactor = delegate->interactionControllerForAnimationController(*self, animator);
    if (!animator) {
        bool rtl = view()->effectiveUserInterfaceLayoutDirection() ==
                   UserInterfaceLayoutDirection::RightToLeft;
        animator = std::make_shared<SlideAnimator>(operation, rtl);
    }

    auto context = base::make<ViewControllerTransitionContext>(contentView_, from, to);
    if (from)
        context->setView(ViewKey::From, from->view());
    context->setView(ViewKey::To, to->view());
    context->setInitialFrame(VCKey::From, contentView_->bounds());
    context->setFinalFrame(VCKey::To, contentView_->bounds());
    context->setAnimated(animate);
    context->setAnimationController(animator);
    context->setInteractionController(interactor);
    // In place before the appearance callbacks below, so that they already run with this
    // transition's coordinator.
    setTransitionCoordinator(context->coordinator());
    // From here until the completion handler, pushes, pops and stack replacements are queued.
    transitioning_ = true;

    auto stackBefore = stack_;
    if (operation == NavigationControllerOperation::Pop) {
        for (auto it = removed.rbegin(); it != removed.rend(); ++it)
            stackBefore.push_back(*it);
    }
    // A cancelled (interactive) push leaves the pushed controllers out again.
    for (const auto& vc : added) {
        if (operation == NavigationControllerOperation::Push)
            std::erase(stackBefore, vc);
    }
    if (from)
        from->beginAppearanceTransition(false, animate);
    to->beginAppearanceTransition(true, animate);
    // The incoming view is laid out where it ends before anything animates, so
    // only the transition itself moves it.
    View::performWithoutAnimation([&] {
        auto toView = to->view();
        // A view shared by both controllers is already in the container and stays where it is.
        // Another one goes in at the back, and the animator decides its final order.
        if (toView->superview() != contentView_)
            contentView_->insertSubview(toView, 0);
        toView->setFrame(contentView_->bounds());
        toView->layoutIfNeeded();
    });
    // The coordinator lets the bar change its items together with the views.
    updateBarItems(operation, context->coordinator());
    std::weak_ptr<NavigationController> weakSelf = self;
    context->coordinator()->animateAlongsideTransition(
        base::weakBlock(weakSelf, [](const auto& nav, TransitionCoordinator&) {
            if (auto root = nav->viewIfLoaded()) {
                // Laying out inside the alongside animation makes changes of bar height, palette
                // and insets move with the transition instead of jumping.
                root->setNeedsLayout();
                root->layoutIfNeeded();
            }
        }));

    // Captures the navigation controller strongly, so it stays alive until the transition has
    // ended.
    context->setCompletionHandler(
        [self, from, to, animate, operation, removed, added, stackBefore](bool completed) {
            // Cleared first, because the stack operations and layoutContainer treat a set flag as
            // a transition still running.
            self->transitioning_ = false;
            self->setTransitionCoordinator(nullptr);
            View::performWithoutAnimation([&] {
                if (completed) {
                    // Removal comes before the incoming view is checked: when both controllers
                    // share one view, it is taken out here and put back by the check below. The
                    // transform is reset in case the animator left one.
                    if (from && from != to) {
                        auto fromView = from->viewIfLoaded();
                        if (fromView && fromView->superview() == self->contentView_) {
                            fromView->removeFromSuperview();
                            fromView->setTransform({});
                        }
                    }
                    auto toView = to->view();
                    if (toView->superview() != self->contentView_)
                        self->contentView_->addSubview(toView);
                    toView->setFrame(self->contentView_->bounds());
                    self->shownViewController_ = to;
                } else {
                    // Mirror of the completed case: the incoming view leaves and the outgoing one
                    // gets its place and full frame back. shownViewController_ needs no change, as
                    // it still names the outgoing controller.
                    auto toView = to->viewIfLoaded();
                    if (toView && toView->superview() == self->contentView_ && to != from)
                        toView->removeFromSuperview();
                    if (from) {
                        auto fromView = from->view();
                        if (fromView->superview() != self->contentView_)
                            self->contentView_->addSubview(fromView);
                        fromView->setFrame(self->contentView_->bounds());
                    }
                }
            });
            if (completed) {
                // Both appearances end before the children settle, and the delegate is told last,
                // when the hierarchy has its final form.
                if (from)
                    from->endAppearanceTransition();
                to->endAppearanceTransition();
                for (const auto& vc : removed)
                    vc->removeFromParentViewController();
                for (const auto& vc : added)
                    vc->didMoveToParentViewController(self);
                if (auto delegate = self->delegate())
                    delegate->didShowViewController(*self, to, animate);
            } else {
                // The pop did not happen: the stack and the appearances go back.
                self->stack_ = stackBefore;
                for (const auto& vc : removed)
                    childRemovalWasCancelled(*vc);
                // The incoming controller was told that it would appear, so it gets a full
                // disappearance, and the outgoing one a full appearance. Neither is left halfway
                // between states.
                to->beginAppearanceTransition(false, false);
                to->endAppearanceTransition();
                if (from) {
                    from->beginAppearanceTransition(true, false);
                    from->endAppearanceTransition();
                }
                // These had been told that they would lose their parent; this tells them that they
                // still have it.
                for (const auto& vc : removed)
                    vc->didMoveToParentViewController(self);
                if (operation == NavigationControllerOperation::Push) {
                    // A cancelled push has to undo addChildViewController, or the controllers
                    // would remain children without being on the stack.
                    for (const auto& vc : added) {
                        vc->willMoveToParentViewController(nullptr);
                        vc->removeFromParentViewController();
                    }
                }
            }
            self->setNeedsStatusBarAppearanceUpdate();
            // Runs last, so a queued action finds the stack, views and callbacks settled and can
            // start the next transition.
            self->runQueued();
        });
    // Comes after the completion handler is set, because an unanimated SlideAnimator completes
    // within its own call.
    context->start();
}

// --- The bar ------------------------------------------------------------------------------

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    // A repeated request is ignored. Without a view only the flag is stored, and loadView applies
    // it.
    if (hidden == barHidden_)
        return;
    barHidden_ = hidden;
    auto root = viewIfLoaded();
    if (!root)
        return;
    // The bar is made visible in both directions, since one being hidden has to be seen sliding
    // out. The real state is set at the end.
    navigationBar_->setHidden(false);
    auto bar = navigationBar_;
    if (animated && isOnScreen()) {
        View::animate(
            HideShowBarDuration, 0, ViewAnimationOptionCurveEaseInOut,
            [root] {
                root->setNeedsLayout();
                root->layoutIfNeeded();
            },
            base::weakBlock(this, [](const auto& self, bool) {
                // Reads the current flag rather than the value of this call, so if the bar is
                // toggled again during the animation the latest request holds.
                self->navigationBar_->setHidden(self->barHidden_);
            }));
    } else {
        root->setNeedsLayout();
        View::performWithoutAnimation([&] { root->layoutIfNeeded(); });
        bar->setHidden(barHidden_);
    }
    setNeedsStatusBarAppearanceUpdate();
}

// --- The palette ----------------------------------------------------------------------------

std::shared_ptr<NavigationBarPalette> NavigationController::paletteForEdge(
    NavigationBarPalette::Edge edge,
    gfx::Size size) {
    return base::make<NavigationBarPalette>(edge, size);
}

// There is one palette at a time: a new one replaces the old. Attaching the current palette again
// changes only whether it is pinned.
void NavigationController::attachPalette(const std::shared_ptr<NavigationBarPalette>& palette,
                                         bool isPinned) {
    BASE_ASSERT(palette != nullptr);
    palette->setPinned(isPinned);
    if (palette == palette_)
        return;
    if (palette_)
        detachPalette(palette_);
    // A palette belongs to one navigation controller, so another one that still holds it must let
    // go before its view is moved here.
    if (auto other = palette->controller_.lock())
        other->detachPalette(palette);
    palette_ = palette;
    palette->controller_ = base::sharedFrom(this);
    if (auto root = viewIfLoaded()) {
        root->insertSubviewAbove(palette, navigationBar_);
        root->setNeedsLayout();
    }
}

void NavigationController::detachPalette(const std::shared_ptr<NavigationBarPalette>& palette) {
    // A palette that is not the current one is ignored, so a caller with an outdated reference
    // cannot remove its successor.
    if (!palette || palette != palette_)
        return;
    palette->removeFromSuperview();
    palette->controller_.reset();
    // Cleared only after the last use of the parameter, which may be a reference to this very
    // member, as in the calls from attachPalette and setPalette.
    palette_ = nullptr;
    if (auto root = viewIfLoaded())
        root->setNeedsLayout();
}

std::shared_ptr<NavigationBarPalette> NavigationController::existingPaletteForEdge(
    NavigationBarPalette::Edge edge) const {
    return palette_ && palette_->boundaryEdge() == edge ? palette_ : nullptr;
}

// Wraps the view in a new pinned palette at the bottom edge; null removes the current palette.
void NavigationController::setPalette(const std::shared_ptr<View>& view, double height) {
    if (!view) {
        detachPalette(palette_);
        return;
    }
    // Before the view is loaded the screen's width stands in. layoutContainer sets the real one,
    // and the mask stretches the view along with it.
    double width =
        isViewLoaded() ? viewIfLoaded()->bounds().width() : Screen::main()->bounds().width();
    auto palette = paletteForEdge(NavigationBarPalette::Edge::Bottom, {width, height});
    view->setFrame(palette->bounds());
    view->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    palette->addSubview(view);
    attachPalette(palette, true);
}

void NavigationController::paletteDidChangeHeight(bool animated) {
    auto root = viewIfLoaded();
    if (!root)
        return;
    root->setNeedsLayout();
    // Laying out at once puts the new frames inside an animation block the caller may have open;
    // otherwise they wait for the next layout pass.
    if (animated)
        root->layoutIfNeeded();
}

// --- Interactive pop -----------------------------------------------------------------------

void NavigationController::handlePopGesture(GestureRecognizer& recognizer) {
    // The cast holds because commonInit connects this handler only to a screen edge pan.
    auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
    auto root = viewIfLoaded();
    if (!root)
        return;
    // At least 1, so that a view without width does not cause a division by zero.
    double width = std::max(1.0, root->bounds().width());
    bool rtl =
        root->effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft;
    double dx = pan.translationInView(root.get()).x * (rtl ? -1 : 1);
    // On a width of 400 a drag of 100 points gives 0.25; read right to left, a drag of -100 gives
    // the same. Dragging back past the start stays at 0.
    double progress = std::clamp(dx / width, 0.0, 1.0);
    switch (recognizer.state()) {
        case GestureRecognizer::State::Began:
            if (transitioning_ || stack_.size() < 2)
                return;
            // Must be set before the pop, because transition picks it up from this member to make
            // the pop interactive.
            popInteraction_ = std::make_shared<PercentDrivenInteractiveTransition>();
            popViewControllerAnimated(true);
            if (popInteraction_)
                popInteraction_->updateInteractiveTransition(progress);
            break;
        case GestureRecognizer::State::Changed:
            if (popInteraction_)
                popInteraction_->updateInteractiveTransition(progress);
            break;
        case GestureRecognizer::State::Ended: {
            if (!popInteraction_)
                return;
            // Taken out of the member before finishing or cancelling, so a pop started afterwards,
            // for instance from the queue, is not tied to this ended gesture.
            auto interaction = std::move(popInteraction_);
            popInteraction_ = nullptr;
            double velocity = pan.velocityInView(root.get()).x * (rtl ? -1 : 1);
            // A speed of 400 finishes the pop even at progress 0.2. At 0.6 a slow release finishes
            // too, but a flick back at -350 cancels.
            bool finish =
                velocity > kFlickVelocity || (progress > 0.5 && velocity > -kFlickVelocity);
            if (finish)
                interaction->finishInteractiveTransition();
            else
                interaction->cancelInteractiveTransition();
            break;
        }
        case GestureRecognizer::State::Cancelled:
        case GestureRecognizer::State::Failed:
            // An interrupted gesture takes the pop back however far it had come.
            if (auto interaction = std::move(popInteraction_)) {
                popInteraction_ = nullptr;
                interaction->cancelInteractiveTransition();
            }
            break;
        default:
            break;
    }
}

// --- ViewController -------------------------------------------------------------------------

void NavigationController::showViewController(const std::shared_ptr<ViewController>& vc,
                                              const std::shared_ptr<Responder>& sender) {
    (void)sender;
    // Showing a controller here means an animated push, with the asserts and queueing of
    // pushViewController.
    pushViewController(vc, true);
}

StatusBarStyle NavigationController::preferredStatusBarStyle() const {
    return navigationBar_ && navigationBar_->barStyle() == BarStyle::Black
               ? StatusBarStyle::LightContent
               : StatusBarStyle::Default;
}

std::shared_ptr<ViewController> NavigationController::childViewControllerForStatusBarStyle() const {
    // With the bar hidden the top controller's content lies behind the status bar, so that
    // controller decides. Null leaves it to preferredStatusBarStyle above.
    return barHidden_ ? topViewController() : nullptr;
}

std::shared_ptr<ViewController> NavigationController::childViewControllerForStatusBarHidden()
    const {
    return topViewController();
}

InterfaceOrientationMask NavigationController::supportedInterfaceOrientations() const {
    // The delegate's answer comes first; without a delegate, or when it gives no value, the base
    // class decides.
    if (auto delegate = this->delegate()) {
        auto self = std::const_pointer_cast<NavigationController>(base::sharedFrom(this));
        if (auto mask = delegate->supportedInterfaceOrientations(*self))
            return *mask;
    }
    return ViewController::supportedInterfaceOrientations();
}

}  // namespace ui
