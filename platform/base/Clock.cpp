#include "base/Clock.h"

#include <atomic>
#include <chrono>

#include "base/Assert.h"

namespace base {

namespace {

std::mutex gClockMutex;
std::shared_ptr<Clock>& clockSlot() {
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

}  // namespace

Clock& Clock::current() { return *currentShared(); }

std::shared_ptr<Clock> Clock::currentShared() {
    std::lock_guard lock(gClockMutex);
    return clockSlot();
}

void Clock::setCurrent(std::shared_ptr<Clock> clock) {
    std::lock_guard lock(gClockMutex);
    clockSlot() = clock ? std::move(clock) : std::make_shared<SystemClock>();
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
        handler = handler_;
        target = uptime_ + seconds;
    }
    if (handler) handler(*this, target);
    moveTo(target);
}

void ManualClock::moveTo(double uptime) {
    std::lock_guard lock(mutex_);
    if (uptime > uptime_) uptime_ = uptime;
}

void ManualClock::setNow(Date date) {
    std::lock_guard lock(mutex_);
    wallAtZero_ = date.timeIntervalSinceReferenceDate() - uptime_;
}

void ManualClock::setAdvanceHandler(AdvanceHandler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

ScopedManualClock::ScopedManualClock(Date start)
    : clock_(std::make_shared<ManualClock>(start)), previous_(Clock::currentShared()) {
    Clock::setCurrent(clock_);
}

ScopedManualClock::~ScopedManualClock() { Clock::setCurrent(previous_); }

}  // namespace base
