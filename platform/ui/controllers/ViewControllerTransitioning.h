#pragma once
// Custom view-controller transitions: the protocols of animation controllers
// (how long, and the animation itself), interaction controllers (a transition
// a gesture drives), the transitioning delegate that hands them out for
// presentations, and the transition context they work in (the container view,
// the two controllers and their views, initial and final frames, completion,
// cancellation). ViewControllerTransitionContext is the toolkit's context;
// PercentDrivenInteractiveTransition scrubs any animation controller's
// animation by a fraction and then finishes or cancels it. Navigation and
// modal presentation build on these; nothing here knows either of them.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "gfx/Geometry.h"
#include "ui/animation/ViewAnimation.h"
#include "ui/controllers/ViewController.h"

namespace ui {

class PresentationController;
class TransitionCoordinator;
class View;

enum class TransitionContextViewControllerKey { From, To };
enum class TransitionContextViewKey { From, To };

// What an animation or interaction controller may read and do during one transition.
class ViewControllerContextTransitioning {
  public:
    virtual ~ViewControllerContextTransitioning() = default;

    // The view the transition takes place in; the animator adds the "to" view.
    virtual std::shared_ptr<View> containerView() const = 0;
    virtual bool isAnimated() const = 0;
    virtual bool isInteractive() const = 0;
    virtual bool transitionWasCancelled() const = 0;
    virtual ModalPresentationStyle presentationStyle() const = 0;

    // From interaction controllers: how far the transition is, and how it ends.
    virtual void updateInteractiveTransition(double percentComplete) = 0;
    virtual void finishInteractiveTransition() = 0;
    virtual void cancelInteractiveTransition() = 0;
    // From the animation controller once its animation is over: whether the
    // transition took place (false when it was cancelled). Once only.
    virtual void completeTransition(bool didComplete) = 0;

