/*
 * Tracks one finger's force and turns it into recogniser states. The first touch either begins the
 * gesture at once or starts a one-shot timer; from then on a firm enough move, too much movement,
 * a lift or the timer decides the outcome, whichever comes first. Whatever settles it must stop
 * the timer, and reset() clears the finger, force and timer for the next gesture.
 */
#include "ui/gestures/ForcePressGestureRecognizer.h"

#include "base/Assert.h"
#include "base/Timer.h"
#include "ui/views/Touch.h"

namespace ui {

ForcePressGestureRecognizer::~ForcePressGestureRecognizer() {
    stopTimer();
}

void ForcePressGestureRecognizer::setMinimumForce(double force) {
    BASE_ASSERT(force > 0 && force <= 1);
    minimumForce_ = force;
}

void ForcePressGestureRecognizer::setMaximumLightPressDuration(double seconds) {
    BASE_ASSERT(seconds > 0);
    maximumLightPressDuration_ = seconds;
}

void ForcePressGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    if (state() != State::Possible) {
        // The gesture is already decided, so late fingers are dropped and do not disturb the
        // finger being followed.
        for (const auto& t : touches)
            ignoreTouch(t, event);
        return;
    }
    if (fingerDown_ || touches.size() > 1) {
        fail();
        return;
    }
    const auto& touch = *touches.begin();
    fingerDown_ = true;
    start_ = touch->locationInWindow();
    force_ = touch->force();
    // Already firm enough on contact, so no timer is needed.
    if (force_ >= minimumForce_) {
        setState(State::Began);
        return;
    }
    // The timer holds the recogniser weakly, so a pending timer does not keep it alive.
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    timer_ = base::Timer::scheduledTimerWithTimeInterval(
        maximumLightPressDuration_, false, [weak](base::Timer&) {
            if (auto self = std::static_pointer_cast<ForcePressGestureRecognizer>(weak.lock())) {
                // Cleared first, so that fail() finds no timer to invalidate while this one is
                // firing.
                self->timer_ = nullptr;
                self->fail();
            }
        });
}

void ForcePressGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&) {
    const auto& touch = *touches.begin();
    force_ = touch->force();
    switch (state()) {
        case State::Possible:
            // Movement is measured from the starting point, not from the last move, and is checked
            // before force: a touch that is both too far and firm enough fails.
            if (touch->locationInWindow().distanceTo(start_) > allowableMovement_) {
                fail();
            } else if (force_ >= minimumForce_) {
                stopTimer();
                setState(State::Began);
            }
            break;
        case State::Began:
        case State::Changed:
            // Reported for each move, even if the force is the same.
            setState(State::Changed);
            break;
        default:
            break;
    }
}

void ForcePressGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
    fingerDown_ = false;
    force_ = 0;
    if (state() == State::Possible) {
        fail();
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Ended);
    }
}

void ForcePressGestureRecognizer::touchesCancelled(const TouchSet& touches, const Event& event) {
    stopTimer();
    force_ = 0;
    GestureRecognizer::touchesCancelled(touches, event);
}

void ForcePressGestureRecognizer::reset() {
    GestureRecognizer::reset();
    stopTimer();
    fingerDown_ = false;
    force_ = 0;
}

void ForcePressGestureRecognizer::fail() {
    stopTimer();
    // Past Possible this does nothing more, so a gesture that has begun is not turned into a
    // failure.
    if (state() == State::Possible)
        setState(State::Failed);
}

void ForcePressGestureRecognizer::stopTimer() {
    if (timer_) {
        timer_->invalidate();
        timer_ = nullptr;
    }
}

}  // namespace ui
