/*
 * Turns one finger's touch-down and lift into the states began and ended. The touch handlers share
 * trackingTouch_, which is set when the gesture begins and stays set until reset, so a further
 * touch-down before then ends the gesture.
 */
#include "StocksTapDownAndUpGestureRecognizer.h"

#include "ui/views/Touch.h"
#include "ui/views/View.h"

// Once begun the gesture can only be cancelled; the list treats both alike.
void StocksTapDownAndUpGestureRecognizer::fail() {
    setState(state() == State::Possible ? State::Failed : State::Cancelled);
}

void StocksTapDownAndUpGestureRecognizer::touchesBegan(const ui::TouchSet& touches,
                                                       const ui::Event&) {
    // A second finger can arrive in a call of its own, with one touch in the set, so the count
    // alone would miss it.
    if (trackingTouch_ || touches.size() > 1) {
        fail();
        return;
    }
    if (state() != State::Possible || touches.empty())
        return;
    startingPosition_ = touches.front()->locationInView(view().get());
    trackingTouch_ = true;
    setState(State::Began);
}

void StocksTapDownAndUpGestureRecognizer::touchesMoved(const ui::TouchSet& touches,
                                                       const ui::Event&) {
    if (touches.empty())
        return;
    auto location = touches.front()->locationInView(view().get());
    // A move of (3, 4) is exactly 5 points and still passes.
    if (location.distanceTo(startingPosition_) > kAllowableMovement)
        fail();
}

void StocksTapDownAndUpGestureRecognizer::touchesEnded(const ui::TouchSet&, const ui::Event&) {
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else if (state() == State::Possible)
        setState(State::Failed);
    startingPosition_ = gfx::Point();
}

void StocksTapDownAndUpGestureRecognizer::reset() {
    trackingTouch_ = false;
}
