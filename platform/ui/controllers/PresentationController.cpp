/*
 * Runs modal presentations and dismissals: it builds a container view, picks an animator, hands
 * both to a transition context and settles the view hierarchy once that context reports the end.
 * runPresentation and runDismissal set up and start the context; its completion handler leads to
 * presentationEnded or dismissalEnded, for completed and cancelled transitions alike. The
 * container and the presenter's removed view stay in the controller between the two, so a
 * dismissal depends on what the presentation stored. The animators only change views and report
 * through completeTransition, while the sheet subclass supplies its own frame and dimming through
 * the overridable hooks.
 */
#include "ui/controllers/PresentationController.h"

#include <algorithm>

#include "base/Make.h"
#include "ui/controllers/TransitionCoordinator.h"
#include "ui/controllers/ViewControllerTransitioning.h"
#include "ui/views/View.h"
#include "ui/views/Window.h"

namespace ui {

namespace {

using VCKey = TransitionContextViewControllerKey;
using ViewKey = TransitionContextViewKey;

// The view a presentation lives in; it lets the presentation controller lay it out.
class PresentationContainerView final : public View {
  public:
    using View::View;
    std::string className() const override { return "TransitionView"; }
    // Weak because the presentation controller holds the container strongly; a strong pointer back
    // would keep both alive for good. Once the controller is gone, layout does nothing here.
    std::weak_ptr<PresentationController> controller;
    void layoutSubviews() override {
        if (auto pc = controller.lock()) {
            pc->containerViewWillLayoutSubviews();
            pc->containerViewDidLayoutSubviews();
        }
    }
};

// Slides the presented view up from the bottom, and down again.
class CoverVerticalAnimator final : public ViewControllerAnimatedTransitioning {
  public:
    explicit CoverVerticalAnimator(bool presenting) : presenting_(presenting) {}
    double transitionDuration(const ContextTransitioningPtr&) override { return 0.5; }
    // Both directions meet at the container's bottom edge: presenting starts there and ends at the
    // final frame, dismissing starts from the view's present frame and ends there.
    void animateTransition(const ContextTransitioningPtr& context) override {
        auto container = context->containerView();
        double height = container->bounds().height();
        if (presenting_) {
            auto vc = context->viewControllerForKey(VCKey::To);
            auto view = context->viewForKey(ViewKey::To);
            gfx::Rect final = context->finalFrameForViewController(*vc);
            // The offset puts the view's top exactly on the container's bottom edge. In a
            // container 812 high with a final top of 54 it is 812 - 54 = 758, so the view starts
            // at y = 812. It is set without animation so that the slide has a fixed starting
            // point.
            View::performWithoutAnimation(
                [&] { view->setFrame(final.offsetBy(0, height - final.minY())); });
            container->addSubview(view);
            run(context, [view, final] { view->setFrame(final); });
        } else {
            auto view = context->viewForKey(ViewKey::From);
            gfx::Rect start = view->frame();
            run(context, [view, start, height] {
                view->setFrame(start.offsetBy(0, height - start.minY()));
            });
        }
    }

