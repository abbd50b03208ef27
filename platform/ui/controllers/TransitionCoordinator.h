#pragma once
// The coordinator of one running transition (a push or pop, a presentation or
// dismissal, a rotation): it collects animations that should run alongside
// the transition's own (they run in the same animation, with the same timing,
// and are scrubbed with it when the transition is interactive), completions
// that run once it is over, and handlers for the end of an interaction. It
// also answers what the transition is (duration, animated, interactive,
// cancelled, the controllers and views of a view-controller transition).
// Passed to the blocks as their context. Not the animator: the transition's
// owner runs the blocks at the right moments.

#include <functional>
#include <memory>
#include <vector>

#include "gfx/Geometry.h"
#include "ui/animation/ViewAnimation.h"
#include "ui/controllers/ViewControllerTransitioning.h"

namespace ui {

class View;
class ViewController;

class TransitionCoordinator : public std::enable_shared_from_this<TransitionCoordinator> {
  public:
    using Block = std::function<void(TransitionCoordinator& context)>;

    // A coordinator without view controllers (a size transition) in `containerView`.
    TransitionCoordinator(double duration, bool animated, std::shared_ptr<View> containerView);
    // The coordinator of a view-controller transition; it reads its answers from
    // the context.
    explicit TransitionCoordinator(std::weak_ptr<ViewControllerTransitionContext> context);

    // Queues `animation` (run inside the transition's animation block) and
    // `completion` (run after it, with isCancelled telling how it ended). Both
    // may be null. Once the animations ran, a late animation block runs at once
    // in an animation of the remaining time. False once the transition is over.
    bool animateAlongsideTransition(Block animation, Block completion = nullptr);
    // Runs when an interactive transition stops being interactive (finished or
    // cancelled), before its completion animation.
    void notifyWhenInteractionChanges(Block handler);

    // --- What the transition is ----------------------------------------------------
    bool isAnimated() const;
    bool isInteractive() const;
    bool initiallyInteractive() const;
    bool isCancelled() const;
    double transitionDuration() const;
    double percentComplete() const;
    ViewAnimationCurve completionCurve() const;
    ModalPresentationStyle presentationStyle() const;
    std::shared_ptr<ViewController> viewControllerForKey(
        TransitionContextViewControllerKey key) const;
    std::shared_ptr<View> viewForKey(TransitionContextViewKey key) const;
    std::shared_ptr<View> containerView() const;
    // The rotation a size transition applies (identity: windows resize instead).
    gfx::AffineTransform targetTransform() const { return gfx::AffineTransform(); }

    // --- For the transition's owner ------------------------------------------------
    // Inside the transition's animation block (or without animation when it is
    // not animated).
    void runAlongsideAnimations();
    void interactionDidChange();
    // After the transition ended; `cancelled` is what isCancelled answers for a
    // coordinator without a context.
    void runCompletions(bool cancelled = false);
    bool isFinished() const { return finished_; }

  private:
    std::shared_ptr<ViewControllerTransitionContext> context() const { return context_.lock(); }

    std::weak_ptr<ViewControllerTransitionContext> context_;
    double duration_ = 0;
    bool animated_ = false;
    bool cancelled_ = false;
    std::shared_ptr<View> containerView_;
    std::vector<Block> animations_;
    std::vector<Block> completions_;
    std::vector<Block> interactionHandlers_;
    bool animationsRan_ = false;
    bool finished_ = false;
    double startUptime_ = 0;
};

}  // namespace ui
