#pragma once
// Holds blocks delayed onto queues other than the main one until base::Clock
// reaches their due time, then hands each to its queue, in due order. Its own
// thread waits for the system clock; under a ManualClock the main run loop hands
// them over at their due times while the clock advances. Internal to base; use
// DispatchQueue::asyncAfter.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace base {

class DispatchQueue;

class DelayScheduler {
  public:
    static DelayScheduler& shared();

    void schedule(double dueUptime,
                  std::shared_ptr<DispatchQueue> queue,
                  std::function<void()> block);
    std::optional<double> nextDue() const;
    // Hands every block due by nowUptime to its queue; answers whether there was one.
    bool dispatchDue(double nowUptime);
    // The clock moved or changed: look at it again.
    void wake();

  private:
    DelayScheduler();
    void threadLoop();

    struct Entry {
        std::shared_ptr<DispatchQueue> queue;
        std::function<void()> block;
    };
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::map<std::pair<double, uint64_t>, Entry> entries_;
    uint64_t nextSequence_ = 0;
    bool threadStarted_ = false;
    bool woken_ = false;
};

}  // namespace base