  private:
    // Without animation the change is applied at once and the transition completes in the same
    // call. Otherwise the completion ignores the animation's own flag and asks the context whether
    // the transition was cancelled.
    void run(const ContextTransitioningPtr& context, const std::function<void()>& change) {
        if (!context->isAnimated()) {
            change();
            context->completeTransition(true);
            return;
        }
        View::animate(
            transitionDuration(context), 0,
            presenting_ ? ViewAnimationOptionCurveEaseOut : ViewAnimationOptionCurveEaseInOut,
            change,
            [context](bool) { context->completeTransition(!context->transitionWasCancelled()); });
    }
    bool presenting_;
};

// Fades the presented view in and out.
class CrossDissolveAnimator final : public ViewControllerAnimatedTransitioning {
  public:
    explicit CrossDissolveAnimator(bool presenting) : presenting_(presenting) {}
    double transitionDuration(const ContextTransitioningPtr&) override { return 0.3; }
    // Presenting adds the view at its final frame with alpha 0 and fades to 1; dismissing fades
    // the view already in the container to 0. The frame never animates.
    void animateTransition(const ContextTransitioningPtr& context) override {
        std::shared_ptr<View> view;
        if (presenting_) {
            auto vc = context->viewControllerForKey(VCKey::To);
            view = context->viewForKey(ViewKey::To);
            View::performWithoutAnimation([&] {
                view->setFrame(context->finalFrameForViewController(*vc));
                view->setAlpha(0);
            });
            context->containerView()->addSubview(view);
        } else {
            view = context->viewForKey(ViewKey::From);
        }
        double target = presenting_ ? 1 : 0;
        if (!context->isAnimated()) {
            view->setAlpha(target);
            context->completeTransition(true);
            return;
        }
        View::animate(
            transitionDuration(context), 0, ViewAnimationOptionCurveEaseInOut,
            [view, target] { view->setAlpha(target); },
            [context, view, presenting = presenting_](bool) {
                bool cancelled = context->transitionWasCancelled();
                // The dismissed view leaves with its container; give it back its alpha.
                if (!presenting && !cancelled)
                    View::performWithoutAnimation([&] { view->setAlpha(1); });
                context->completeTransition(!cancelled);
            });
    }

  private:
    bool presenting_;
};

// Turns the outgoing view edge-on, then the incoming one back to face the user.
class FlipHorizontalAnimator final : public ViewControllerAnimatedTransitioning {
  public:
    explicit FlipHorizontalAnimator(bool presenting) : presenting_(presenting) {}
    double transitionDuration(const ContextTransitioningPtr&) override { return 0.75; }
    // Runs two animations back to back, each lasting half the duration: the outgoing view narrows
    // to nothing, then the incoming one widens. Either view may be null when the presenter stays
    // in place, and its half then passes with no visible change.
    void animateTransition(const ContextTransitioningPtr& context) override {
        auto container = context->containerView();
        auto toVC = context->viewControllerForKey(VCKey::To);
        auto outgoing = context->viewForKey(ViewKey::From);
        auto incoming = context->viewForKey(ViewKey::To);
        if (presenting_) {
            View::performWithoutAnimation(
                [&] { incoming->setFrame(context->finalFrameForViewController(*toVC)); });
            container->addSubview(incoming);
        }
        // A tiny horizontal scale stands in for a view seen from the side. It is not zero, because
        // a zero scale has no inverse.
        const gfx::AffineTransform edgeOn = gfx::AffineTransform::scale(0.001, 1);
        if (!context->isAnimated()) {
            if (!presenting_)
                outgoing->setAlpha(0);
            context->completeTransition(true);
            return;
        }
        // 0.75 / 2 gives 0.375 seconds for each half.
        double half = transitionDuration(context) / 2;
        // A missing side (a presenter that stays in place) simply does not turn.
        std::shared_ptr<View> first = outgoing;
        std::shared_ptr<View> second = incoming;
        if (second) {
            // The incoming view is squeezed before the first half starts, so it does not show at
            // full width while the outgoing one is still turning.
            View::performWithoutAnimation([&] { second->setTransform(edgeOn); });
        }
        View::animate(
            half, 0, ViewAnimationOptionCurveEaseIn,
            [first, edgeOn] {
                if (first)
                    first->setTransform(edgeOn);
            },
            [context, first, second, half](bool) {
                // Started from the first half's completion, so the incoming view begins to open
                // only after the outgoing one has closed.
                View::animate(
                    half, 0, ViewAnimationOptionCurveEaseOut,
                    [second] {
                        if (second)
                            second->setTransform({});
                    },
                    [context, first](bool) {
                        // The outgoing view would otherwise keep the edge-on transform and be
                        // invisible the next time it is shown.
                        if (first)
                            View::performWithoutAnimation([&] { first->setTransform({}); });
                        context->completeTransition(!context->transitionWasCancelled());
                    });
            });
    }

  private:
    bool presenting_;
};

// A card over a dimmed presenter: from the bottom on compact widths, centred
// (a form) or full height (a page) on regular widths.
class SheetPresentationController final : public PresentationController {
  public:
    using PresentationController::PresentationController;

