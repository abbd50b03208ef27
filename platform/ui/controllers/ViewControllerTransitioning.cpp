/*
 * Runs one view-controller transition from start to completion, optionally driven by a gesture.
 * The context starts the animator directly or hands itself to an interaction controller, which
 * calls back into startAnimations(). The animator's completeTransition() then leads to finish(),
 * either at once or after the interaction has ended and, if a hold was requested, settled. The
 * percent-driven controller records the start and end values of what the animator set in motion,
 * shows values in between, and animates the remainder before it calls settle(). The flags in the
 * context decide which of these events may finish the transition, so their order matters.
 */
#include "ui/controllers/ViewControllerTransitioning.h"

#include <algorithm>
#include <set>
#include <utility>

#include "base/Assert.h"
#include "base/SelfReference.h"
#include "ui/animation/AnimatablePropertyInfo.h"
#include "ui/controllers/TransitionCoordinator.h"
#include "ui/views/View.h"

namespace ui {

namespace {

// EaseInOut leaves the switch for the shared return, which also covers a value outside the enum.
// With no default case, a compiler can warn when a new curve is not handled here.
ViewAnimationOptions optionsForCurve(ViewAnimationCurve curve) {
    switch (curve) {
        case ViewAnimationCurve::EaseIn:
            return ViewAnimationOptionCurveEaseIn;
        case ViewAnimationCurve::EaseOut:
            return ViewAnimationOptionCurveEaseOut;
        case ViewAnimationCurve::Linear:
            return ViewAnimationOptionCurveLinear;
        case ViewAnimationCurve::EaseInOut:
            break;
    }
    return ViewAnimationOptionCurveEaseInOut;
}

}  // namespace

// --- ViewControllerTransitionContext --------------------------------------------------------

ViewControllerTransitionContext::ViewControllerTransitionContext(
    std::shared_ptr<View> containerView,
    std::shared_ptr<ViewController> from,
    std::shared_ptr<ViewController> to)
    : containerView_(std::move(containerView)), from_(std::move(from)), to_(std::move(to)) {}

ViewControllerTransitionContext::~ViewControllerTransitionContext() = default;

// Separate from the constructor because weak_from_this() only yields a usable pointer once a
// shared_ptr owns the context. It must run before start(), since the coordinator is used without a
// null check. Passing a weak pointer avoids an ownership cycle through coordinator_.
void ViewControllerTransitionContext::didCreate() {
    coordinator_ = std::make_shared<TransitionCoordinator>(weak_from_this());
}

void ViewControllerTransitionContext::setView(TransitionContextViewKey key,
                                              std::shared_ptr<View> view) {
    (key == TransitionContextViewKey::From ? fromView_ : toView_) = std::move(view);
}

void ViewControllerTransitionContext::setInitialFrame(TransitionContextViewControllerKey key,
                                                      const gfx::Rect& frame) {
    initialFrames_[key] = frame;
}

void ViewControllerTransitionContext::setFinalFrame(TransitionContextViewControllerKey key,
                                                    const gfx::Rect& frame) {
    finalFrames_[key] = frame;
}

double ViewControllerTransitionContext::duration() const {
    if (!animated_ || !animator_)
        return 0;
    // In a const method shared_from_this() gives a pointer to const, while the animator takes a
    // mutable context, hence the cast.
    auto self = std::const_pointer_cast<ViewControllerTransitionContext>(shared_from_this());
    return animator_->transitionDuration(self);
}

// The context owns itself through running_ until finish() clears it, so an animator has to call
// completeTransition() for the context to be released.
void ViewControllerTransitionContext::start() {
    BASE_ASSERT(animator_ != nullptr);
    auto self = shared_from_this();
    // Alive until it completes, whoever else lets go of it.
    running_ = self;
    if (animated_ && interactor_ && interactor_->wantsInteractiveStart()) {
        // Both flags are set before the interactor runs, because it may call the animator
        // synchronously. isInteractive() must then already be true, and an immediate
        // completeTransition() must be recognised as early.
        interactive_ = true;
        initiallyInteractive_ = true;
        interactor_->startInteractiveTransition(self);
        return;
    }
    startAnimations();
}

void ViewControllerTransitionContext::startAnimations() {
    auto self = shared_from_this();
    // The alongside changes go first here: an animator without animation may complete inside
    // animateTransition(), and that would run the coordinator's completions.
    if (!animated_) {
        // Everything takes its final state at once; the alongside changes too.
        View::performWithoutAnimation([&] { coordinator_->runAlongsideAnimations(); });
        animator_->animateTransition(self);
        return;
    }
    animator_->animateTransition(self);
    View::animate(duration(), 0, ViewAnimationOptionCurveEaseInOut,
                  [&] { coordinator_->runAlongsideAnimations(); });
}

// Only records the clamped fraction, so 1.2 becomes 1. Moving the views is up to the interaction
// controller.
void ViewControllerTransitionContext::updateInteractiveTransition(double percentComplete) {
    percentComplete_ = std::clamp(percentComplete, 0.0, 1.0);
}

void ViewControllerTransitionContext::finishInteractiveTransition() {
    endInteraction(false);
}

void ViewControllerTransitionContext::cancelInteractiveTransition() {
    endInteraction(true);
}

// The first call wins; later ones, or ones after completion, are ignored. The outcome is stored
// before the coordinator is told, so code reacting to the change reads the final cancelled state.
// An animator completion that came early is finished here, unless it is held for settle().
void ViewControllerTransitionContext::endInteraction(bool cancelled) {
    if (interactionEnded_ || completed_)
        return;
    auto keep = shared_from_this();
    interactionEnded_ = true;
    interactive_ = false;
    cancelled_ = cancelled;
    coordinator_->interactionDidChange();
    if (pendingCompletion_ && !holdUntilSettled_)
        finish(!cancelled_);
}

void ViewControllerTransitionContext::settle() {
    // If the animator has not completed yet, nothing finishes here; the flag lets its later
    // completeTransition() go straight through.
    settled_ = true;
    if (pendingCompletion_ && !completed_)
        finish(!cancelled_);
}

void ViewControllerTransitionContext::completeTransition(bool didComplete) {
    if (completed_)
        return;
    // Example: the animator reports true while the finger is still down, and the value is parked.
    // If the gesture then cancels, finish(false) runs, because only the presence of
    // pendingCompletion_ counts and the outcome comes from cancelled_.
    if (initiallyInteractive_ && (!interactionEnded_ || (holdUntilSettled_ && !settled_))) {
        // The interaction decides: this completion stands until it is over.
        pendingCompletion_ = didComplete;
        return;
    }
    finish(pendingCompletion_ ? !cancelled_ : didComplete);
}

// The order is coordinator completions, the owner's handler, then animationEnded(). completed_ is
// set first so that a callback which completes again returns at once. The local reference keeps
// the object valid until the last line, where clearing running_ may drop the last other one.
void ViewControllerTransitionContext::finish(bool didComplete) {
    if (completed_)
        return;
    auto keep = shared_from_this();
    completed_ = true;
    coordinator_->runCompletions(!didComplete);
    // Moved out before the call, so the handler runs once and its captures are freed afterwards.
    // The explicit null is needed because a moved-from std::function has an unspecified value.
    if (auto handler = std::move(completionHandler_)) {
        completionHandler_ = nullptr;
        handler(didComplete);
    }
    if (animator_)
        animator_->animationEnded(didComplete);
    running_ = nullptr;
}

std::shared_ptr<ViewController> ViewControllerTransitionContext::viewControllerForKey(
    TransitionContextViewControllerKey key) const {
    return key == TransitionContextViewControllerKey::From ? from_ : to_;
}

std::shared_ptr<View> ViewControllerTransitionContext::viewForKey(
    TransitionContextViewKey key) const {
    return key == TransitionContextViewKey::From ? fromView_ : toView_;
}

// An unrelated controller and a missing entry both give an empty rect. The second check is needed
// because the key falls back to To for anything that is not the from controller.
gfx::Rect ViewControllerTransitionContext::initialFrameForViewController(
    const ViewController& vc) const {
    auto key = &vc == from_.get() ? TransitionContextViewControllerKey::From
                                  : TransitionContextViewControllerKey::To;
    if (&vc != from_.get() && &vc != to_.get())
        return {};
    auto it = initialFrames_.find(key);
    return it == initialFrames_.end() ? gfx::Rect{} : it->second;
}

gfx::Rect ViewControllerTransitionContext::finalFrameForViewController(
    const ViewController& vc) const {
    auto key = &vc == from_.get() ? TransitionContextViewControllerKey::From
                                  : TransitionContextViewControllerKey::To;
    if (&vc != from_.get() && &vc != to_.get())
        return {};
    auto it = finalFrames_.find(key);
    return it == finalFrames_.end() ? gfx::Rect{} : it->second;
}

// --- PercentDrivenInteractiveTransition ---------------------------------------------------------

namespace {

// Every property listed here needs an entry in the animatable property table; scrubbed() asserts
// that.
constexpr AnimatableProperty kScrubbed[] = {
    AnimatableProperty::Center, AnimatableProperty::Bounds,          AnimatableProperty::Transform,
    AnimatableProperty::Alpha,  AnimatableProperty::BackgroundColor,
};

// Visits a parent before its subviews, at any depth.
void forEachView(const std::shared_ptr<View>& view,
                 const std::function<void(const std::shared_ptr<View>&)>& visit) {
    visit(view);
    for (const auto& sub : view->subviews())
        forEachView(sub, visit);
}

// Climbs to the topmost ancestor, so that animations outside the container are found too; a view
// without a superview is its own root.
std::shared_ptr<View> treeRoot(std::shared_ptr<View> view) {
    while (auto superview = view->superview())
        view = superview;
    return view;
}

const AnimatablePropertyInfo& scrubbed(AnimatableProperty key) {
    const AnimatablePropertyInfo* info = animatablePropertyInfo(key);
    BASE_ASSERT(info != nullptr);
    return *info;
}

}  // namespace

// Finds the animator's work by comparison: note which properties animate, run the animator, then
// track those that animate only now. The local reference guards against a callback releasing this
// controller midway.
void PercentDrivenInteractiveTransition::startInteractiveTransition(
    const ContextTransitioningPtr& contextTransitioning) {
    auto context = std::dynamic_pointer_cast<ViewControllerTransitionContext>(contextTransitioning);
    BASE_ASSERT(context != nullptr, "percent-driven transitions run in the toolkit's context");
    auto keep = shared_from_this();
    context_ = context;
    started_ = true;
    ended_ = false;
    tracks_.clear();
    duration_ = context->duration();
    // Must precede startAnimations(), as the animator may report completion early, before the
    // closing animation has run.
    context->holdCompletionUntilSettled();

    // Whatever animates already is not ours to scrub.
    auto root = treeRoot(context->containerView());
    // The raw pointers serve only as identities for comparison and are not dereferenced.
    std::set<std::pair<const View*, AnimatableProperty>> before;
    forEachView(root, [&](const std::shared_ptr<View>& view) {
        for (AnimatableProperty key : kScrubbed) {
            if (view->isAnimating(key))
                before.insert({view.get(), key});
        }
    });
    context->startAnimations();
    // Looked up again because the animator may have changed the view hierarchy.
    root = treeRoot(context->containerView());
    forEachView(root, [&](const std::shared_ptr<View>& view) {
        if (!view->hasAnimations())
            return;
        for (AnimatableProperty key : kScrubbed) {
            if (!view->isAnimating(key) || before.count({view.get(), key}))
                continue;
            // A colour track needs a colour at both ends, so a view lacking either one is not
            // scrubbed for this property.
            if (key == AnimatableProperty::BackgroundColor &&
                (!view->backgroundColor() || !view->presentationBackgroundColor())) {
                continue;
            }
            // The presented value is where the animation begins, and the model value is where it
            // is heading. Both are read before apply() overwrites the model.
            tracks_.push_back({view, key, scrubbed(key).presented(view->presentation()),
                               scrubbed(key).model(*view)});
        }
    });
    // Uses a fraction set before the start: after an update to 0.3, the tracks open at 0.3.
    apply(percent_);
    context->updateInteractiveTransition(percent_);
    if (pendingEnd_) {
        bool cancelled = *pendingEnd_;
        pendingEnd_.reset();
        end(cancelled);
    }
}

void PercentDrivenInteractiveTransition::apply(double percent) {
    View::performWithoutAnimation([&] {
        for (const auto& track : tracks_) {
            if (auto view = track.view.lock())
                scrubbed(track.key).setModel(
                    *view, scrubbed(track.key).interpolate(track.from, track.to, percent));
        }
    });
}

// The fraction is stored even before the start, when there is nothing to move yet.
void PercentDrivenInteractiveTransition::updateInteractiveTransition(double percentComplete) {
    percent_ = std::clamp(percentComplete, 0.0, 1.0);
    if (!started_ || ended_)
        return;
    apply(percent_);
    if (auto context = context_.lock())
        context->updateInteractiveTransition(percent_);
}

void PercentDrivenInteractiveTransition::cancelInteractiveTransition() {
    end(true);
}

void PercentDrivenInteractiveTransition::finishInteractiveTransition() {
    end(false);
}

// Before the start, the request is only remembered, and the last one counts. The context learns
// the outcome first, but its completion stays held until settle().
void PercentDrivenInteractiveTransition::end(bool cancelled) {
    if (!started_) {
        pendingEnd_ = cancelled;
        return;
    }
    if (ended_)
        return;
    ended_ = true;
    auto keep = shared_from_this();
    auto context = context_.lock();
    if (!context)
        return;
    if (cancelled)
        context->cancelInteractiveTransition();
    else
        context->finishInteractiveTransition();
    // With a duration of 0.4, a speed of 2 and a fraction of 0.3, cancelling takes 0.3 * 0.4 / 2 =
    // 0.06 seconds and finishing takes 0.7 * 0.4 / 2 = 0.14.
    double share = cancelled ? percent_ : 1 - percent_;
    double remaining = share * duration_ / completionSpeed_;
    // Captured by value, so the block does not depend on tracks_, which another start clears.
    auto tracks = tracks_;
    auto settleTo = [tracks, cancelled] {
        for (const auto& track : tracks) {
            if (auto view = track.view.lock())
                scrubbed(track.key).setModel(*view, cancelled ? track.from : track.to);
        }
    };
    std::weak_ptr<ViewControllerTransitionContext> weakContext = context;
    if (remaining > 0 && !tracks.empty()) {
        View::animate(remaining, 0, optionsForCurve(completionCurve_), settleTo,
                      base::weakBlock(weakContext, [](const auto& c, bool) { c->settle(); }));
    } else {
        // With no time left or nothing tracked, the end values are set directly and the context
        // settles at once.
        View::performWithoutAnimation(settleTo);
        context->settle();
    }
    percent_ = cancelled ? 0 : 1;
}

}  // namespace ui
