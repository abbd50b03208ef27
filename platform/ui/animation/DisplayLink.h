#pragma once
// A display link: calls its block once a frame on the main run loop (60 Hz by
// default, or the preferred rate) with the frame's timestamp and the target
// time of the next frame on the base::Clock uptime axis. Runs in every run-loop
// mode. The run loop keeps a link alive until invalidate(), as a timer is kept.

#include <functional>
#include <memory>

namespace base {
class Timer;
}

namespace ui {

class DisplayLink : public std::enable_shared_from_this<DisplayLink> {
  public:
    using Callback = std::function<void(DisplayLink& link)>;

    // An unscheduled link; add it with addToRunLoop() (or use displayLink()).
    explicit DisplayLink(Callback callback);
    ~DisplayLink();
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    // Made and added to the main run loop in one go.
    static std::shared_ptr<DisplayLink> displayLink(Callback callback);

    void addToRunLoop();
    // Stops for good and lets go of the callback.
    void invalidate();
    bool isValid() const { return valid_; }

    bool isPaused() const { return paused_; }
    void setPaused(bool paused);

    // 0 (the default) is the display's rate, 60.
    int preferredFramesPerSecond() const { return preferredFramesPerSecond_; }
    void setPreferredFramesPerSecond(int fps);

    // Of the frame being delivered.
    double timestamp() const { return timestamp_; }
    double targetTimestamp() const { return targetTimestamp_; }
    // Seconds between frames.
    double duration() const;

    static constexpr int MaximumFramesPerSecond = 60;

  private:
    void schedule();
    void fire();

    Callback callback_;
    std::shared_ptr<base::Timer> timer_;
    bool valid_ = true;
    bool added_ = false;
    bool paused_ = false;
    int preferredFramesPerSecond_ = 0;
    double timestamp_ = 0;
    double targetTimestamp_ = 0;
};

}  // namespace ui
