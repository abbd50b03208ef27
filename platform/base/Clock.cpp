/*
 * Keeps the process-wide clock in a mutex-guarded slot and implements the system and manual clocks
 * behind it. The system clock reads the standard wall and steady clocks. The manual clock stores
 * an uptime and an offset from which wall time is derived, and advance() lets a handler step that
 * uptime towards a target. Waiting runs with the caller's lock held around the predicate, and each
 * clock decides in its own way when the deadline has passed.
 */
#include "base/Clock.h"

#include <atomic>
#include <chrono>

#include "base/Assert.h"

namespace base {

namespace {

std::mutex gClockMutex;
std::shared_ptr<Clock>& clockSlot() {
    // Never destroyed: worker threads may read the clock while the process exits.
    static auto* clock = new std::shared_ptr<Clock>(std::make_shared<SystemClock>());
    return *clock;
}

std::mutex gDefaultHandlerMutex;
ManualClock::AdvanceHandler& defaultHandlerSlot() {
    // Starts empty, in which case advance() goes straight to its target.
    static auto* handler = new ManualClock::AdvanceHandler;
    return *handler;
}

}  // namespace

Clock& Clock::current() {
    return *currentShared();
}

std::shared_ptr<Clock> Clock::currentShared() {
    std::lock_guard lock(gClockMutex);
    // Copying the pointer under the lock keeps the clock alive for the caller even if another
    // thread replaces it right after.
    return clockSlot();
}

void Clock::setCurrent(std::shared_ptr<Clock> clock) {
    std::lock_guard lock(gClockMutex);
    clockSlot() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

bool Clock::waitUntil(std::unique_lock<std::mutex>& lock,
                      std::condition_variable& cv,
                      double deadlineUptime,
                      const std::function<bool()>& predicate) const {
    while (!predicate()) {
        // Recomputed on each pass, so an early or spurious wakeup only waits for what is left.
        double remaining = deadlineUptime - uptime();
        if (remaining <= 0)
            return predicate();
        cv.wait_for(lock, std::chrono::duration<double>(remaining));
    }
    return true;
}

bool SystemClock::waitUntil(std::unique_lock<std::mutex>& lock,
                            std::condition_variable& cv,
                            double deadlineUptime,
                            const std::function<bool()>& predicate) const {
    using namespace std::chrono;
    // uptime() is the steady clock's count, so the deadline converts directly.
    auto deadline = steady_clock::time_point(
        duration_cast<steady_clock::duration>(duration<double>(deadlineUptime)));
    return cv.wait_until(lock, deadline, predicate);
}

Date SystemClock::now() const {
    using namespace std::chrono;
    double unix = duration<double>(system_clock::now().time_since_epoch()).count();
    return Date::fromUnixTime(unix);
}

double SystemClock::uptime() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Wall time is stored as an offset: start 0 and uptime 1000 give -1000, so now() is -1000 + 1000 =
// 0, and 5 after advance(5).
ManualClock::ManualClock(Date start, double uptime)
    : wallAtZero_(start.timeIntervalSinceReferenceDate() - uptime), uptime_(uptime) {}

Date ManualClock::now() const {
    std::lock_guard lock(mutex_);
    return Date(wallAtZero_ + uptime_);
}

double ManualClock::uptime() const {
    std::lock_guard lock(mutex_);
    return uptime_;
}

void ManualClock::advance(double seconds) {
    BASE_ASSERT(seconds >= 0);
    AdvanceHandler handler;
    double target;
    {
        std::lock_guard lock(mutex_);
        // Copied so that it runs with no lock held: the handler calls moveTo(), which takes mutex_
        // again and would deadlock.
        handler = handler_;
        target = uptime_ + seconds;
    }
    if (!handler) {
        std::lock_guard lock(gDefaultHandlerMutex);
        handler = defaultHandlerSlot();
    }
    if (handler)
        handler(*this, target);
    // Reaches the target when there is no handler or it stopped short; a no-op when it already got
    // there.
    moveTo(target);
}

void ManualClock::moveTo(double uptime) {
    std::lock_guard lock(mutex_);
    // Uptime is monotonic, so an earlier value is ignored.
    if (uptime > uptime_)
        uptime_ = uptime;
}

void ManualClock::setNow(Date date) {
    std::lock_guard lock(mutex_);
    // Only the offset changes, so deadlines in uptime are unaffected.
    wallAtZero_ = date.timeIntervalSinceReferenceDate() - uptime_;
}

void ManualClock::setAdvanceHandler(AdvanceHandler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

void ManualClock::setDefaultAdvanceHandler(AdvanceHandler handler) {
    std::lock_guard lock(gDefaultHandlerMutex);
    defaultHandlerSlot() = std::move(handler);
}

bool ManualClock::waitUntil(std::unique_lock<std::mutex>& lock,
                            std::condition_variable& cv,
                            double deadlineUptime,
                            const std::function<bool()>& predicate) const {
    // The clock moves on another thread without telling this one's condition,
    // so the deadline is looked at again every few real milliseconds.
    while (!predicate()) {
        // Takes mutex_ while the caller's lock is held, so nothing may acquire that lock while
        // holding mutex_.
        if (uptime() >= deadlineUptime)
            return predicate();
        cv.wait_for(lock, std::chrono::milliseconds(2));
    }
    return true;
}

// The previous clock is captured before the body installs the new one; nested scopes must end in
// reverse order to restore correctly.
ScopedManualClock::ScopedManualClock(Date start)
    : clock_(std::make_shared<ManualClock>(start)), previous_(Clock::currentShared()) {
    Clock::setCurrent(clock_);
}

ScopedManualClock::~ScopedManualClock() {
    Clock::setCurrent(previous_);
}

}  // namespace base
