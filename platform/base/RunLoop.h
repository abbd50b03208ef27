#pragma once
// The main thread's event loop: it runs blocks posted to the main queue and
// fires timers. There is exactly one run loop, RunLoop::main(); other threads
// have none (they use dispatch queues). The app host drives it with run()/stop()
// or, from its frame loop, with waitForWork() and runOnce(); tests drive it
// with runUntil() and runUntilIdle() and move time with a ManualClock.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace base {

class ManualClock;
class Timer;

// The mode the loop runs in decides which timers may fire. Lists switch the loop
// to Tracking while a finger scrolls them, so Default timers wait until the
// scroll ends; a timer scheduled in Common fires in every mode. Posted blocks run
// in every mode.
enum class RunLoopMode { Default, Tracking, Common };

class RunLoop {
  public:
    // The loop of the main thread (the thread that started the process).
    static RunLoop& main();
    static bool isMainThread();

    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // --- Modes (main thread only) -------------------------------------------------
    RunLoopMode currentMode() const;
    // Default or Tracking; Common is a set of modes, not one the loop can be in.
    void setCurrentMode(RunLoopMode mode);

    // --- Timers (any thread) -------------------------------------------------------
    // Schedules a valid timer in the given mode; the loop keeps it until it is
    // invalidated (a one-shot timer invalidates itself after firing). Adding a
    // scheduled timer in another mode makes it fire in both.
    void addTimer(const std::shared_ptr<Timer>& timer, RunLoopMode mode = RunLoopMode::Default);
    // Seconds on base::Clock until the earliest timer that may fire in the current
    // mode is due (0 when overdue); nullopt when there is none.
    std::optional<double> timeUntilNextTimer() const;

    // --- Running (main thread only) -------------------------------------------------
    // Runs until stop(). Nested calls are allowed; stop() ends the innermost.
    void run();
    // Any thread. Ends run() after the work in hand.
    void stop();

    // Runs work until predicate() holds; false when timeoutSeconds passed first.
    // The predicate is checked after each piece of work and every few
    // milliseconds while idle (it may depend on other threads). The timeout is
    // measured on the real monotonic clock, so it bounds a test even under a
    // ManualClock (which only moves with advance()).
    bool runUntil(const std::function<bool()>& predicate, double timeoutSeconds);
    // Runs posted blocks and due timers until none is left. Does not wait for
    // future timers or for work still running on other threads.
    void runUntilIdle();

    // For the host's frame loop: blocks until work is ready (a posted block, a
    // due timer of the current mode, or wakeUp()) or timeoutSeconds of real time
    // passed. Answers whether work is ready. Runs nothing.
    bool waitForWork(double timeoutSeconds);
    // Runs the blocks posted so far and the timers due now, once each. Answers
    // whether anything ran.
    bool runOnce();
    // Any thread. Makes a pending waitForWork() return.
    void wakeUp();

    // --- Used by DispatchQueue::main() ---------------------------------------------
    // Any thread. Queues a block to run on the main thread and wakes the loop.
    void post(std::function<void()> block);
    // Blocks posted and not yet run.
    size_t pendingBlockCount() const;

  private:
    friend class Timer;
    struct State;

    RunLoop();
    ~RunLoop();

    std::mutex& timerMutex();  // guards the scheduling fields of timers
    void removeTimerLocked(Timer& timer);
    void insertTimerLocked(const std::shared_ptr<Timer>& timer);
    bool runPostedBlocks();
    bool fireDueTimers();
    void advanceManualClock(ManualClock& clock, double targetUptime);

    std::unique_ptr<State> state_;
};

}  // namespace base
