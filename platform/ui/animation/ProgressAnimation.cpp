/*
 * Drives a progress value from the clock. start() registers the object with the shared animator
 * and opens a display link, whose ticks come to frame(); end() takes both down before the
 * completion runs. The fraction is worked out anew from the starting uptime, so late frames thin
 * out the callbacks without slowing the run.
 */
#include "ui/animation/ProgressAnimation.h"

#include <algorithm>

#include "base/Clock.h"
#include "ui/animation/Animator.h"
#include "ui/animation/DisplayLink.h"

namespace ui {

ProgressAnimation::ProgressAnimation(double duration, AnimationTiming timing)
    : duration_(std::max(duration, 0.0)), timing_(timing) {}

ProgressAnimation::ProgressAnimation(double duration, ProgressFunction function)
    : duration_(std::max(duration, 0.0)), function_(std::move(function)) {}

ProgressAnimation::~ProgressAnimation() {
    if (link_)
        link_->invalidate();
}

double ProgressAnimation::progressForFraction(double fraction) const {
    if (function_)
        return function_(fraction);
    // With a zero duration the timing answers 1 even for fraction 0, so start() already delivers
    // the final value.
    return timing_.progress(fraction * duration_, duration_);
}

void ProgressAnimation::start() {
    if (running_)
        return;
    running_ = true;
    beginUptime_ = base::Clock::current().uptime();
    Animator::shared().addProgressAnimation(shared_from_this());
    // The link belongs to this object, so a strong capture would form a cycle.
    std::weak_ptr<ProgressAnimation> weak = weak_from_this();
    link_ = DisplayLink::displayLink([weak](DisplayLink&) {
        if (auto self = weak.lock())
            self->frame();
    });
    if (callback_)
        callback_(*this, progressForFraction(0));
}

void ProgressAnimation::stop() {
    if (running_)
        end(false);
}

void ProgressAnimation::frame() {
    if (!running_)
        return;
    double elapsed = base::Clock::current().uptime() - beginUptime_;
    double fraction = duration_ > 0 ? std::clamp(elapsed / duration_, 0.0, 1.0) : 1.0;
    if (callback_)
        callback_(*this, progressForFraction(fraction));
    // Over when the time is, not when the progress reaches 1.
    if (running_ && fraction >= 1)
        end(true);
}

void ProgressAnimation::end(bool finished) {
    running_ = false;
    if (link_)
        link_->invalidate();
    link_.reset();
    // Leaving the animator may drop the last outside reference; this one keeps the members valid
    // for the completion.
    auto self = shared_from_this();
    Animator::shared().removeProgressAnimation(*this);
    // Moved out first, so the completion runs once and may set a new one.
    if (auto completion = std::move(completion_)) {
        completion_ = nullptr;
        completion(finished);
    }
}

}  // namespace ui
