/*
 * Calls back at a steady rate from a repeating run-loop timer. Every state change ends in
 * schedule() or drops the timer itself, and schedule() alone creates one. The timer's closure owns
 * the link, so a link must be held by shared_ptr and lives on, once scheduled, until it is paused
 * or invalidated.
 */
#include "ui/animation/DisplayLink.h"

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "base/Timer.h"

namespace ui {

DisplayLink::DisplayLink(Callback callback) : callback_(std::move(callback)) {}

DisplayLink::~DisplayLink() {
    if (timer_)
        timer_->invalidate();
}

std::shared_ptr<DisplayLink> DisplayLink::displayLink(Callback callback) {
    auto link = std::make_shared<DisplayLink>(std::move(callback));
    link->addToRunLoop();
    return link;
}

void DisplayLink::addToRunLoop() {
    added_ = true;
    schedule();
}

void DisplayLink::invalidate() {
    // Nothing here sets this back to true, so a later schedule() starts no timer.
    valid_ = false;
    if (timer_)
        timer_->invalidate();
    timer_ = nullptr;
    callback_ = nullptr;
}

void DisplayLink::setPaused(bool paused) {
    if (paused == paused_)
        return;
    paused_ = paused;
    schedule();
}

void DisplayLink::setPreferredFramesPerSecond(int fps) {
    if (fps == preferredFramesPerSecond_)
        return;
    preferredFramesPerSecond_ = fps;
    // schedule() keeps a timer that is still valid, so the old one must go for the new interval to
    // take effect.
    if (timer_) {
        timer_->invalidate();
        timer_ = nullptr;
    }
    schedule();
}

double DisplayLink::duration() const {
    // Zero or a negative rate means the maximum, and higher rates are capped to it; 30 gives 1/30
    // s.
    int fps = preferredFramesPerSecond_ > 0
                  ? std::min(preferredFramesPerSecond_, MaximumFramesPerSecond)
                  : MaximumFramesPerSecond;
    return 1.0 / fps;
}

void DisplayLink::schedule() {
    if (!valid_ || !added_ || paused_) {
        if (timer_)
            timer_->invalidate();
        timer_ = nullptr;
        return;
    }
    if (timer_ && timer_->isValid())
        return;
    // The timer holds the link: the run loop keeps it until invalidate().
    auto self = shared_from_this();
    timer_ = base::Timer::scheduledTimerWithTimeInterval(
        duration(), true, [self](base::Timer&) { self->fire(); }, base::RunLoopMode::Common);
}

void DisplayLink::fire() {
    if (!valid_ || paused_)
        return;
    timestamp_ = base::Clock::current().uptime();
    targetTimestamp_ = timestamp_ + duration();
    // The callback may invalidate the link and so drop the timer's reference; this one keeps the
    // object alive until the call returns.
    auto keep = shared_from_this();
    if (callback_)
        callback_(*this);
}

}  // namespace ui
