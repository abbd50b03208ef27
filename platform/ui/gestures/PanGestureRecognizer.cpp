/*
 * Turns the movement of several fingers into one translation and a velocity, by following their
 * centroid in window coordinates. The translation is the current centroid minus an origin; when
 * fingers join or leave, or a caller sets the translation, the origin is shifted instead of
 * letting the value jump. Each move updates the translation and a short history of timed samples
 * first and the state second, so whoever reacts to the state reads current values. Conversion to a
 * view's coordinates happens only when a caller asks or sets.
 */
#include "ui/gestures/PanGestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "base/Assert.h"
#include "ui/views/Touch.h"
#include "ui/views/View.h"

namespace ui {

namespace {

// Enough samples for the velocity window at any event rate the host produces.
constexpr size_t kMaximumSamples = 64;

// Needed because touches() can still hold fingers that lifted in the event being handled.
bool isDown(const Touch& touch) {
    return touch.phase() != Touch::Phase::Ended && touch.phase() != Touch::Phase::Cancelled;
}

// A vector (not a point) between the window's coordinates and a view's.
gfx::Point vectorFromWindow(gfx::Point v, const View* view) {
    if (!view)
        return v;
    // Subtracting the converted origin removes the view's offset and keeps its scale or rotation.
    // For an unscaled view at (100, 50), the vector (10, 0) converts to (-90, -50) and the origin
    // to (-100, -50), which leaves (10, 0).
    return view->convertPointFromView(v, nullptr) - view->convertPointFromView({0, 0}, nullptr);
}

gfx::Point vectorToWindow(gfx::Point v, const View* view) {
    if (!view)
        return v;
    return view->convertPointToView(v, nullptr) - view->convertPointToView({0, 0}, nullptr);
}

}  // namespace

void PanGestureRecognizer::setMinimumNumberOfTouches(size_t touches) {
    BASE_ASSERT(touches >= 1);
    minimumNumberOfTouches_ = touches;
}

// Applied to fingers as they land. Lowering it does not drop fingers already tracked, but
// maybeBegin() holds back while more than this are down.
void PanGestureRecognizer::setMaximumNumberOfTouches(size_t touches) {
    BASE_ASSERT(touches >= 1);
    maximumNumberOfTouches_ = touches;
}

gfx::Point PanGestureRecognizer::translationInView(const View* view) const {
    return vectorFromWindow(translation_, view);
}

void PanGestureRecognizer::setTranslation(gfx::Point translation, const View* view) {
    translation_ = vectorToWindow(translation, view);
    // Later moves compute centroid minus origin, so they continue from the given value: after
    // setting zero with the centroid at (120, 80), a move to (125, 80) reads (5, 0).
    origin_ = lastCentroid_ - translation_;
    // A new translation starts the velocity afresh.
    double time = samples_.empty() ? 0 : samples_.back().time;
    samples_.clear();
    samples_.push_back({time, translation_});
}

gfx::Point PanGestureRecognizer::velocityInView(const View* view) const {
    if (samples_.size() < 2)
        return {0, 0};
    const Sample& latest = samples_.back();
    // The oldest sample inside the window; at least the one before the latest,
    // so a pause before the latest move reads as slow, not as unknown.
    size_t anchor = samples_.size() - 2;
    // With samples at 0, 0.05, 0.10 and 0.14 s, the walk starts at 0.10, accepts 0.05 (0.09 s
    // back) and stops before 0 (0.14 s back). If x went from 10 to 28 between 0.05 and 0.14, the
    // velocity is 18 / 0.09 = 200 points per second.
    while (anchor > 0 && latest.time - samples_[anchor - 1].time <= VelocityWindow)
        --anchor;
    const Sample& from = samples_[anchor];
    double dt = latest.time - from.time;
    if (dt <= 0)
        return {0, 0};
    gfx::Point v = (latest.translation - from.translation) * (1.0 / dt);
    return vectorFromWindow(v, view);
}

// `result` is left untouched when no touch qualifies, so callers must check the return value
// before using it.
bool PanGestureRecognizer::centroid(gfx::Point& result,
                                    bool withLifting,
                                    const TouchSet* exclude) const {
    double x = 0, y = 0;
    size_t n = 0;
    for (const auto& t : touches()) {
        if (!withLifting && !isDown(*t))
            continue;
        if (exclude && std::find(exclude->begin(), exclude->end(), t) != exclude->end())
            continue;
        x += t->locationInWindow().x;
        y += t->locationInWindow().y;
        ++n;
    }
    if (n == 0)
        return false;
    result = {x / n, y / n};
    return true;
}

size_t PanGestureRecognizer::activeTouchCount() const {
    return std::count_if(touches().begin(), touches().end(),
                         [](const auto& t) { return isDown(*t); });
}

void PanGestureRecognizer::moved(double time, gfx::Point centroid) {
    lastCentroid_ = centroid;
    translation_ = centroid - origin_;
    // Samples keep strictly increasing times; a second update at the same timestamp replaces the
    // last one rather than adding a pair with no time between them.
    if (!samples_.empty() && samples_.back().time >= time) {
        samples_.back().translation = translation_;  // the same instant
    } else {
        samples_.push_back({time, translation_});
    }
    while (samples_.size() > kMaximumSamples)
        samples_.pop_front();
}

// Moving the origin by the same amount as the centroid leaves their difference unchanged. With the
// origin at x = 80 and a finger at 100 the translation is 20; a second finger at 200 puts the
// centroid at 150, the origin becomes 130 and the translation is still 20.
void PanGestureRecognizer::rebase(gfx::Point before, gfx::Point after) {
    origin_ = origin_ + (after - before);
    lastCentroid_ = after;
}

void PanGestureRecognizer::maybeBegin() {
    size_t n = activeTouchCount();
    if (n < minimumNumberOfTouches_ || n > maximumNumberOfTouches_)
        return;
    // Exactly Hysteresis points is not enough. The distance is not subtracted afterwards, so a pan
    // that begins at 12 points reports 12 at once.
    if (std::hypot(translation_.x, translation_.y) <= Hysteresis)
        return;
    bool final = false;
    if (canBeginWithTranslation(translation_, final)) {
        setState(State::Began);
    } else if (final) {
        setState(State::Failed);
    }
}

void PanGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    // Fingers beyond the maximum are not part of the pan.
    TouchSet accepted;
    // The new touches are already in touches(), so they are taken off to get the fingers that were
    // down before. With a maximum of 2, one finger down and two landing, the first is accepted and
    // the second ignored.
    size_t down = activeTouchCount() - std::min(activeTouchCount(), touches.size());
    for (const auto& t : touches) {
        if (down + accepted.size() >= maximumNumberOfTouches_) {
            ignoreTouch(t, event);
        } else {
            accepted.push_back(t);
        }
    }
    if (accepted.empty())
        return;

