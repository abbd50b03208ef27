#include "base/RunLoop.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/Assert.h"
#include "base/Clock.h"
#include "base/DelayScheduler.h"
#include "base/Timer.h"

namespace base {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr double kPredicatePollSeconds = 0.002;

bool modeAllows(RunLoopMode timerMode, RunLoopMode loopMode) {
    return timerMode == RunLoopMode::Common || timerMode == loopMode;
}

SteadyClock::time_point realDeadline(double seconds) {
    // Clamp so that "forever" does not overflow the time point.
    seconds = std::min(seconds, 1e7);
    return SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                    std::chrono::duration<double>(seconds));
}

}  // namespace

struct RunLoop::State {
    std::thread::id mainThread = std::this_thread::get_id();
    mutable std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::function<void()>> posted;
    // Scheduled timers by (due uptime, sequence).
    std::map<std::pair<double, uint64_t>, std::shared_ptr<Timer>> timers;
    uint64_t nextSequence = 1;
    RunLoopMode mode = RunLoopMode::Default;
    bool wakeRequested = false;
    bool stopRequested = false;
    int runDepth = 0;

    // The earliest timer that may fire in the current mode.
    const std::shared_ptr<Timer>* earliestEligibleLocked() const {
        for (auto& [key, timer] : timers) {
            if (modeAllows(timer->mode_, mode))
                return &timer;
        }
        return nullptr;
    }
};

// The loop exists from static initialisation on, so that the main thread is the
// one that started the process and manual clocks find their advance handler.
[[maybe_unused]] static RunLoop& gMainLoop = RunLoop::main();

RunLoop& RunLoop::main() {
    // Never destroyed: other threads may still post while the process exits.
    static RunLoop* loop = new RunLoop;
    return *loop;
}

RunLoop::RunLoop() : state_(std::make_unique<State>()) {
    ManualClock::setDefaultAdvanceHandler(
        [this](ManualClock& clock, double target) { advanceManualClock(clock, target); });
}

RunLoop::~RunLoop() = default;

bool RunLoop::isMainThread() {
    return std::this_thread::get_id() == main().state_->mainThread;
}

RunLoopMode RunLoop::currentMode() const {
    std::lock_guard lock(state_->mutex);
    return state_->mode;
}

void RunLoop::setCurrentMode(RunLoopMode mode) {
    BASE_ASSERT(isMainThread());
    BASE_ASSERT(mode != RunLoopMode::Common);
    std::lock_guard lock(state_->mutex);
    state_->mode = mode;
    state_->cv.notify_all();  // waiters look again at which timers may fire
}

// --- Timers ---------------------------------------------------------------------

std::mutex& RunLoop::timerMutex() {
    return state_->mutex;
}

void RunLoop::insertTimerLocked(const std::shared_ptr<Timer>& timer) {
    state_->timers.emplace(std::make_pair(timer->dueUptime_, timer->sequence_), timer);
    timer->scheduled_ = true;
    state_->cv.notify_all();  // waiters look again at the earliest deadline
}

void RunLoop::removeTimerLocked(Timer& timer) {
    if (!timer.scheduled_)
        return;
    state_->timers.erase(std::make_pair(timer.dueUptime_, timer.sequence_));
    timer.scheduled_ = false;
}

void RunLoop::addTimer(const std::shared_ptr<Timer>& timer, RunLoopMode mode) {
    BASE_ASSERT(timer != nullptr);
    std::lock_guard lock(state_->mutex);
    if (!timer->valid_)
        return;
    if (timer->scheduled_) {
        // Scheduled in a second mode: it now fires in both.
        if (timer->mode_ != mode)
            timer->mode_ = RunLoopMode::Common;
        state_->cv.notify_all();
        return;
    }
    timer->mode_ = mode;
    timer->sequence_ = state_->nextSequence++;
    insertTimerLocked(timer);
}

std::optional<double> RunLoop::timeUntilNextTimer() const {
    double now = Clock::currentShared()->uptime();
    std::lock_guard lock(state_->mutex);
    auto* timer = state_->earliestEligibleLocked();
    if (!timer)
        return std::nullopt;
    return std::max(0.0, (*timer)->dueUptime_ - now);
}

bool RunLoop::fireDueTimers() {
    double now = Clock::currentShared()->uptime();
    std::unordered_set<Timer*> fired;
    bool any = false;
    for (;;) {
        std::shared_ptr<Timer> timer;
        Timer::Block block;
        {
            std::lock_guard lock(state_->mutex);
            for (auto& [key, candidate] : state_->timers) {
                if (key.first > now)
                    break;
                if (modeAllows(candidate->mode_, state_->mode) && !fired.count(candidate.get())) {
                    timer = candidate;
                    break;
                }
            }
            if (!timer)
                return any;
            fired.insert(timer.get());
            removeTimerLocked(*timer);
            if (timer->repeats_) {
                // The next period after now; periods missed while the loop was
                // busy are skipped rather than fired in a burst.
                double next = timer->dueUptime_ + timer->interval_;
                if (next <= now) {
                    double periods = std::floor((now - timer->dueUptime_) / timer->interval_) + 1;
                    next = timer->dueUptime_ + periods * timer->interval_;
                    if (next <= now)
                        next = now + timer->interval_;
                }
                timer->dueUptime_ = next;
                insertTimerLocked(timer);
            } else {
                timer->valid_ = false;
            }
            block = timer->block_;
            if (!timer->repeats_)
                timer->block_ = nullptr;
        }
        any = true;
        if (block)
            block(*timer);
    }
}

