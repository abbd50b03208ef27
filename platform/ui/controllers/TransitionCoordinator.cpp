/*
 * Collects blocks to run alongside a view controller transition and answers questions about that
 * transition. Answers come from the transition context while it is alive, and otherwise from the
 * coordinator's own fields or fixed defaults. Blocks wait in lists until runAlongsideAnimations,
 * interactionDidChange or runCompletions moves them out and calls them, so each stored block runs
 * at most once.
 */
#include "ui/controllers/TransitionCoordinator.h"

#include <algorithm>

#include "base/Clock.h"
#include "ui/views/View.h"

namespace ui {

TransitionCoordinator::TransitionCoordinator(double duration,
                                             bool animated,
                                             std::shared_ptr<View> containerView)
    : duration_(duration), animated_(animated), containerView_(std::move(containerView)) {}

TransitionCoordinator::TransitionCoordinator(std::weak_ptr<ViewControllerTransitionContext> context)
    : context_(std::move(context)) {}

// Returns false, keeping neither block, once the transition has finished. A completion is stored
// even when there is no animation, and a late animation runs at once instead of being queued.
bool TransitionCoordinator::animateAlongsideTransition(Block animation, Block completion) {
    if (finished_)
        return false;
    if (completion)
        completions_.push_back(std::move(completion));
    if (!animation)
        return true;
    if (!animationsRan_) {
        animations_.push_back(std::move(animation));
        return true;
    }
    // Late: join in for what is left of the transition.
    double elapsed = base::Clock::current().uptime() - startUptime_;
    // With a duration of 0.35 and 0.10 elapsed, the block animates over the remaining 0.25. Past
    // the end the value is clamped to 0 and the changes apply without animation.
    double remaining = std::max(0.0, transitionDuration() - elapsed);
    if (isAnimated() && remaining > 0) {
        View::animate(remaining, 0, ViewAnimationOptionCurveEaseInOut, [&] { animation(*this); });
    } else {
        View::performWithoutAnimation([&] { animation(*this); });
    }
    return true;
}

// A handler is called for one change only; to hear of the next it must be registered again.
void TransitionCoordinator::notifyWhenInteractionChanges(Block handler) {
    if (handler)
        interactionHandlers_.push_back(std::move(handler));
}

bool TransitionCoordinator::isAnimated() const {
    if (auto c = context())
        return c->isAnimated();
    return animated_;
}

bool TransitionCoordinator::isInteractive() const {
    if (auto c = context())
        return c->isInteractive();
    return false;
}

bool TransitionCoordinator::initiallyInteractive() const {
    if (auto c = context())
        return c->initiallyInteractive();
    return false;
}

bool TransitionCoordinator::isCancelled() const {
    if (auto c = context())
        return c->transitionWasCancelled();
    return cancelled_;
}

double TransitionCoordinator::transitionDuration() const {
    if (auto c = context())
        return c->duration();
    // An unanimated transition reports 0 whatever duration it was given.
    return animated_ ? duration_ : 0;
}

double TransitionCoordinator::percentComplete() const {
    if (auto c = context())
        return c->percentComplete();
    // Without a context there is no progress in between: 0 until runCompletions, then 1.
    return finished_ ? 1 : 0;
}

ViewAnimationCurve TransitionCoordinator::completionCurve() const {
    if (auto c = context()) {
        // A context may have no interaction controller, in which case the default curve below
        // applies.
        if (c->interactionController())
            return c->interactionController()->completionCurve();
    }
    return ViewAnimationCurve::EaseInOut;
}

ModalPresentationStyle TransitionCoordinator::presentationStyle() const {
    if (auto c = context())
        return c->presentationStyle();
    return ModalPresentationStyle::FullScreen;
}

std::shared_ptr<ViewController> TransitionCoordinator::viewControllerForKey(
    TransitionContextViewControllerKey key) const {
    if (auto c = context())
        return c->viewControllerForKey(key);
    return nullptr;
}

std::shared_ptr<View> TransitionCoordinator::viewForKey(TransitionContextViewKey key) const {
    if (auto c = context())
        return c->viewForKey(key);
    return nullptr;
}

std::shared_ptr<View> TransitionCoordinator::containerView() const {
    if (auto c = context())
        return c->containerView();
    return containerView_;
}

void TransitionCoordinator::runAlongsideAnimations() {
    // Holds the coordinator in case a block releases the last other reference to it. It must
    // therefore be owned by a shared_ptr.
    auto keep = shared_from_this();
    // Set before the blocks run, so an animation registered from inside one of them takes the late
    // path rather than joining a list that has already been taken.
    animationsRan_ = true;
    startUptime_ = base::Clock::current().uptime();
    auto animations = std::move(animations_);
    animations_.clear();
    for (auto& animation : animations)
        animation(*this);
}

void TransitionCoordinator::interactionDidChange() {
    auto keep = shared_from_this();
    // Taking the list first lets a handler register again while the loop runs; the new one waits
    // for the next change.
    auto handlers = std::move(interactionHandlers_);
    interactionHandlers_.clear();
    for (auto& handler : handlers)
        handler(*this);
}

// Only the first call has an effect, so its cancelled value stands.
void TransitionCoordinator::runCompletions(bool cancelled) {
    if (finished_)
        return;
    auto keep = shared_from_this();
    // State is settled before the completions run: they see the final isCancelled fallback, and
    // further registrations from inside them are refused.
    finished_ = true;
    cancelled_ = cancelled;
    // Animations that were never run (a transition that ended at once) are dropped.
    animations_.clear();
    auto completions = std::move(completions_);
    completions_.clear();
    for (auto& completion : completions)
        completion(*this);
}

}  // namespace ui