    virtual std::shared_ptr<ViewController> viewControllerForKey(
        TransitionContextViewControllerKey key) const = 0;
    // The views the animator may move; absent for a view it must leave alone
    // (the presenter's view under a sheet).
    virtual std::shared_ptr<View> viewForKey(TransitionContextViewKey key) const = 0;
    // In the container's coordinates; an empty rect when unknown (a view that
    // arrives or leaves).
    virtual gfx::Rect initialFrameForViewController(const ViewController& vc) const = 0;
    virtual gfx::Rect finalFrameForViewController(const ViewController& vc) const = 0;
};

using ContextTransitioningPtr = std::shared_ptr<ViewControllerContextTransitioning>;

// Animates one transition.
class ViewControllerAnimatedTransitioning {
  public:
    virtual ~ViewControllerAnimatedTransitioning() = default;
    // Seconds; the context may be null when asked ahead of the transition.
    virtual double transitionDuration(const ContextTransitioningPtr& context) = 0;
    // Adds the "to" view to the container, animates, and calls completeTransition
    // when done (completeTransition(!transitionWasCancelled()) from a completion).
    virtual void animateTransition(const ContextTransitioningPtr& context) = 0;
    // After the transition completed or was cancelled.
    virtual void animationEnded(bool transitionCompleted) { (void)transitionCompleted; }
};

// Drives a transition from outside (a gesture).
class ViewControllerInteractiveTransitioning {
  public:
    virtual ~ViewControllerInteractiveTransitioning() = default;
    virtual void startInteractiveTransition(const ContextTransitioningPtr& context) = 0;
    // How fast the rest of the transition runs after finish or cancel (1: the
    // remaining share of the full duration).
    virtual double completionSpeed() const { return 1; }
    virtual ViewAnimationCurve completionCurve() const { return ViewAnimationCurve::EaseInOut; }
    // False: the transition starts as a plain animation.
    virtual bool wantsInteractiveStart() const { return true; }
};

// Hands out the controllers for presenting and dismissing one controller.
// Every answer is optional; absent answers use the toolkit's own.
class ViewControllerTransitioningDelegate {
  public:
    virtual ~ViewControllerTransitioningDelegate() = default;
    virtual std::shared_ptr<ViewControllerAnimatedTransitioning>
    animationControllerForPresentedController(const std::shared_ptr<ViewController>& presented,
                                              const std::shared_ptr<ViewController>& presenting,
                                              const std::shared_ptr<ViewController>& source) {
        (void)presented;
        (void)presenting;
        (void)source;
        return nullptr;
    }
    virtual std::shared_ptr<ViewControllerAnimatedTransitioning>
    animationControllerForDismissedController(const std::shared_ptr<ViewController>& dismissed) {
        (void)dismissed;
        return nullptr;
    }
    virtual std::shared_ptr<ViewControllerInteractiveTransitioning>
    interactionControllerForPresentation(
        const std::shared_ptr<ViewControllerAnimatedTransitioning>& animator) {
        (void)animator;
        return nullptr;
    }
    virtual std::shared_ptr<ViewControllerInteractiveTransitioning>
    interactionControllerForDismissal(
        const std::shared_ptr<ViewControllerAnimatedTransitioning>& animator) {
        (void)animator;
        return nullptr;
    }
    // For the custom style: the controller that places the presented view.
    virtual std::shared_ptr<PresentationController>
    presentationControllerForPresentedViewController(
        const std::shared_ptr<ViewController>& presented,
        const std::shared_ptr<ViewController>& presenting,
        const std::shared_ptr<ViewController>& source) {
        (void)presented;
        (void)presenting;
        (void)source;
        return nullptr;
    }
};

// The toolkit's transition context. The transition's owner fills it in, sets a
// completion handler and calls start(); the context runs the animation
// controller (through the interaction controller when there is one), keeps the
// transition coordinator of the two controllers, and calls the handler once.
// While an interaction runs, a completeTransition that arrives early waits for
// the interaction to end and then reports its outcome.
class ViewControllerTransitionContext final
    : public ViewControllerContextTransitioning,
      public std::enable_shared_from_this<ViewControllerTransitionContext> {
  public:
    ViewControllerTransitionContext(std::shared_ptr<View> containerView,
                                    std::shared_ptr<ViewController> from,
                                    std::shared_ptr<ViewController> to);
    ~ViewControllerTransitionContext() override;
    void didCreate();

    // --- Set up by the transition's owner ----------------------------------------
    void setView(TransitionContextViewKey key, std::shared_ptr<View> view);
    void setInitialFrame(TransitionContextViewControllerKey key, const gfx::Rect& frame);
    void setFinalFrame(TransitionContextViewControllerKey key, const gfx::Rect& frame);
    void setAnimated(bool animated) { animated_ = animated; }
    void setPresentationStyle(ModalPresentationStyle style) { presentationStyle_ = style; }
    void setAnimationController(std::shared_ptr<ViewControllerAnimatedTransitioning> animator) {
        animator_ = std::move(animator);
    }
    void setInteractionController(
        std::shared_ptr<ViewControllerInteractiveTransitioning> interactor) {
        interactor_ = std::move(interactor);
    }
    // Runs once with the outcome, after the coordinator's completions.
    void setCompletionHandler(std::function<void(bool didComplete)> handler) {
        completionHandler_ = std::move(handler);
    }

    const std::shared_ptr<ViewControllerAnimatedTransitioning>& animationController() const {
        return animator_;
    }
    const std::shared_ptr<ViewControllerInteractiveTransitioning>& interactionController() const {
        return interactor_;
    }
    const std::shared_ptr<TransitionCoordinator>& coordinator() const { return coordinator_; }
    // The animation controller's duration (0 when not animated).
    double duration() const;
    double percentComplete() const { return percentComplete_; }
    bool isCompleted() const { return completed_; }
    bool initiallyInteractive() const { return initiallyInteractive_; }

    // Interactively when an interaction controller wants to start so, else as
    // an animation.
    void start();
    // The animation controller's animateTransition followed by the alongside
    // animations of the coordinator, timed alike (percent-driven transitions
    // start here and then scrub what it animated).
    void startAnimations();
    // Keeps an early completeTransition waiting until settle() (percent-driven
    // transitions, whose own finishing animation ends later).
    void holdCompletionUntilSettled() { holdUntilSettled_ = true; }
    void settle();

    // --- ViewControllerContextTransitioning ------------------------------------------
    std::shared_ptr<View> containerView() const override { return containerView_; }
    bool isAnimated() const override { return animated_; }
    bool isInteractive() const override { return interactive_; }
    bool transitionWasCancelled() const override { return cancelled_; }
    ModalPresentationStyle presentationStyle() const override { return presentationStyle_; }
    void updateInteractiveTransition(double percentComplete) override;
    void finishInteractiveTransition() override;
    void cancelInteractiveTransition() override;
    void completeTransition(bool didComplete) override;
    std::shared_ptr<ViewController> viewControllerForKey(
        TransitionContextViewControllerKey key) const override;
    std::shared_ptr<View> viewForKey(TransitionContextViewKey key) const override;
    gfx::Rect initialFrameForViewController(const ViewController& vc) const override;
    gfx::Rect finalFrameForViewController(const ViewController& vc) const override;

  private:
    void finish(bool didComplete);
    void endInteraction(bool cancelled);

    std::shared_ptr<View> containerView_;
    std::shared_ptr<ViewController> from_;
    std::shared_ptr<ViewController> to_;
    std::shared_ptr<View> fromView_;
    std::shared_ptr<View> toView_;
    std::map<TransitionContextViewControllerKey, gfx::Rect> initialFrames_;
    std::map<TransitionContextViewControllerKey, gfx::Rect> finalFrames_;
    bool animated_ = true;
    bool interactive_ = false;
    bool initiallyInteractive_ = false;
    bool interactionEnded_ = false;
    bool holdUntilSettled_ = false;
    bool settled_ = false;
    bool cancelled_ = false;
    bool completed_ = false;
    std::optional<bool> pendingCompletion_;
    double percentComplete_ = 0;
    ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::FullScreen;
    std::shared_ptr<ViewControllerAnimatedTransitioning> animator_;
    std::shared_ptr<ViewControllerInteractiveTransitioning> interactor_;
    std::shared_ptr<TransitionCoordinator> coordinator_;
    std::function<void(bool)> completionHandler_;
    std::shared_ptr<ViewControllerTransitionContext> running_;
};

// An interaction controller that scrubs the animation controller's animation:
// when the transition starts it runs the animation controller, takes over the
// view properties it animates (position, bounds, transform, alpha, background
// colour) and shows them at percentComplete; finishing or cancelling animates
// them the rest of the way (or back) with the completion speed and curve, and
// then the transition completes (or is cancelled). Calls made before the
// transition started take effect when it starts.
class PercentDrivenInteractiveTransition
    : public ViewControllerInteractiveTransitioning,
      public std::enable_shared_from_this<PercentDrivenInteractiveTransition> {
  public:
    PercentDrivenInteractiveTransition() = default;

    // The animation controller's duration (0 before the transition started).
    double duration() const { return duration_; }
    double percentComplete() const { return percent_; }

    double completionSpeed() const override { return completionSpeed_; }
    void setCompletionSpeed(double speed) { completionSpeed_ = speed > 0 ? speed : 1; }
    ViewAnimationCurve completionCurve() const override { return completionCurve_; }
    void setCompletionCurve(ViewAnimationCurve curve) { completionCurve_ = curve; }
    bool wantsInteractiveStart() const override { return wantsInteractiveStart_; }
    void setWantsInteractiveStart(bool wants) { wantsInteractiveStart_ = wants; }

    void startInteractiveTransition(const ContextTransitioningPtr& context) override;
    // Clamped to 0…1.
    void updateInteractiveTransition(double percentComplete);
    void cancelInteractiveTransition();
    void finishInteractiveTransition();

  private:
    struct Track {
        std::weak_ptr<View> view;
        AnimatableProperty key;
        AnimatableValue from;
        AnimatableValue to;
    };
    void apply(double percent);
    void end(bool cancelled);

    std::weak_ptr<ViewControllerTransitionContext> context_;
    std::vector<Track> tracks_;
    double duration_ = 0;
    double percent_ = 0;
    double completionSpeed_ = 1;
    ViewAnimationCurve completionCurve_ = ViewAnimationCurve::EaseInOut;
    bool wantsInteractiveStart_ = true;
    bool started_ = false;
    bool ended_ = false;
    std::optional<bool> pendingEnd_;  // cancelled?
};

}  // namespace ui
