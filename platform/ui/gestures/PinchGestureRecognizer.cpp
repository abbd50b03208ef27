/*
 * Derives a scale from the distance between two fingers, relative to the distance when the pair
 * was formed. A base distance of zero means that no pair is being measured; touchesBegan or the
 * first usable move sets it, and losing a finger before recognition clears it again. Moves then
 * recompute the scale, record it for the velocity and only afterwards change the state.
 */
#include "ui/gestures/PinchGestureRecognizer.h"

#include <cmath>

#include "base/Assert.h"
#include "ui/views/Touch.h"

namespace ui {

namespace {

constexpr size_t kMaximumSamples = 64;
// Fingers closer than this give no usable base distance.
constexpr double kMinimumDistance = 1;

bool isDown(const Touch& touch) {
    return touch.phase() != Touch::Phase::Ended && touch.phase() != Touch::Phase::Cancelled;
}

}  // namespace

// Rebases the pinch so that later moves multiply from the given scale. If the fingers went from
// 100 to 150 points apart and the scale is set to 1, the base becomes 150 and a distance of 300
// reads 2. initialDistance_ is left alone, so the hysteresis still counts from where the pair
// started.
void PinchGestureRecognizer::setScale(double scale) {
    BASE_ASSERT(scale > 0);
    scale_ = scale;
    baseScale_ = scale;
    if (baseDistance_ > 0)
        baseDistance_ = lastDistance_;
    double time = samples_.empty() ? 0 : samples_.back().time;
    samples_.clear();
    samples_.push_back({time, scale_});
}

// Change of scale per second, not a ratio: from 1.0 to 1.2 in 0.08 s gives 2.5. With fewer than
// two samples it is zero.
double PinchGestureRecognizer::velocity() const {
    if (samples_.size() < 2)
        return 0;
    const Sample& latest = samples_.back();
    size_t anchor = samples_.size() - 2;
    while (anchor > 0 && latest.time - samples_[anchor - 1].time <= VelocityWindow)
        --anchor;
    double dt = latest.time - samples_[anchor].time;
    return dt > 0 ? (latest.scale - samples_[anchor].scale) / dt : 0;
}

// Measures the first two touches still down, in the order of touches(); with fewer it returns
// false and leaves `distance` unset.
bool PinchGestureRecognizer::currentDistance(double& distance) const {
    const Touch* first = nullptr;
    for (const auto& t : touches()) {
        if (!isDown(*t))
            continue;
        if (!first) {
            first = t.get();
            continue;
        }
        distance = first->locationInWindow().distanceTo(t->locationInWindow());
        return true;
    }
    return false;
}

void PinchGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    size_t down = 0;
    for (const auto& t : this->touches())
        down += isDown(*t) ? 1 : 0;
    // Two fingers make a pinch; more are ignored.
    for (auto it = touches.rbegin(); it != touches.rend() && down > 2; ++it, --down)
        ignoreTouch(*it, event);

    double d = 0;
    if (baseDistance_ == 0 && currentDistance(d) && d >= kMinimumDistance) {
        baseDistance_ = d;
        initialDistance_ = d;
        lastDistance_ = d;
        samples_.clear();
        samples_.push_back({event.timestamp(), scale_});
    }
}

void PinchGestureRecognizer::update(double time) {
    double d = 0;
    if (!currentDistance(d))
        return;
    // The fingers landed too close together to divide by. The first distance of at least
    // kMinimumDistance becomes the base, and the scale starts to follow from the next move.
    if (baseDistance_ == 0) {
        if (d >= kMinimumDistance) {
            baseDistance_ = d;
            initialDistance_ = d;
            lastDistance_ = d;
        }
        return;
    }
    lastDistance_ = d;
    // With a base scale of 1 and a base distance of 100, fingers 130 apart give 1.3.
    scale_ = baseScale_ * d / baseDistance_;
    if (!samples_.empty() && samples_.back().time >= time) {
        samples_.back().scale = scale_;
    } else {
        samples_.push_back({time, scale_});
    }
    while (samples_.size() > kMaximumSamples)
        samples_.pop_front();

    if (state() == State::Possible) {
        // The absolute difference lets the pinch begin by spreading or by closing.
        if (std::abs(d - initialDistance_) > Hysteresis)
            setState(State::Began);
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void PinchGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
    update(event.timestamp());
}

// The lift does not update the scale, so the gesture ends with the value of the last move.
void PinchGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
    size_t down = 0;
    for (const auto& t : touches())
        down += isDown(*t) ? 1 : 0;
    if (state() == State::Began || state() == State::Changed) {
        if (down < 2)
            setState(State::Ended);
    } else if (state() == State::Possible) {
        if (down == 0) {
            setState(State::Failed);
        } else if (down < 2) {
            // The pair is broken: a new second finger starts a new base distance.
            baseDistance_ = 0;
        }
    }
}

void PinchGestureRecognizer::touchesCancelled(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesCancelled(touches, event);
}

// The zero base distance makes the next two fingers record a new base, starting again from scale
// 1.
void PinchGestureRecognizer::reset() {
    GestureRecognizer::reset();
    scale_ = 1;
    baseScale_ = 1;
    baseDistance_ = 0;
    initialDistance_ = 0;
    lastDistance_ = 0;
    samples_.clear();
}

}  // namespace ui
