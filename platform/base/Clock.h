#pragma once
// All timing reads a Clock: the system clock in the apps, a manual clock in
// tests and in scripted host runs, so time is advanced rather than slept.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "base/Date.h"

namespace base {

class Clock {
  public:
    virtual ~Clock() = default;

    // Wall-clock time.
    virtual Date now() const = 0;
    // Monotonic seconds since an arbitrary start; timers and animations use it.
    virtual double uptime() const = 0;
    virtual bool isManual() const { return false; }

    // Blocks until predicate() holds or the clock's uptime reaches deadlineUptime;
    // answers predicate(). lock guards what predicate reads and is held around
    // each call of it; cv is what the writers of that state notify.
    virtual bool waitUntil(std::unique_lock<std::mutex>& lock,
                           std::condition_variable& cv,
                           double deadlineUptime,
                           const std::function<bool()>& predicate) const;

    // The process-wide clock; the system clock unless one was installed.
    static Clock& current();
    static std::shared_ptr<Clock> currentShared();
    static void setCurrent(std::shared_ptr<Clock> clock);  // nullptr restores the system clock
};

class SystemClock final : public Clock {
  public:
    Date now() const override;
    double uptime() const override;
    bool waitUntil(std::unique_lock<std::mutex>& lock,
                   std::condition_variable& cv,
                   double deadlineUptime,
                   const std::function<bool()>& predicate) const override;
};

// A clock that only moves when told. Advancing it in one go still runs every
// timer of the main run loop at its own due time, in order (see RunLoop).
class ManualClock final : public Clock {
  public:
    explicit ManualClock(Date start = Date(0), double uptime = 1000.0);

    Date now() const override;
    double uptime() const override;
    bool isManual() const override { return true; }

    // Moves time forward by seconds (>= 0). While moving, the advance handler
    // (installed by the main run loop) is given the chance to stop at each due
    // deadline and run what is due there.
    void advance(double seconds);
    // Jumps the wall clock without moving the monotonic clock (a user changing the time).
    void setNow(Date date);

    // Called by advance() with the target uptime; it must move the clock with
    // moveTo() until the target is reached.
    using AdvanceHandler = std::function<void(ManualClock& clock, double targetUptime)>;
    void setAdvanceHandler(AdvanceHandler handler);
    void moveTo(double uptime);
    // The handler of every manual clock that has none of its own; the main run
    // loop installs it when the program starts.
    static void setDefaultAdvanceHandler(AdvanceHandler handler);

    // A deadline passes only when another thread advances the clock.
    bool waitUntil(std::unique_lock<std::mutex>& lock,
                   std::condition_variable& cv,
                   double deadlineUptime,
                   const std::function<bool()>& predicate) const override;

  private:
    mutable std::mutex mutex_;
    double wallAtZero_;  // wall seconds at uptime 0
    double uptime_;
    AdvanceHandler handler_;
};

// Installs a manual clock for a scope and restores the previous clock after.
class ScopedManualClock {
  public:
    explicit ScopedManualClock(Date start = Date(0));
    ~ScopedManualClock();
    ManualClock& clock() { return *clock_; }
    ManualClock* operator->() { return clock_.get(); }

  private:
    std::shared_ptr<ManualClock> clock_;
    std::shared_ptr<Clock> previous_;
};

}  // namespace base
