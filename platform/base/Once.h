#pragma once
// A once-guard: the first call through it runs its work, every other call
// (from any thread) waits for that run and then does nothing. Work that throws
// leaves the guard unspent, so the next call tries again. Usually a static:
//   static base::Once once;  base::callOnce(once, [] { ... });

#include <atomic>
#include <functional>
#include <mutex>

namespace base {

class Once {
  public:
    Once() = default;
    Once(const Once&) = delete;
    Once& operator=(const Once&) = delete;

    void call(const std::function<void()>& work);
    void operator()(const std::function<void()>& work) { call(work); }
    bool hasRun() const { return done_.load(std::memory_order_acquire); }

  private:
    std::mutex mutex_;  // held while the work runs, so later callers wait for it
    std::atomic<bool> done_{false};
};

inline void callOnce(Once& once, const std::function<void()>& work) {
    once.call(work);
}

}  // namespace base