    // Added below the top safe area, which frameForBounds counts as at least 20 points.
    static constexpr double kTopGap = 10;
    static constexpr double kCornerRadius = 10;

    gfx::Rect frameOfPresentedViewInContainerView() const override {
        auto container = containerView();
        if (!container)
            return {};
        return frameForBounds(container->bounds(), container->safeAreaInsets(),
                              container->traitCollection());
    }
    // Answers for a container size that may not be in force yet, but with the container's present
    // safe area and traits. Without a container it falls back to zero insets and default traits.
    gfx::Size sizeForPresentedViewInContainerOfSize(gfx::Size size) const override {
        auto container = containerView();
        gfx::EdgeInsets safe = container ? container->safeAreaInsets() : gfx::EdgeInsets{};
        TraitCollection traits = container ? container->traitCollection() : TraitCollection();
        return frameForBounds({{0, 0}, size}, safe, traits).size;
    }
    // Runs after the container has been made and the coordinator set on the presented controller;
    // fade needs the latter to move with the transition.
    void presentationTransitionWillBegin() override {
        auto container = containerView();
        dimming_ = base::make<View>(container->bounds());
        dimming_->setBackgroundColor(gfx::Color::fromWhite(0, 0.4));
        dimming_->setAutoresizingMask(ViewAutoresizingFlexibleWidth |
                                      ViewAutoresizingFlexibleHeight);
        // Starts clear so that fade(1) has something to animate. The colour itself carries 0.4
        // alpha, so a view alpha of 1 gives a 40 percent black.
        dimming_->setAlpha(0);
        // Index 0 keeps the dimming beneath the presented view, whichever of them the container
        // receives first.
        container->insertSubview(dimming_, 0);
        if (auto view = presentedView()) {
            view->setCornerRadius(kCornerRadius);
            view->setClipsToBounds(true);
        }
        fade(1);
    }
    void presentationTransitionDidEnd(bool completed) override {
        if (!completed && dimming_)
            dimming_->removeFromSuperview();
    }
    void dismissalTransitionWillBegin() override { fade(0); }
    // The rounding and clipping were put on the presented controller's own view, which can outlive
    // this sheet, so they are undone once it has gone. A cancelled dismissal keeps them, as the
    // card is still showing.
    void dismissalTransitionDidEnd(bool completed) override {
        if (completed) {
            if (auto view = presentedView()) {
                view->setCornerRadius(0);
                view->setClipsToBounds(false);
            }
        }
    }
    // The dimming follows the container even during a transition, while the base class leaves the
    // presented view's frame alone until the transition is over.
    void containerViewWillLayoutSubviews() override {
        if (dimming_ && containerView())
            dimming_->setFrame(containerView()->bounds());
        PresentationController::containerViewWillLayoutSubviews();
    }

