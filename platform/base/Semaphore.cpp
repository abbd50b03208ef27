/*
 * Keeps a count under a mutex; a waiter sleeps until the count is positive and takes one before it
 * releases the lock.
 */
#include "base/Semaphore.h"

#include "base/Clock.h"
#include "base/ThreadPool.h"

namespace base {

Semaphore::Semaphore(long value) : value_(value) {}

void Semaphore::signal() {
    std::lock_guard lock(mutex_);
    ++value_;
    cv_.notify_one();
}

void Semaphore::wait() {
    // Declared before the lock, so the scope begins before the mutex is taken and ends after it is
    // released.
    ThreadPool::BlockingScope blocking;
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return value_ > 0; });
    --value_;
}

bool Semaphore::wait(double timeoutSeconds) {
    ThreadPool::BlockingScope blocking;
    auto clock = Clock::currentShared();
    double deadline = clock->uptime() + timeoutSeconds;
    std::unique_lock lock(mutex_);
    if (!clock->waitUntil(lock, cv_, deadline, [this] { return value_ > 0; }))
        return false;
    --value_;
    return true;
}

long Semaphore::value() const {
    std::lock_guard lock(mutex_);
    return value_;
}

}  // namespace base
