/*
 * Turns property changes made inside an open block into timed animations and ends them.
 * addAnimation copies the block's settings into a record owned by running_, with a raw pointer to
 * it in the view, and scheduleTimer arms one timer for the earliest end. tick discards what has
 * ended; the last animation of a group queues the completion, which tick then runs. Records point
 * at their view without owning it, so a view must call viewDestroyed before it goes.
 */
#include "ui/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Clock.h"
#include "base/MainThread.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "ui/animation/AnimatablePropertyInfo.h"
#include "ui/animation/ProgressAnimation.h"

namespace ui {

namespace {

double now() {
    return base::Clock::current().uptime();
}

// Animations within this of their end count as ended (timers fire at the
// computed uptime, which may round a hair short).
constexpr double kEpsilon = 1e-9;

}  // namespace

AnimatableValue PropertyAnimation::valueAt(double t) const {
    double elapsed = t - beginTime;
    if (elapsed <= 0)
        return from;
    // An autoreversing animation also lands on `to` here, although its second half moves back
    // toward `from`.
    if (!repeats && t >= endTime() - kEpsilon)
        return to;
    // Only a repeating animation without a positive duration gets this far; returning now avoids
    // dividing by zero below.
    if (duration <= 0)
        return to;
    // Splits the elapsed time into whole cycles and a position in the current one; odd cycles run
    // backwards when autoreversing. With duration 2 and elapsed 2.5, cycle is 1.25, whole is 1 and
    // within is 0.5, so progress is taken at 2 - 0.5 = 1.5.
    double cycle = elapsed / duration;
    double whole = std::floor(cycle);
    double within = (cycle - whole) * duration;
    bool backwards = autoreverses && (static_cast<long long>(whole) % 2 == 1);
    // A single forward run has no cycles to wrap, so the elapsed time is used unrounded.
    if (!repeats && !autoreverses)
        within = elapsed;
    double p = timing.progress(backwards ? duration - within : within, duration);
    const AnimatablePropertyInfo* info = animatablePropertyInfo(key);
    // Keys without an entry, those of subclasses, still interpolate through the general function.
    return (info ? info->interpolate : &interpolate)(from, to, p);
}

double PropertyAnimation::endTime() const {
    if (repeats)
        return std::numeric_limits<double>::infinity();
    // Autoreversing adds the way back: begun at 10 with duration 0.5, it ends at 11.
    return beginTime + duration * (autoreverses ? 2 : 1);
}

Animator& Animator::shared() {
    // Never deleted, so code running during static destruction can still reach it.
    static Animator* animator = new Animator();  // lives for the process
    return *animator;
}

void Animator::pushBlock(Block block) {
    BASE_ASSERT_MAIN_THREAD();
    if (!blocks_.empty() && !block.disabled) {
        const Block& outer = blocks_.back();
        // Inheritance is settled at push time, so it carries down through any depth. A block of
        // 1.0 s inside one of 0.3 s runs for 0.3 s, with the outer delay, unless it overrides. Its
        // options and group stay its own, and a disabled outer block passes nothing on.
        if (!outer.disabled) {
            // Nested blocks follow their parent unless told otherwise.
            if (!(block.options & ViewAnimationOptionOverrideInheritedDuration)) {
                block.duration = outer.duration;
                block.delay = outer.delay;
            }
            if (!(block.options & ViewAnimationOptionOverrideInheritedCurve)) {
                block.timing = outer.timing;
            }
        }
    }
    blocks_.push_back(std::move(block));
}

void Animator::popBlock() {
    BASE_ASSERT_MAIN_THREAD();
    if (!blocks_.empty())
        blocks_.pop_back();
}

// The result points into blocks_, so it must not be kept across a push or pop.
const Animator::Block* Animator::currentBlock() const {
    if (blocks_.empty() || !enabled_)
        return nullptr;
    const Block& b = blocks_.back();
    return b.disabled ? nullptr : &b;
}

void Animator::addAnimation(View& view,
                            AnimatableProperty key,
                            AnimatableValue from,
                            AnimatableValue to) {
    const Block* block = currentBlock();
    // A view still inside its constructor takes its values at once.
    if (!block || view.weak_from_this().expired())
        return;
    // Drops the old animation first, which keeps at most one per view and key.
    removeAnimation(view, key);
    auto animation = std::make_unique<PropertyAnimation>();
    animation->view = &view;
    animation->key = key;
    animation->from = std::move(from);
    animation->to = std::move(to);
    animation->beginTime = now() + block->delay;
    animation->duration = block->duration;
    animation->timing = block->timing;
    animation->repeats = (block->options & ViewAnimationOptionRepeat) != 0;
    animation->autoreverses = (block->options & ViewAnimationOptionAutoreverse) != 0;
    animation->allowsUserInteraction =
        (block->options & ViewAnimationOptionAllowUserInteraction) != 0;
    animation->group = block->group;
    if (animation->group) {
        animation->group->outstanding++;
        auto& views = animation->group->views;
        bool known = std::any_of(views.begin(), views.end(), [&](const std::weak_ptr<View>& w) {
            return w.lock().get() == &view;
        });
        if (!known)
            views.push_back(view.weak_from_this());
    }
    // The view's raw pointer and the owning entry in running_ must come and go together; discard
    // removes both.
    view.animations_.push_back(animation.get());
    running_.push_back(std::move(animation));
    scheduleTimer();
}

void Animator::removeAnimation(View& view, AnimatableProperty key) {
    for (PropertyAnimation* a : view.animations_) {
        if (a->key == key) {
            discard(a, false);
            // discard has just erased from the list being iterated, so the loop must not continue.
            return;
        }
    }
}

void Animator::removeAllAnimations(View& view) {
    // Each discard shortens this list, which is what ends the loop.
    while (!view.animations_.empty())
        discard(view.animations_.back(), false);
}

void Animator::viewDestroyed(View& view) {
    removeAllAnimations(view);
}

void Animator::discard(PropertyAnimation* animation, bool finished) {
    std::erase(animation->view->animations_, animation);
    auto it = std::find_if(running_.begin(), running_.end(),
                           [&](const auto& p) { return p.get() == animation; });
    if (it == running_.end())
        return;
    // Ownership is taken before the erase so that the record, still used below, lives until the
    // function returns.
    std::unique_ptr<PropertyAnimation> owned = std::move(*it);
    running_.erase(it);
    if (auto group = owned->group) {
        // One early removal is enough: if one of three animations is replaced, the completion
        // receives false when the last is gone.
        if (!finished)
            group->finished = false;
        if (--group->outstanding == 0)
            finishGroup(group);
    }
    animation->view->invalidateDisplay();
    scheduleTimer();
}

void Animator::finishGroup(const std::shared_ptr<AnimationGroup>& group) {
    // Completions are queued, not called, so a setter that replaces an animation does not run
    // caller code midway.
    if (group->completion)
        dueCompletions_.push_back(group);
    scheduleTimer();
}

void Animator::tick() {
    BASE_ASSERT_MAIN_THREAD();
    if (ticking_)
        return;
    // Blocks re-entry from a completion, and holds back scheduleTimer so that the timer is set
    // once, at the end.
    ticking_ = true;
    double t = now();
    // Collect first: finishing one animation may start others (completions run later).
    std::vector<PropertyAnimation*> ended;
    // discard erases from running_, so the ended ones are gathered before any is removed.
    for (const auto& a : running_) {
        if (t >= a->endTime() - kEpsilon)
            ended.push_back(a.get());
    }
    for (PropertyAnimation* a : ended)
        discard(a, true);
    // Completions may animate again; those queue for a later tick.
    auto due = std::move(dueCompletions_);
    dueCompletions_.clear();
    for (const auto& group : due) {
        // Moved out and cleared before the call, so a completion cannot run twice.
        auto completion = std::move(group->completion);
        group->completion = nullptr;
        if (completion)
            completion(group->finished);
    }
    ticking_ = false;
    scheduleTimer();
}

void Animator::scheduleTimer() {
    if (ticking_)
        return;
    // Repeating animations contribute infinity, so when they are all that runs, no timer is armed.
    double due = std::numeric_limits<double>::infinity();
    if (!dueCompletions_.empty()) {
        due = now();
    } else {
        for (const auto& a : running_)
            due = std::min(due, a->endTime());
    }
    if (!std::isfinite(due)) {
        if (timer_)
            timer_->invalidate();
        timer_ = nullptr;
        return;
    }
    if (timer_ && timer_->isValid() && timerDue_ == due)
        return;
    if (timer_)
        timer_->invalidate();
    timerDue_ = due;
    // An overdue end is clamped to a zero delay and still goes through the run loop.
    timer_ = base::Timer::scheduledTimerWithTimeInterval(
        std::max(0.0, due - now()), false, [](base::Timer&) { Animator::shared().tick(); },
        base::RunLoopMode::Common);
}

void Animator::addProgressAnimation(std::shared_ptr<ProgressAnimation> animation) {
    progressAnimations_.push_back(std::move(animation));
}

void Animator::removeProgressAnimation(const ProgressAnimation& animation) {
    // This may release the last reference, so the caller must not assume the animation outlives
    // the call.
    std::erase_if(progressAnimations_, [&](const auto& a) { return a.get() == &animation; });
}

}  // namespace ui
