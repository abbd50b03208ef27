#pragma once
// A timer of the main run loop: one-shot or repeating, block-based, fired on
// the main thread when base::Clock reaches its fire date and the loop runs in a
// mode the timer was scheduled in. Tolerance is recorded but ignored. A
// repeating timer that falls behind fires once and then keeps its period from
// its original schedule (missed periods are skipped, never fired in a burst).
// Not a display link and not a thread: it only fires while the main loop runs
// (or while a ManualClock advances).

#include <cstdint>
#include <functional>
#include <memory>

#include "base/Date.h"
#include "base/RunLoop.h"

namespace base {

class Timer : public std::enable_shared_from_this<Timer> {
  public:
    using Block = std::function<void(Timer& timer)>;

    // An unscheduled timer that first fires interval seconds from now (or at
    // fireDate) and then, when repeating, every interval seconds. A repeating
    // interval below 0.1 ms is raised to 0.1 ms. Schedule it with RunLoop::addTimer.
    Timer(double interval, bool repeats, Block block);
    Timer(Date fireDate, double interval, bool repeats, Block block);

    static std::shared_ptr<Timer> timerWithTimeInterval(double interval, bool repeats, Block block);
    // Made and added to the main run loop in one go.
    static std::shared_ptr<Timer> scheduledTimerWithTimeInterval(
        double interval,
        bool repeats,
        Block block,
        RunLoopMode mode = RunLoopMode::Default);

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    // Runs the block now, on the calling thread. A one-shot timer is then
    // invalidated; a repeating one keeps its schedule.
    void fire();
    // Stops the timer for good and drops it from the run loop. Safe from inside
    // its own block and from any thread.
    void invalidate();
    bool isValid() const;

    // The next time the timer fires (wall clock of base::Clock).
    Date fireDate() const;
    // Moves the next firing; a repeating timer continues its period from there.
    void setFireDate(Date date);

    double timeInterval() const;  // the period; for a one-shot timer, the interval given
    bool repeats() const;
    double tolerance() const;
    void setTolerance(double seconds);

  private:
    friend class RunLoop;

    Block block_;
    double interval_;
    bool repeats_;
    double tolerance_ = 0;

    // Guarded by the run loop's lock.
    bool valid_ = true;
    bool scheduled_ = false;
    RunLoopMode mode_ = RunLoopMode::Default;
    double dueUptime_;       // on base::Clock's uptime axis
    uint64_t sequence_ = 0;  // orders timers due at the same instant
};

}  // namespace base
