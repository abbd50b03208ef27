/*
 * Holds a recogniser's state, targets and touches, and steers state changes through the window's
 * gesture environment. Subclasses call setState(); leaving Possible needs the environment's
 * consent when there is one, while later changes apply directly and run the actions. The
 * environment adds and removes touches and returns finished recognisers to Possible. With no
 * window, a change is applied at once and a finished recogniser resets itself.
 */
#include "ui/gestures/GestureRecognizer.h"

#include <algorithm>

#include "base/Assert.h"
#include "ui/gestures/GestureEnvironment.h"
#include "ui/views/Touch.h"
#include "ui/views/View.h"
#include "ui/views/Window.h"

namespace ui {

GestureRecognizer::GestureRecognizer() = default;

GestureRecognizer::GestureRecognizer(Action action) {
    addTarget(std::move(action));
}

GestureRecognizer::~GestureRecognizer() = default;

int GestureRecognizer::addTarget(Action action) {
    // The counter keeps rising, so the id of a removed target is not handed to a later one.
    int id = nextTargetId_++;
    targets_.emplace_back(id, std::move(action));
    return id;
}

void GestureRecognizer::removeTarget(int id) {
    std::erase_if(targets_, [id](const auto& t) { return t.first == id; });
}

void GestureRecognizer::removeAllTargets() {
    targets_.clear();
}

const char* GestureRecognizer::stateName(State state) {
    switch (state) {
        case State::Possible:
            return "possible";
        case State::Began:
            return "began";
        case State::Changed:
            return "changed";
        case State::Ended:
            return "ended";
        case State::Cancelled:
            return "cancelled";
        case State::Failed:
            return "failed";
    }
    return "?";
}

// Looked up at each call, because the view may be gone, or in another window or none.
GestureEnvironment* GestureRecognizer::environment() const {
    auto v = view_.lock();
    if (!v)
        return nullptr;
    auto w = v->window();
    return w ? &w->gestureEnvironment() : nullptr;
}

// From Possible, a request may be granted, deferred or refused, so state_ need not equal the
// argument afterwards. From Began or Changed, the new state takes effect and the targets run.
void GestureRecognizer::setState(State state) {
    // An action may drop the last outside reference; this one lasts until the method returns. It
    // is null if no shared_ptr owns the recogniser.
    std::shared_ptr<GestureRecognizer> keep = weak_from_this().lock();
    // Fetched before any action runs, since an action could take the view out of its window.
    GestureEnvironment* env = environment();
    const State from = state_;

    if (from == State::Possible) {
        // The gesture goes on while the decision is deferred. Began followed by Ended leaves Ended
        // as the target, so a later grant goes straight to Ended; Began or Changed alone keeps the
        // earlier target.
        if (pendingState_ != State::Possible) {
            // Waiting for a required failure: remember where the gesture is.
            switch (state) {
                case State::Began:
                case State::Changed:
                    break;
                case State::Ended:
                    pendingState_ = State::Ended;
                    break;
                case State::Cancelled:
                case State::Failed:
                    if (env) {
                        env->recognizerFailed(*this);
                    } else {
                        pendingState_ = State::Possible;
                        state_ = State::Failed;
                    }
                    break;
                case State::Possible:
                    break;
            }
            if (env)
                env->stateDidChange();
            return;
        }
        switch (state) {
            case State::Possible:
                return;
            case State::Began:
            case State::Ended:
                if (env) {
                    // The environment sets state_ and runs the actions itself if it agrees, so
                    // neither is done here.
                    env->requestRecognition(*this, state);
                } else {
                    state_ = state;
                    runActions();
                }
                break;
            case State::Failed:
                if (env) {
                    env->recognizerFailed(*this);
                } else {
                    state_ = State::Failed;
                }
                break;
            case State::Changed:
            case State::Cancelled:
                // Reached only with one of these two states, so the assertion fails: a gesture
                // cannot change or be cancelled before it has begun.
                BASE_ASSERT(state != State::Changed && state != State::Cancelled);
                break;
        }
    } else if (from == State::Began || from == State::Changed) {
        BASE_ASSERT(state == State::Changed || state == State::Ended || state == State::Cancelled);
        state_ = state;
        runActions();
    } else {
        // Ended, Cancelled and Failed only leave through the window's reset
        // (repeating the same final state is harmless).
        if (state == from)
            return;
        // The state differs from a final one here, so this assertion fails for any attempt to
        // leave it by way of setState().
        BASE_ASSERT(from != State::Ended && from != State::Cancelled && from != State::Failed);
    }

    if (env) {
        env->stateDidChange();
    } else if (state_ == State::Ended || state_ == State::Cancelled || state_ == State::Failed) {
        // Not in a window: nothing else will reset it.
        state_ = State::Possible;
        pendingState_ = State::Possible;
        touches_.clear();
        reset();
    }
}

void GestureRecognizer::setEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    // Set before withdrawing, because the environment skips disabled recognisers when it decides
    // who is still waiting for whom. Enabling again does not rejoin touches already down;
    // recognisers are bound when a touch begins.
    enabled_ = enabled;
    if (!enabled) {
        if (GestureEnvironment* env = environment())
            env->recognizerWithdrawn(*this);
    }
}

