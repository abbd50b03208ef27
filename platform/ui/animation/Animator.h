#pragma once
// The animation engine behind View::animate: the stack of open animation
// blocks, the property animations in flight (each bound to one view and one
// property), their completions, and the ticking that ends them on time. It
// ticks from a main-run-loop timer due at the next animation end (so advancing a
// ManualClock ends animations and runs completions); the host's frame loop may
// call tick() as well. Presentation values are computed on demand from the
// clock, so a render at any moment shows the animation mid-flight. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "ui/animation/ViewAnimation.h"
#include "ui/views/View.h"

namespace base {
class Timer;
}

namespace ui {

// The completion shared by the animations of one block.
struct AnimationGroup {
    View::CompletionBlock completion;
    int outstanding = 0;
    bool finished = true;  // false once one of them was replaced or removed
    bool layoutSubviews = false;
    std::vector<std::weak_ptr<View>> views;  // animated in the block (for LayoutSubviews)
};

struct PropertyAnimation {
    View* view = nullptr;
    AnimatableProperty key = AnimatableProperty::Center;
    AnimatableValue from;
    AnimatableValue to;
    double beginTime = 0;  // uptime at which the value starts to move (after the delay)
    double duration = 0;
    AnimationTiming timing;
    bool repeats = false;
    bool autoreverses = false;
    bool allowsUserInteraction = false;
    std::shared_ptr<AnimationGroup> group;

    // The value at uptime `now`: `from` before the begin, `to` after the end.
    AnimatableValue valueAt(double now) const;
    // Uptime at which it ends (infinity when it repeats).
    double endTime() const;
};

class ProgressAnimation;

class Animator {
  public:
    static Animator& shared();

    // One open animation block.
    struct Block {
        double duration = 0;
        double delay = 0;
        ViewAnimationOptions options = 0;
        AnimationTiming timing;
        std::shared_ptr<AnimationGroup> group;
        bool disabled = false;  // performWithoutAnimation
    };

    void pushBlock(Block block);
    void popBlock();
    // The block a setter would animate in, or null.
    const Block* currentBlock() const;
    // Inside performWithoutAnimation (its block is the innermost).
    bool isSuppressingAnimations() const { return !blocks_.empty() && blocks_.back().disabled; }
    bool animationsEnabled() const { return enabled_; }
    void setAnimationsEnabled(bool enabled) { enabled_ = enabled; }

    // Starts an animation of `key` on `view` in the current block; replaces one
    // in flight (its group then finishes false).
    void addAnimation(View& view, AnimatableProperty key, AnimatableValue from, AnimatableValue to);
    // Removes an animation in flight (its group then finishes false).
    void removeAnimation(View& view, AnimatableProperty key);
    void removeAllAnimations(View& view);
    // A view going away drops its animations.
    void viewDestroyed(View& view);

    // Ends the animations whose time is up and runs due completions. Safe to
    // call at any time (the host's frame loop calls it every frame).
    void tick();
    size_t runningAnimationCount() const { return running_.size(); }
    bool hasPendingWork() const { return !running_.empty() || !dueCompletions_.empty(); }

    // Progress animations in flight (kept alive here until they end).
    void addProgressAnimation(std::shared_ptr<ProgressAnimation> animation);
    void removeProgressAnimation(const ProgressAnimation& animation);
    size_t runningProgressAnimationCount() const { return progressAnimations_.size(); }

    // Queues a group's completion for the next tick.
    void finishGroup(const std::shared_ptr<AnimationGroup>& group);

  private:
    Animator() = default;
    void discard(PropertyAnimation* animation, bool finished);
    void scheduleTimer();

    std::vector<Block> blocks_;
    bool enabled_ = true;
    std::vector<std::unique_ptr<PropertyAnimation>> running_;
    std::vector<std::shared_ptr<AnimationGroup>> dueCompletions_;
    std::vector<std::shared_ptr<ProgressAnimation>> progressAnimations_;
    std::shared_ptr<base::Timer> timer_;
    double timerDue_ = 0;
    bool ticking_ = false;
};

}  // namespace ui