    gfx::Point after;
    centroid(after, false);
    gfx::Point before;
    // With no earlier finger to measure from there is nothing to continue, so the pan starts
    // afresh at this centroid.
    if (!tracking_ || !centroid(before, false, &accepted)) {
        tracking_ = true;
        origin_ = after;
        lastCentroid_ = after;
        translation_ = {0, 0};
        samples_.clear();
        samples_.push_back({event.timestamp(), translation_});
        return;
    }
    rebase(before, after);
}

void PanGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
    gfx::Point c;
    if (!tracking_ || !centroid(c, false))
        return;
    moved(event.timestamp(), c);
    if (state() == State::Possible) {
        maybeBegin();
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    if (!tracking_)
        return;
    // Where the fingers lifted counts as their last move.
    gfx::Point c;
    // The order matters: the lifting fingers first count in the final move, then the origin shifts
    // to the centroid of those that stay. Rebasing first would lose that last movement.
    if (centroid(c, true))
        moved(event.timestamp(), c);
    gfx::Point remaining;
    if (centroid(remaining, false, &touches))
        rebase(c, remaining);

    size_t n = activeTouchCount();
    if (state() == State::Began || state() == State::Changed) {
        // A possible pan is not begun here, even if the last move passed the hysteresis.
        if (n < minimumNumberOfTouches_)
            setState(State::Ended);
    } else if (state() == State::Possible && n == 0) {
        setState(State::Failed);
    }
}

void PanGestureRecognizer::touchesCancelled(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesCancelled(touches, event);
}

// Clearing tracking_ makes the next touch-down take a new origin. The touch limits are settings
// and survive.
void PanGestureRecognizer::reset() {
    GestureRecognizer::reset();
    tracking_ = false;
    origin_ = {0, 0};
    lastCentroid_ = {0, 0};
    translation_ = {0, 0};
    samples_.clear();
}

}  // namespace ui