// --- Posted blocks ----------------------------------------------------------------

void RunLoop::post(std::function<void()> block) {
    std::lock_guard lock(state_->mutex);
    state_->posted.push_back(std::move(block));
    state_->cv.notify_all();
}

size_t RunLoop::pendingBlockCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->posted.size();
}

bool RunLoop::runPostedBlocks() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(state_->mutex);
        batch.swap(state_->posted);
    }
    if (batch.empty())
        return false;
    while (!batch.empty()) {
        auto block = std::move(batch.front());
        batch.pop_front();
        try {
            block();
        } catch (...) {
            // Keep the rest of the batch, in order, ahead of anything posted since.
            std::lock_guard lock(state_->mutex);
            for (auto it = batch.rbegin(); it != batch.rend(); ++it) {
                state_->posted.push_front(std::move(*it));
            }
            throw;
        }
    }
    return true;
}

// --- Running ---------------------------------------------------------------------

bool RunLoop::runOnce() {
    BASE_ASSERT(isMainThread());
    {
        // A pass of the loop answers any wake-up asked for before it.
        std::lock_guard lock(state_->mutex);
        state_->wakeRequested = false;
    }
    bool ranBlocks = runPostedBlocks();
    bool firedTimers = fireDueTimers();
    return ranBlocks || firedTimers;
}

void RunLoop::wakeUp() {
    std::lock_guard lock(state_->mutex);
    state_->wakeRequested = true;
    state_->cv.notify_all();
}

bool RunLoop::waitForWork(double timeoutSeconds) {
    auto deadline = realDeadline(std::max(0.0, timeoutSeconds));
    std::unique_lock lock(state_->mutex);
    for (;;) {
        if (!state_->posted.empty() || state_->wakeRequested || state_->stopRequested) {
            state_->wakeRequested = false;
            return true;
        }
        auto wakeAt = deadline;
        auto clock = Clock::currentShared();
        if (auto* timer = state_->earliestEligibleLocked()) {
            double untilDue = (*timer)->dueUptime_ - clock->uptime();
            if (untilDue <= 0)
                return true;
            // A manual clock's timers come due only through advance(), which wakes us.
            if (!clock->isManual())
                wakeAt = std::min(wakeAt, realDeadline(untilDue));
        }
        if (SteadyClock::now() >= deadline)
            return false;
        state_->cv.wait_until(lock, wakeAt);
    }
}

void RunLoop::run() {
    BASE_ASSERT(isMainThread());
    {
        std::lock_guard lock(state_->mutex);
        ++state_->runDepth;
    }
    for (;;) {
        {
            std::lock_guard lock(state_->mutex);
            if (state_->stopRequested) {
                state_->stopRequested = false;
                --state_->runDepth;
                return;
            }
        }
        if (!runOnce())
            waitForWork(3600);
    }
}

void RunLoop::stop() {
    std::lock_guard lock(state_->mutex);
    if (state_->runDepth == 0)
        return;
    state_->stopRequested = true;
    state_->cv.notify_all();
}

bool RunLoop::runUntil(const std::function<bool()>& predicate, double timeoutSeconds) {
    BASE_ASSERT(isMainThread());
    auto deadline = realDeadline(std::max(0.0, timeoutSeconds));
    while (!predicate()) {
        if (runOnce())
            continue;
        auto now = SteadyClock::now();
        if (now >= deadline)
            return predicate();
        // Work on other threads may make the predicate true without posting
        // anything here, so look at it again every few milliseconds.
        double remaining = std::chrono::duration<double>(deadline - now).count();
        waitForWork(std::min(remaining, kPredicatePollSeconds));
    }
    return true;
}

void RunLoop::runUntilIdle() {
    BASE_ASSERT(isMainThread());
    while (runOnce()) {
    }
}

// --- Manual time --------------------------------------------------------------------

void RunLoop::advanceManualClock(ManualClock& clock, double targetUptime) {
    auto& scheduler = DelayScheduler::shared();
    if (!isMainThread() || &clock != &Clock::current()) {
        // Timers fire on the main thread only; let it find them due.
        clock.moveTo(targetUptime);
        wakeUp();
        scheduler.wake();
        return;
    }
    // Step from deadline to deadline, so each timer and delayed block sees the
    // clock at its own due time; posted blocks run at every step.
    for (;;) {
        runPostedBlocks();
        std::optional<double> next;
        {
            std::lock_guard lock(state_->mutex);
            if (auto* timer = state_->earliestEligibleLocked())
                next = (*timer)->dueUptime_;
        }
        if (auto delayed = scheduler.nextDue(); delayed && (!next || *delayed < *next)) {
            next = delayed;
        }
        if (!next || *next > targetUptime)
            break;
        clock.moveTo(*next);
        double now = clock.uptime();
        scheduler.dispatchDue(now);
        fireDueTimers();
    }
    clock.moveTo(targetUptime);
    scheduler.dispatchDue(clock.uptime());
    fireDueTimers();
    runPostedBlocks();
}

}  // namespace base
