#include "base/ThreadPool.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace base {

namespace {

thread_local bool tIsWorker = false;
constexpr size_t kMaxThreads = 512;
constexpr auto kIdleLifetime = std::chrono::seconds(5);

}  // namespace

ThreadPool& ThreadPool::shared() {
    // Never destroyed: detached workers may still use it while the process exits.
    static ThreadPool* pool = new ThreadPool;
    return *pool;
}

ThreadPool::ThreadPool() : width_(std::max(2u, std::thread::hardware_concurrency())) {}

bool ThreadPool::isWorkerThread() {
    return tIsWorker;
}

bool ThreadPool::needsThreadLocked() const {
    // Jobs wait with no idle worker to take them, and fewer than width workers run.
    return jobs_.size() > wakeups_ && idle_ == 0 && threads_ - blocked_ < width_ &&
           threads_ < kMaxThreads;
}

void ThreadPool::submit(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    if (idle_ > 0) {
        --idle_;
        ++wakeups_;
        cv_.notify_one();
    } else if (needsThreadLocked()) {
        spawnLocked();
    }
}

void ThreadPool::spawnLocked() {
    ++threads_;
    std::thread([this] { workerLoop(); }).detach();
}

void ThreadPool::workerLoop() {
    tIsWorker = true;
    std::unique_lock lock(mutex_);
    for (;;) {
        if (jobs_.empty()) {
            ++idle_;
            bool woken = cv_.wait_for(lock, kIdleLifetime, [&] { return wakeups_ > 0; });
            if (woken) {
                --wakeups_;
            } else {
                --idle_;
                // Threads added while others were blocked go away once idle.
                if (threads_ > width_ && jobs_.empty()) {
                    --threads_;
                    return;
                }
            }
            if (jobs_.empty())
                continue;
        }
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        job = nullptr;  // destroy captures outside the lock
        lock.lock();
    }
}

ThreadPool::BlockingScope::BlockingScope() : active_(tIsWorker) {
    if (!active_)
        return;
    auto& pool = shared();
    std::lock_guard lock(pool.mutex_);
    ++pool.blocked_;
    if (pool.needsThreadLocked())
        pool.spawnLocked();
}

ThreadPool::BlockingScope::~BlockingScope() {
    if (!active_)
        return;
    auto& pool = shared();
    std::lock_guard lock(pool.mutex_);
    --pool.blocked_;
}

}  // namespace base