void GestureRecognizer::requireGestureRecognizerToFail(
    const std::shared_ptr<GestureRecognizer>& other) {
    // Waiting for itself could never be resolved, so that request is dropped, as is a null one.
    if (!other || other.get() == this)
        return;
    failureRequirements_.push_back(other);
}

// Gives the mean of the current touches: (10, 20) and (30, 40) give (20, 30). With no touches left
// it uses the last stored mean, so an action run after the lift still has a location.
gfx::Point GestureRecognizer::locationInView(const View* view) const {
    gfx::Point p = lastLocationInWindow_;
    if (!touches_.empty()) {
        double x = 0, y = 0;
        for (const auto& t : touches_) {
            x += t->locationInWindow().x;
            y += t->locationInWindow().y;
        }
        p = {x / touches_.size(), y / touches_.size()};
    }
    // The point is in window coordinates, which the null source view stands for.
    return view ? view->convertPointFromView(p, nullptr) : p;
}

gfx::Point GestureRecognizer::locationOfTouch(size_t index, const View* view) const {
    // Unlike locationInView(), this has no fallback, so the index must name a touch still held.
    BASE_ASSERT(index < touches_.size());
    return touches_[index]->locationInView(view);
}

void GestureRecognizer::ignoreTouch(const std::shared_ptr<Touch>& touch, const Event&) {
    if (!touch)
        return;
    // Both sides forget each other: the recogniser's list and the touch's own list of recognisers.
    removeTouch(touch.get());
    touch->removeGestureRecognizer(this);
}

void GestureRecognizer::attachToView(const std::shared_ptr<View>& view) {
    view_ = view;
}

// Goes back to Possible directly, so no action runs and reset() is not called here.
void GestureRecognizer::detachFromView() {
    view_.reset();
    touches_.clear();
    state_ = State::Possible;
    pendingState_ = State::Possible;
}

void GestureRecognizer::runActions() {
    // An action may remove targets (or this recogniser).
    auto targets = targets_;
    for (auto& [id, action] : targets) {
        if (action)
            action(*this);
    }
}

void GestureRecognizer::addTouch(const std::shared_ptr<Touch>& touch) {
    // Keeps each touch once, otherwise a repeated one would weigh double in the mean location.
    if (std::find(touches_.begin(), touches_.end(), touch) == touches_.end()) {
        touches_.push_back(touch);
    }
}

void GestureRecognizer::removeTouch(const Touch* touch) {
    // Stores the mean before the touch goes, so that lifting the last finger leaves its position
    // behind.
    updateLastLocation();
    std::erase_if(touches_, [touch](const std::shared_ptr<Touch>& t) { return t.get() == touch; });
}

void GestureRecognizer::updateLastLocation() {
    // With no touches the stored location stays; computing it again would add nothing.
    if (touches_.empty())
        return;
    lastLocationInWindow_ = locationInView(nullptr);
}

// The requirement may come from a stored link, from either recogniser's own rule or from either
// delegate, and one yes is enough. The delegates are asked each time, so the answer may differ
// between calls.
bool GestureRecognizer::requiresFailureOf(GestureRecognizer& other) {
    for (const auto& weak : failureRequirements_) {
        // A link to a recogniser that is gone gives null here and matches nothing.
        if (weak.lock().get() == &other)
            return true;
    }
    if (shouldRequireFailureOfGestureRecognizer(other))
        return true;
    if (other.shouldBeRequiredToFailByGestureRecognizer(*this))
        return true;
    if (auto d = delegate(); d && d->gestureRecognizerShouldRequireFailureOf(*this, other)) {
        return true;
    }
    if (auto d = other.delegate();
        d && d->gestureRecognizerShouldBeRequiredToFailBy(other, *this)) {
        return true;
    }
    return false;
}

// One delegate's consent is enough; a no from the other side does not overrule it.
bool GestureRecognizer::simultaneousWith(GestureRecognizer& other) {
    if (auto d = delegate();
        d && d->gestureRecognizerShouldRecognizeSimultaneouslyWith(*this, other)) {
        return true;
    }
    if (auto d = other.delegate();
        d && d->gestureRecognizerShouldRecognizeSimultaneouslyWith(other, *this)) {
        return true;
    }
    return false;
}

// Needs all three: the other wants to prevent, this one accepts it, and neither delegate allows
// both together. The delegates are asked last, and only if the first two hold.
bool GestureRecognizer::preventedBy(GestureRecognizer& other) {
    return other.canPreventGestureRecognizer(*this) && canBePreventedByGestureRecognizer(other) &&
           !simultaneousWith(other);
}

}  // namespace ui
