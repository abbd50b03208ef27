/*
 * Recognises a press held in place by counting fingers and running a one-shot timer. touchesBegan
 * notes where each finger landed and starts the timer once the required number is down. The timer
 * moves the state to Began unless a lift, a drift, an extra finger or a cancellation came first;
 * from then on moves report Changed and a lift ends the gesture. These steps share the finger
 * count, the start points and the timer, which reset() clears for the next press.
 */
#include "ui/gestures/LongPressGestureRecognizer.h"

#include <algorithm>

#include "base/Assert.h"
#include "base/Timer.h"
#include "ui/views/Touch.h"

namespace ui {

LongPressGestureRecognizer::~LongPressGestureRecognizer() {
    stopTimer();
}

// The duration is read when the timer is scheduled, so a change does not affect a press already
// being timed.
void LongPressGestureRecognizer::setMinimumPressDuration(double seconds) {
    BASE_ASSERT(seconds >= 0);
    minimumPressDuration_ = seconds;
}

void LongPressGestureRecognizer::setAllowableMovement(double points) {
    BASE_ASSERT(points >= 0);
    allowableMovement_ = points;
}

void LongPressGestureRecognizer::setNumberOfTouchesRequired(size_t touches) {
    BASE_ASSERT(touches >= 1);
    numberOfTouchesRequired_ = touches;
}

void LongPressGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    if (state() != State::Possible) {
        // Once pressing, further fingers are not part of the gesture.
        for (const auto& t : touches)
            ignoreTouch(t, event);
        return;
    }
    for (const auto& t : touches) {
        starts_.emplace_back(t.get(), t->locationInWindow());
        ++fingersDown_;
    }
    if (fingersDown_ > numberOfTouchesRequired_) {
        fail();
        return;
    }
    if (fingersDown_ == numberOfTouchesRequired_ && !timer_) {
        // Held weakly, so a pending timer does not keep the recogniser alive; if it is gone by
        // then, the callback does nothing.
        std::weak_ptr<GestureRecognizer> weak = weak_from_this();
        timer_ = base::Timer::scheduledTimerWithTimeInterval(
            minimumPressDuration_, false, [weak](base::Timer&) {
                if (auto self = std::static_pointer_cast<LongPressGestureRecognizer>(weak.lock())) {
                    self->timerFired();
                }
            });
    }
}

void LongPressGestureRecognizer::timerFired() {
    timer_ = nullptr;
    if (state() == State::Possible && fingersDown_ == numberOfTouchesRequired_)
        setState(State::Began);
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet&, const Event&) {
    switch (state()) {
        case State::Possible:
            if (movedTooFar())
                fail();
            break;
        case State::Began:
        case State::Changed:
            setState(State::Changed);
            break;
        default:
            break;
    }
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet& touches, const Event&) {
    // Clamped because the count is unsigned: taking 2 from 1 would wrap to a huge number.
    fingersDown_ -= std::min(fingersDown_, touches.size());
    switch (state()) {
        case State::Possible:
            // Lifted (or one finger of several) before the press began.
            fail();
            break;
        case State::Began:
        case State::Changed:
            if (fingersDown_ < numberOfTouchesRequired_)
                setState(State::Ended);
            break;
        default:
            break;
    }
}

void LongPressGestureRecognizer::touchesCancelled(const TouchSet& touches, const Event& event) {
    stopTimer();
    GestureRecognizer::touchesCancelled(touches, event);
}

void LongPressGestureRecognizer::reset() {
    GestureRecognizer::reset();
    stopTimer();
    fingersDown_ = 0;
    starts_.clear();
}

// The state is checked because Failed can only be entered from Possible.
void LongPressGestureRecognizer::fail() {
    stopTimer();
    if (state() == State::Possible)
        setState(State::Failed);
}

void LongPressGestureRecognizer::stopTimer() {
    if (timer_) {
        timer_->invalidate();
        timer_ = nullptr;
    }
}

// The limit itself still passes: with 10 points, an offset of (6, 8) measures 10 and holds, while
// (8, 8) measures about 11.3 and fails the press. The stored pointers are only compared, not
// dereferenced.
bool LongPressGestureRecognizer::movedTooFar() const {
    for (const auto& t : touches()) {
        for (const auto& [touch, start] : starts_) {
            if (touch == t.get() && t->locationInWindow().distanceTo(start) > allowableMovement_) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace ui
