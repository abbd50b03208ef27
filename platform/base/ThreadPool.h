#pragma once
// The worker threads behind the global queue and the serial queues: as many
// running workers as there are cores. A worker that blocks (in a semaphore, a
// group wait, a sync) says so with a BlockingScope, and the pool may add a
// thread meanwhile so that queued work still runs; extra threads end when idle.
// Internal to base; use DispatchQueue.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace base {

class ThreadPool {
  public:
    static ThreadPool& shared();

    void submit(std::function<void()> job);
    size_t width() const { return width_; }
    static bool isWorkerThread();

    // Marks the calling worker thread as blocked for its lifetime (nothing on
    // other threads).
    class BlockingScope {
      public:
        BlockingScope();
        ~BlockingScope();
        BlockingScope(const BlockingScope&) = delete;
        BlockingScope& operator=(const BlockingScope&) = delete;

      private:
        bool active_;
    };

  private:
    ThreadPool();
    void spawnLocked();
    void workerLoop();
    bool needsThreadLocked() const;

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    size_t width_;
    size_t threads_ = 0;
    size_t idle_ = 0;
    size_t wakeups_ = 0;
    size_t blocked_ = 0;
};

}  // namespace base