  private:
    // Works out the card's frame from the size classes alone, without reading the container, so
    // that the current layout and a size asked about in advance follow the same rules.
    gfx::Rect frameForBounds(const gfx::Rect& bounds,
                             const gfx::EdgeInsets& safe,
                             const TraitCollection& traits) const {
        // A compact height leaves no room for a gap, so the card fills the container. This test
        // comes first and therefore wins over a regular width.
        if (traits.verticalSizeClass() == UserInterfaceSizeClass::Compact)
            return bounds;
        // With a safe area of 44 the top is 44 + 10 = 54; with none it is 20 + 10 = 30.
        double top = std::max(safe.top, 20.0) + kTopGap;
        if (traits.horizontalSizeClass() == UserInterfaceSizeClass::Regular) {
            if (presentationStyle() == ModalPresentationStyle::FormSheet) {
                // A form in 1024 by 768 with top 30 is 540 wide and min(620, 768 - 60) = 620 high,
                // placed at x = 512 - 270 = 242 and y = 384 - 310 = 74. The top margin is taken
                // off twice so that a centred form clears it on both ends.
                double width = std::min(540.0, bounds.width());
                double height = std::min(620.0, bounds.height() - 2 * top);
                return {bounds.midX() - width / 2, bounds.midY() - height / 2, width, height};
            }
            // A page in the same 1024 by 768 is 704 wide at x = 512 - 352 = 160, and runs from y =
            // 30 to the bottom edge, 738 high.
            double width = std::min(704.0, bounds.width());
            return {bounds.midX() - width / 2, top, width, bounds.height() - top};
        }
        return {bounds.minX(), bounds.minY() + top, bounds.width(), bounds.height() - top};
    }
    // Changes the dimming alongside the running transition. If there is no coordinator, or it
    // declines the block, the alpha is set directly so that the dimming still reaches its value.
    // The block holds its own reference to the dimming view.
    void fade(double alpha) {
        auto dimming = dimming_;
        auto vc = presentedViewController();
        auto coordinator = vc ? vc->transitionCoordinator() : nullptr;
        if (!coordinator ||
            !coordinator->animateAlongsideTransition(
                [dimming, alpha](TransitionCoordinator&) { dimming->setAlpha(alpha); })) {
            dimming->setAlpha(alpha);
        }
    }
    std::shared_ptr<View> dimming_;
};

}  // namespace

PresentationController::PresentationController(const std::shared_ptr<ViewController>& presented,
                                               const std::shared_ptr<ViewController>& presenting)
    : presented_(presented), presenting_(presenting) {}

PresentationController::~PresentationController() = default;

// The style only selects the class here; the object does not store it. presentationStyle() reads
// it from the presented controller each time it is asked.
std::shared_ptr<PresentationController> PresentationController::makeForStyle(
    ModalPresentationStyle style,
    const std::shared_ptr<ViewController>& presented,
    const std::shared_ptr<ViewController>& presenting) {
    if (style == ModalPresentationStyle::PageSheet || style == ModalPresentationStyle::FormSheet)
        return base::make<SheetPresentationController>(presented, presenting);
    return base::make<PresentationController>(presented, presenting);
}

ModalPresentationStyle PresentationController::presentationStyle() const {
    auto vc = presentedViewController();
    return vc ? vc->modalPresentationStyle() : ModalPresentationStyle::FullScreen;
}

// Asks for view() and not viewIfLoaded(), so calling this may load the presented controller's
// view.
std::shared_ptr<View> PresentationController::presentedView() const {
    auto vc = presentedViewController();
    return vc ? vc->view() : nullptr;
}

gfx::Rect PresentationController::frameOfPresentedViewInContainerView() const {
    return containerView_ ? containerView_->bounds() : gfx::Rect{};
}

// These two styles cover the presenter completely, so its view can leave the hierarchy once the
// presentation completes. For the others it stays visible behind, and the presenter gets no
// appearance calls.
bool PresentationController::shouldRemovePresentersView() const {
    ModalPresentationStyle style = presentationStyle();
    return style == ModalPresentationStyle::FullScreen ||
           style == ModalPresentationStyle::CurrentContext;
}

// Decides where the container goes: into the window, or directly above the presenter's view for
// the two context styles.
bool PresentationController::shouldPresentInFullscreen() const {
    ModalPresentationStyle style = presentationStyle();
    return style != ModalPresentationStyle::CurrentContext &&
           style != ModalPresentationStyle::OverCurrentContext;
}

// Used when the transitioning delegate offers no animator, and for every unanimated transition. If
// the presented controller is gone, the choice falls to the vertical slide.
std::shared_ptr<ViewControllerAnimatedTransitioning>
PresentationController::defaultAnimationController(bool presenting) const {
    auto vc = presentedViewController();
    switch (vc ? vc->modalTransitionStyle() : ModalTransitionStyle::CoverVertical) {
        case ModalTransitionStyle::CrossDissolve:
            return std::make_shared<CrossDissolveAnimator>(presenting);
        case ModalTransitionStyle::FlipHorizontal:
            return std::make_shared<FlipHorizontalAnimator>(presenting);
        default:
            return std::make_shared<CoverVerticalAnimator>(presenting);
    }
}

// Sets the presented view's frame only while it is at rest on screen. During a transition the
// animator owns that frame, and a layout pass would pull the view out of its movement.
void PresentationController::containerViewWillLayoutSubviews() {
    if (transitioning_ || !presentedOnScreen_)
        return;
    if (auto view = presentedView())
        view->setFrame(frameOfPresentedViewInContainerView());
}

void PresentationController::preferredContentSizeDidChangeForChildContentContainer(
    const std::shared_ptr<ViewController>& child) {
    (void)child;
    // The new size is not applied here; the container's next layout pass asks for the presented
    // frame again.
    if (containerView_)
        containerView_->setNeedsLayout();
}

// --- Running the transitions ------------------------------------------------------------------

void PresentationController::makeContainerView() {
    auto presenting = presentingViewController();
    auto contextView = presenting->view();
    auto container = base::make<PresentationContainerView>();
    container->controller = weak_from_this();
    container->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    if (shouldPresentInFullscreen()) {
        auto window = contextView->window();
        container->setFrame(window->bounds());
        window->addSubview(container);
    } else {
        auto superview = contextView->superview();
        container->setFrame(contextView->frame());
        superview->insertSubviewAbove(container, contextView);
    }
    containerView_ = container;
}

// Finds the view to take out when the presenter is covered. For the context styles that is the
// presenter's own view; otherwise it climbs to the window's direct subview, so that surrounding
// containers leave with it. Returns null if the presenter's view was never loaded.
std::shared_ptr<View> PresentationController::presentersTopView() const {
    auto presenting = presentingViewController();
    auto view = presenting ? presenting->viewIfLoaded() : nullptr;
    if (!view)
        return nullptr;
    if (!shouldPresentInFullscreen())
        return view;
    // The window's subview that holds the presenter's view (its own
    // presentation's container when the presenter is presented).
    auto window = view->window();
    while (view && view->superview() && view->superview() != window)
        view = view->superview();
    return view;
}

// Needs both controllers alive. The order matters: the container must exist before the context and
// the frames, and the coordinators must be set before the appearance calls and the will-begin
// hook, which may want to animate along.
void PresentationController::runPresentation(bool animated,
                                             std::shared_ptr<ViewController> source,
                                             Completion completion) {
    auto self = shared_from_this();
    auto presented = presentedViewController();
    auto presenting = presentingViewController();
    presenting->presentationInFlight_ = true;
    makeContainerView();
    auto toView = presentedView();
    // Only noted here; the view stays in place until presentationEnded, so it remains visible
    // behind the animation. A null removedView_ means from now on that the presenter stays.
    if (shouldRemovePresentersView())
        removedView_ = presentersTopView();

    auto delegate = presented->transitioningDelegate();
    std::shared_ptr<ViewControllerAnimatedTransitioning> animator;
    if (delegate && animated)
        animator =
            delegate->animationControllerForPresentedController(presented, presenting, source);
    std::shared_ptr<ViewControllerInteractiveTransitioning> interactor;
    // An interaction controller is asked for only when the delegate supplied its own animator, so
    // the default animators always run without one.
    if (animator && delegate)
        interactor = delegate->interactionControllerForPresentation(animator);
    if (!animator)
        animator = defaultAnimationController(true);

    auto context =
        base::make<ViewControllerTransitionContext>(containerView_, presenting, presented);
    context->setView(ViewKey::To, toView);
    // The From view is given only when the presenter leaves. Animators therefore have to cope with
    // its absence.
    if (removedView_)
        context->setView(ViewKey::From, presenting->view());
    // The presenter's bounds are converted into the container's coordinates, since the two views
    // may have different superviews.
    gfx::Rect presenterFrame =
        containerView_->convertRectFromView(presenting->view()->bounds(), presenting->view().get());
    context->setInitialFrame(VCKey::From, presenterFrame);
    context->setFinalFrame(VCKey::From, presenterFrame);
    context->setFinalFrame(VCKey::To, frameOfPresentedViewInContainerView());
    context->setAnimated(animated);
    context->setPresentationStyle(presentationStyle());
    context->setAnimationController(animator);
    context->setInteractionController(interactor);
    context_ = context;
    presented->setTransitionCoordinator(context->coordinator());
    presenting->setTransitionCoordinator(context->coordinator());

    transitioning_ = true;
    presented->beingPresented_ = true;
    if (removedView_)
        presenting->beginAppearanceTransition(false, animated);
    presented->beginAppearanceTransition(true, animated);
    presentationTransitionWillBegin();
    // Set before start(), because an unanimated animator completes the transition within its own
    // call. The handler's copy of self keeps this controller alive while the transition runs.
    context->setCompletionHandler(
        [self, completion](bool completed) { self->presentationEnded(completed, completion); });
    context->start();
}

// Settles either outcome. The transition state and coordinators are cleared first, so the did-end
// hook and later layout passes already see the transition as over.
void PresentationController::presentationEnded(bool completed, const Completion& completion) {
    // unlink() may drop the presented controller's reference to this object, so a local one holds
    // it until the function returns.
    auto keep = shared_from_this();
    auto presented = presentedViewController();
    auto presenting = presentingViewController();
    transitioning_ = false;
    context_ = nullptr;
    if (presented)
        presented->setTransitionCoordinator(nullptr);
    if (presenting)
        presenting->setTransitionCoordinator(nullptr);
    presentationTransitionDidEnd(completed);
    if (!presented || !presenting)
        return;
    if (completed) {
        presentedOnScreen_ = true;
        auto view = presentedView();
        // An animator may not have added the presented view to the container. It is then placed at
        // its final frame here, so a completed presentation ends with the view in the container.
        if (view && view->superview() != containerView_) {
            View::performWithoutAnimation(
                [&] { view->setFrame(frameOfPresentedViewInContainerView()); });
            containerView_->addSubview(view);
        }
        if (removedView_) {
            // The superview is remembered so that a dismissal can put the view back where it was.
            // removedView_ keeps the detached view itself alive.
            removedViewSuperview_ = removedView_->superview();
            removedView_->removeFromSuperview();
            presenting->endAppearanceTransition();
        }
        presented->endAppearanceTransition();
        presented->setNeedsStatusBarAppearanceUpdate();
        // Cleared before the completion runs, so that code called from there no longer finds a
        // presentation in flight.
        presenting->presentationInFlight_ = false;
        if (completion)
            completion();
    } else {
        presented->beingPresented_ = false;
        // A cancelled presentation turns the appearance calls round: the presented controller
        // disappears and a leaving presenter appears again. The container is removed between begin
        // and end, so the end calls come when the hierarchy is already back as it was.
        presented->beginAppearanceTransition(false, false);
        if (removedView_)
            presenting->beginAppearanceTransition(true, false);
        containerView_->removeFromSuperview();
        presented->endAppearanceTransition();
        if (removedView_)
            presenting->endAppearanceTransition();
        removedView_ = nullptr;
        presented->beingPresented_ = false;
        unlink();
        presenting->presentationInFlight_ = false;
    }
    finishTransitionOf(presenting);
}

// Mirrors runPresentation with the roles swapped: the presented controller is From and the
// presenter is To. It reuses the container and removedView_ from the presentation, and does
// nothing if either controller is gone.
void PresentationController::runDismissal(bool animated, Completion completion) {
    auto self = shared_from_this();
    auto presented = presentedViewController();
    auto presenting = presentingViewController();
    if (!presented || !presenting)
        return;
    presenting->presentationInFlight_ = true;

    auto delegate = presented->transitioningDelegate();
    std::shared_ptr<ViewControllerAnimatedTransitioning> animator;
    if (delegate && animated)
        animator = delegate->animationControllerForDismissedController(presented);
    std::shared_ptr<ViewControllerInteractiveTransitioning> interactor;
    if (animator && delegate)
        interactor = delegate->interactionControllerForDismissal(animator);
    if (!animator)
        animator = defaultAnimationController(false);

    auto fromView = presentedView();
    auto context =
        base::make<ViewControllerTransitionContext>(containerView_, presented, presenting);
    context->setView(ViewKey::From, fromView);
    if (removedView_)
        context->setView(ViewKey::To, presenting->view());
    context->setInitialFrame(VCKey::From, fromView->frame());
    context->setFinalFrame(VCKey::To, containerView_->bounds());
    context->setAnimated(animated);
    context->setPresentationStyle(presentationStyle());
    context->setAnimationController(animator);
    context->setInteractionController(interactor);
    context_ = context;
    presented->setTransitionCoordinator(context->coordinator());
    presenting->setTransitionCoordinator(context->coordinator());

    transitioning_ = true;
    presented->beingDismissed_ = true;
    presented->beginAppearanceTransition(false, animated);
    if (removedView_) {
        presenting->beginAppearanceTransition(true, animated);
        // If the original superview no longer exists, the presenter's view goes into the one that
        // holds the container.
        auto superview = removedViewSuperview_.lock();
        if (!superview)
            superview = containerView_->superview();
        // The container may have changed size while the presenter's view was detached, so that
        // view takes the container's present frame. It goes in below the container, to be
        // uncovered as the presented view leaves.
        View::performWithoutAnimation([&] { removedView_->setFrame(containerView_->frame()); });
        if (superview)
            superview->insertSubviewBelow(removedView_, containerView_);
    }
    dismissalTransitionWillBegin();
    context->setCompletionHandler(
        [self, completion](bool completed) { self->dismissalEnded(completed, completion); });
    context->start();
}

void PresentationController::dismissalEnded(bool completed, const Completion& completion) {
    auto keep = shared_from_this();
    auto presented = presentedViewController();
    auto presenting = presentingViewController();
    transitioning_ = false;
    context_ = nullptr;
    if (presented)
        presented->setTransitionCoordinator(nullptr);
    if (presenting)
        presenting->setTransitionCoordinator(nullptr);
    dismissalTransitionDidEnd(completed);
    if (!presented || !presenting)
        return;
    if (completed) {
        presentedOnScreen_ = false;
        // Takes the presented view and anything else in the container off screen in one step,
        // before the end appearance calls.
        if (containerView_)
            containerView_->removeFromSuperview();
        presented->endAppearanceTransition();
        if (removedView_)
            presenting->endAppearanceTransition();
        removedView_ = nullptr;
        unlink();
        presenting->presentationInFlight_ = false;
        presenting->setNeedsStatusBarAppearanceUpdate();
        if (completion)
            completion();
    } else {
        presented->beingDismissed_ = false;
        // A cancelled dismissal reverses the appearance calls and takes the presenter's view out
        // again. removedView_ and the container are kept, so a later dismissal can start from the
        // same state.
        presented->beginAppearanceTransition(true, false);
        if (removedView_)
            presenting->beginAppearanceTransition(false, false);
        if (removedView_)
            removedView_->removeFromSuperview();
        presented->endAppearanceTransition();
        if (removedView_)
            presenting->endAppearanceTransition();
        presenting->presentationInFlight_ = false;
        // With transitioning_ false and presentedOnScreen_ still true, the next layout pass puts
        // the presented view back on its resting frame.
        containerView_->setNeedsLayout();
    }
    finishTransitionOf(presenting);
}

// Breaks the links between the two controllers, but only those that still belong to this
// presentation: presented_ and presentationController_ are compared first, so a newer presentation
// is left intact. It can release this object, which is why the callers hold a reference.
void PresentationController::unlink() {
    auto presented = presentedViewController();
    auto presenting = presentingViewController();
    if (presenting && presenting->presented_ == presented)
        presenting->presented_ = nullptr;
    if (presented) {
        presented->presenting_.reset();
        if (presented->presentationController_.get() == this)
            presented->presentationController_ = nullptr;
    }
}

void PresentationController::finishTransitionOf(const std::shared_ptr<ViewController>& presenting) {
    // What was asked while the transition ran, in order.
    auto queued = std::move(presenting->afterPresentationTransition_);
    presenting->afterPresentationTransition_.clear();
    for (auto& action : queued) {
        if (action)
            action();
    }
}

}  // namespace ui
