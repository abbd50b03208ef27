/*
 * Keeps each timer's due time on the shared clock's uptime scale and converts to and from calendar
 * dates at the edges. The main run loop holds the scheduled timers, and its timer mutex guards
 * their changing state. Blocks are run and released outside that mutex, so they may call back into
 * timers.
 */
#include "base/Timer.h"

#include <algorithm>
#include <utility>

#include "base/Clock.h"

namespace base {

namespace {

// Keeps a repeating timer's step above zero, even when the interval given is 0 or negative.
constexpr double kMinimumRepeatInterval = 0.0001;

}  // namespace

// The scheduling fields are guarded by the main run loop's lock.

Timer::Timer(double interval, bool repeats, Block block)
    : block_(std::move(block)),
      interval_(repeats ? std::max(interval, kMinimumRepeatInterval) : std::max(0.0, interval)),
      repeats_(repeats),
      dueUptime_(Clock::currentShared()->uptime() + interval_) {}

Timer::Timer(Date fireDate, double interval, bool repeats, Block block)
    : block_(std::move(block)),
      interval_(repeats ? std::max(interval, kMinimumRepeatInterval) : std::max(0.0, interval)),
      repeats_(repeats) {
    auto clock = Clock::currentShared();
    // The interval is not added to the first due time: a date 10 s ahead at uptime 500 gives 510,
    // and a past date is due already.
    dueUptime_ = clock->uptime() + fireDate.timeIntervalSince(clock->now());
}

Timer::~Timer() = default;

std::shared_ptr<Timer> Timer::timerWithTimeInterval(double interval, bool repeats, Block block) {
    return std::make_shared<Timer>(interval, repeats, std::move(block));
}

std::shared_ptr<Timer> Timer::scheduledTimerWithTimeInterval(double interval,
                                                             bool repeats,
                                                             Block block,
                                                             RunLoopMode mode) {
    auto timer = timerWithTimeInterval(interval, repeats, std::move(block));
    RunLoop::main().addTimer(timer, mode);
    return timer;
}

void Timer::fire() {
    Block block;
    {
        std::lock_guard lock(RunLoop::main().timerMutex());
        if (!valid_)
            return;
        // Copied so that invalidate(), called from the block itself or another thread, can clear
        // block_ without destroying the function being run.
        block = block_;
    }
    if (block)
        block(*this);
    // Comes after the block, so a one-shot timer still counts as valid while its block runs.
    if (!repeats_)
        invalidate();
}

// Final: nothing here makes a timer valid again, and fire() and setFireDate() then return without
// effect.
void Timer::invalidate() {
    Block released;
    {
        auto& loop = RunLoop::main();
        std::lock_guard lock(loop.timerMutex());
        valid_ = false;
        loop.removeTimerLocked(*this);
        released = std::move(block_);
        block_ = nullptr;
    }
    // Captures are released here, outside the lock (they may own more timers).
}

bool Timer::isValid() const {
    std::lock_guard lock(RunLoop::main().timerMutex());
    return valid_;
}

// Turns the due uptime back into a date: due 510 at uptime 500 is now plus 10 s. If the wall clock
// is changed, the reported date moves with it, not the due time.
Date Timer::fireDate() const {
    auto clock = Clock::currentShared();
    double uptime = clock->uptime();
    Date now = clock->now();
    std::lock_guard lock(RunLoop::main().timerMutex());
    return now.addingTimeInterval(dueUptime_ - uptime);
}

void Timer::setFireDate(Date date) {
    auto clock = Clock::currentShared();
    double due = clock->uptime() + date.timeIntervalSince(clock->now());
    auto& loop = RunLoop::main();
    std::lock_guard lock(loop.timerMutex());
    if (!valid_)
        return;
    // Saved before the removal, so the answer does not depend on what that does to the flag. A
    // scheduled timer is reinserted under its new due time; an unscheduled one only stores it.
    bool wasScheduled = scheduled_;
    loop.removeTimerLocked(*this);
    dueUptime_ = due;
    if (wasScheduled)
        loop.insertTimerLocked(shared_from_this());
}

double Timer::timeInterval() const {
    return interval_;
}
bool Timer::repeats() const {
    return repeats_;
}

double Timer::tolerance() const {
    std::lock_guard lock(RunLoop::main().timerMutex());
    return tolerance_;
}

void Timer::setTolerance(double seconds) {
    std::lock_guard lock(RunLoop::main().timerMutex());
    // Negative values become 0.
    tolerance_ = std::max(0.0, seconds);
}

}  // namespace base
