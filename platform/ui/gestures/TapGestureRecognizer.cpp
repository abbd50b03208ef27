/*
 * Counts complete taps until the required number is reached. A tap runs from the first finger down
 * to the last finger up; touch-downs record where each finger landed, moves and lifts are measured
 * against that, and the last lift decides whether the tap counts. Between taps a timer waits for
 * the next one, and reset clears the counts for a new attempt.
 */
#include "ui/gestures/TapGestureRecognizer.h"

#include <algorithm>

#include "base/Assert.h"
#include "base/Timer.h"
#include "ui/views/Touch.h"

namespace ui {

TapGestureRecognizer::~TapGestureRecognizer() {
    stopTimer();
}

void TapGestureRecognizer::setNumberOfTapsRequired(size_t taps) {
    BASE_ASSERT(taps >= 1);
    numberOfTapsRequired_ = taps;
}

void TapGestureRecognizer::setNumberOfTouchesRequired(size_t touches) {
    BASE_ASSERT(touches >= 1);
    numberOfTouchesRequired_ = touches;
}

void TapGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    if (recognizing_) {
        // Already recognised, waiting for a required failure: later taps are
        // not ours.
        for (const auto& t : touches)
            ignoreTouch(t, event);
        return;
    }
    stopTimer();
    const bool tapStarts = fingersDown_ == 0;
    if (tapStarts) {
        fingersInTap_ = 0;
        // Later taps are measured from the first tap, not the previous one, so a row cannot wander
        // across the screen.
        if (tapsDone_ > 0 &&
            touches.front()->locationInWindow().distanceTo(firstTapLocation_) > MultiTapDistance) {
            fail();
            return;
        }
    }
    for (const auto& t : touches) {
        starts_.emplace_back(t.get(), t->locationInWindow());
        ++fingersDown_;
    }
    // Keeps the peak, since fingers may land and lift one by one. For a two-finger tap it goes 1,
    // 2 and stays 2 after the first lift, so the check at the last lift still sees both.
    fingersInTap_ = std::max(fingersInTap_, fingersDown_);
    if (fingersInTap_ > numberOfTouchesRequired_) {
        fail();
        return;
    }
    if (tapStarts) {
        if (tapsDone_ == 0)
            firstTapLocation_ = touches.front()->locationInWindow();
        startTimer(MaximumTapDuration);
    }
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&) {
    if (recognizing_)
        return;
    if (movedTooFar(touches))
        fail();
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches, const Event&) {
    if (recognizing_)
        return;
    if (movedTooFar(touches)) {
        fail();
        return;
    }
    // The clamp keeps the unsigned count from wrapping below zero.
    fingersDown_ -= std::min(fingersDown_, touches.size());
    if (fingersDown_ > 0)
        return;

    // The tap is complete.
    stopTimer();
    starts_.clear();
    if (fingersInTap_ != numberOfTouchesRequired_) {
        fail();
        return;
    }
    // For a double tap the first lift gives 1 and starts the wait; the second gives 2 and
    // recognises.
    ++tapsDone_;
    if (tapsDone_ < numberOfTapsRequired_) {
        startTimer(MultiTapInterval);
        return;
    }
    recognizing_ = true;
    setState(State::Ended);
}

void TapGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    fail();
}

// firstTapLocation_ needs no clearing: it is read only while tapsDone_ is above zero, and the
// first tap overwrites it.
void TapGestureRecognizer::reset() {
    GestureRecognizer::reset();
    stopTimer();
    tapsDone_ = 0;
    fingersDown_ = 0;
    fingersInTap_ = 0;
    recognizing_ = false;
    starts_.clear();
}

void TapGestureRecognizer::fail() {
    stopTimer();
    if (state() == State::Possible)
        setState(State::Failed);
}

// Replaces a running timer, so at most one is pending. The callback holds a weak reference and
// does nothing once the recogniser is gone.
void TapGestureRecognizer::startTimer(double seconds) {
    stopTimer();
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    // Too long a hold, or no next tap in time: either way this is no tap.
    timer_ = base::Timer::scheduledTimerWithTimeInterval(seconds, false, [weak](base::Timer&) {
        if (auto self = std::static_pointer_cast<TapGestureRecognizer>(weak.lock())) {
            self->timer_ = nullptr;
            self->fail();
        }
    });
}

void TapGestureRecognizer::stopTimer() {
    if (timer_) {
        timer_->invalidate();
        timer_ = nullptr;
    }
}

// Fingers are matched by address, and each is measured from its own landing point, so slow drift
// adds up.
bool TapGestureRecognizer::movedTooFar(const TouchSet& touches) const {
    for (const auto& t : touches) {
        for (const auto& [touch, start] : starts_) {
            if (touch == t.get() && t->locationInWindow().distanceTo(start) > AllowableMovement) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace ui
