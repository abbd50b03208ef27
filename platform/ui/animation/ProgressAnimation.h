#pragma once
// An animation of a number rather than of a view property: over a duration,
// once a frame, it hands its owner the progress for the time fraction, from
// a timing curve or a function of the owner's. It ends when its duration is
// over, whatever the progress then is (a spring's value may never reach 1),
// and the shared animator keeps it alive until then. Main thread only;
// create with base::make.

#include <functional>
#include <memory>

#include "ui/animation/ViewAnimation.h"

namespace ui {

class DisplayLink;

class ProgressAnimation : public std::enable_shared_from_this<ProgressAnimation> {
  public:
    using ProgressFunction = std::function<double(double fraction)>;
    using ProgressCallback = std::function<void(ProgressAnimation& animation, double progress)>;
    using Completion = std::function<void(bool finished)>;

    ProgressAnimation(double duration, AnimationTiming timing);
    ProgressAnimation(double duration, ProgressFunction function);
    virtual ~ProgressAnimation();
    ProgressAnimation(const ProgressAnimation&) = delete;
    ProgressAnimation& operator=(const ProgressAnimation&) = delete;

    double duration() const { return duration_; }
    void setProgressCallback(ProgressCallback callback) { callback_ = std::move(callback); }
    void setCompletion(Completion completion) { completion_ = std::move(completion); }

    // Starts at the clock's now with progress for fraction 0.
    void start();
    // Ends early: the completion hears finished = false.
    void stop();
    bool isRunning() const { return running_; }

    // The progress at a time fraction (0 … 1).
    virtual double progressForFraction(double fraction) const;

  private:
    void frame();
    void end(bool finished);

    double duration_;
    AnimationTiming timing_;
    ProgressFunction function_;
    ProgressCallback callback_;
    Completion completion_;
    std::shared_ptr<DisplayLink> link_;
    double beginUptime_ = 0;
    bool running_ = false;
};

}  // namespace ui
