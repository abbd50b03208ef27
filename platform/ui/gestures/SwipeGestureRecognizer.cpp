/*
 * Judges a stroke by how far the centre of its fingers has moved. Touch-downs count fingers and
 * fix the starting centre once the required number is down; moves and lifts then go through one
 * evaluation, which recognises, fails or waits for more. A timer started with the first finger
 * fails a stroke during which no further event arrives.
 */
#include "ui/gestures/SwipeGestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "base/Assert.h"
#include "base/Timer.h"
#include "ui/views/Touch.h"

namespace ui {

SwipeGestureRecognizer::~SwipeGestureRecognizer() {
    stopTimer();
}

void SwipeGestureRecognizer::setNumberOfTouchesRequired(size_t touches) {
    BASE_ASSERT(touches >= 1);
    numberOfTouchesRequired_ = touches;
}

gfx::Point SwipeGestureRecognizer::centroid() const {
    // Lifting touches count where they lifted.
    double x = 0, y = 0;
    for (const auto& t : touches()) {
        x += t->locationInWindow().x;
        y += t->locationInWindow().y;
    }
    // At least 1, so an empty touch set gives (0, 0) instead of a division by zero.
    size_t n = std::max<size_t>(touches().size(), 1);
    return {x / n, y / n};
}

void SwipeGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    if (fingersDown_ == 0) {
        startTime_ = event.timestamp();
        // Weak, so a pending timer does not keep the recogniser alive.
        std::weak_ptr<GestureRecognizer> weak = weak_from_this();
        // Too slow: the stroke had its time.
        timer_ = base::Timer::scheduledTimerWithTimeInterval(
            MaximumDuration, false, [weak](base::Timer&) {
                if (auto self = std::static_pointer_cast<SwipeGestureRecognizer>(weak.lock())) {
                    self->timer_ = nullptr;
                    self->fail();
                }
            });
    }
    fingersDown_ += touches.size();
    if (fingersDown_ > numberOfTouchesRequired_ || started_) {
        fail();
        return;
    }
    if (fingersDown_ == numberOfTouchesRequired_) {
        started_ = true;
        start_ = centroid();
    }
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
    evaluate(event.timestamp(), false);
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet&, const Event& event) {
    evaluate(event.timestamp(), true);
}

void SwipeGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    fail();
}

void SwipeGestureRecognizer::evaluate(double time, bool lifted) {
    if (state() != State::Possible || recognized_)
        return;
    // Checked by event time as well, so a late event fails the stroke even if the timer has not
    // fired yet.
    if (time - startTime_ > MaximumDuration) {
        fail();
        return;
    }
    if (!started_) {
        // The stroke needs all its fingers down before it lifts.
        if (lifted)
            fail();
        return;
    }
    // With d = (60, 25), along is 60 and across 25, within the allowed 30: a swipe to the right.
    // With d = (60, 40) it is crooked and fails. Equal amounts count as horizontal, and y grows
    // downwards.
    gfx::Point d = centroid() - start_;
    const bool horizontal = std::abs(d.x) >= std::abs(d.y);
    const double along = horizontal ? std::abs(d.x) : std::abs(d.y);
    const double across = horizontal ? std::abs(d.y) : std::abs(d.x);
    if (along >= MinimumDistance) {
        SwipeGestureRecognizerDirection way = horizontal
                                                  ? (d.x > 0 ? SwipeGestureRecognizerDirectionRight
                                                             : SwipeGestureRecognizerDirectionLeft)
                                                  : (d.y > 0 ? SwipeGestureRecognizerDirectionDown
                                                             : SwipeGestureRecognizerDirectionUp);
        if ((way & direction_) && across <= along * MaximumDeviation) {
            stopTimer();
            // Set before the state changes, because the state may stay Possible while waiting and
            // further moves must not evaluate the stroke again.
            recognized_ = true;  // may still wait for a required failure
            setState(State::Recognized);
        } else {
            fail();
        }
        return;
    }
    if (lifted)
        fail();  // too short
}

void SwipeGestureRecognizer::reset() {
    GestureRecognizer::reset();
    stopTimer();
    fingersDown_ = 0;
    started_ = false;
    recognized_ = false;
    startTime_ = 0;
    start_ = {0, 0};
}

// Changes the state only from Possible, so a late call cannot overturn an outcome already reached.
void SwipeGestureRecognizer::fail() {
    stopTimer();
    if (state() == State::Possible)
        setState(State::Failed);
}

void SwipeGestureRecognizer::stopTimer() {
    if (timer_) {
        timer_->invalidate();
        timer_ = nullptr;
    }
}

}  // namespace ui
