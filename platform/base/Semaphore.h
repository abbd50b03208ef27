#pragma once
// A counting semaphore for hand-offs between threads: signal() adds one,
// wait() takes one, blocking while there is none. Timeouts read base::Clock, so
// under a ManualClock a waiter times out when another thread advances the clock.
// Not a mutex (it has no owner).

#include <condition_variable>
#include <mutex>

namespace base {

class Semaphore {
  public:
    explicit Semaphore(long value = 0);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void signal();
    void wait();
    // False when timeoutSeconds passed without a signal (nothing is taken then).
    bool wait(double timeoutSeconds);

    long value() const;

  private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    long value_;
};

}  // namespace base
