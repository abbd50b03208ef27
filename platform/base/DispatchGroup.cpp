/*
 * Counts tasks under a mutex and acts when the count returns to zero: the last leave() wakes the
 * waiting threads and sends the stored notify blocks to their queues. The state is held by
 * shared_ptr, so a task started by async() can still leave after the group object is gone.
 */
#include "base/DispatchGroup.h"

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "base/Assert.h"
#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/ThreadPool.h"

namespace base {

struct DispatchGroup::State {
    std::mutex mutex;
    std::condition_variable cv;
    long count = 0;
    std::vector<std::pair<std::shared_ptr<DispatchQueue>, Block>> notifies;

    void leave() {
        std::vector<std::pair<std::shared_ptr<DispatchQueue>, Block>> ready;
        {
            std::lock_guard lock(mutex);
            BASE_ASSERT(count > 0);  // a leave() without its enter()
            if (--count > 0)
                return;
            // Taking the whole list empties it for the next round, so each block is queued once
            // even if the group is entered again.
            ready.swap(notifies);
            cv.notify_all();
        }
        // Queued after the mutex is released, so no queue code runs under it.
        for (auto& [queue, block] : ready)
            queue->async(std::move(block));
    }
};

DispatchGroup::DispatchGroup() : state_(std::make_shared<State>()) {}

DispatchGroup::~DispatchGroup() = default;

void DispatchGroup::enter() {
    std::lock_guard lock(state_->mutex);
    ++state_->count;
}

void DispatchGroup::leave() {
    state_->leave();
}

void DispatchGroup::async(const std::shared_ptr<DispatchQueue>& queue, Block block) {
    BASE_ASSERT(queue != nullptr);
    // Entered before queueing, not inside the block, so a wait() or notify() straight after
    // async() already counts this task.
    enter();
    queue->async([state = state_, block = std::move(block)] {
        // Leave even when the block throws, so waiters are not stranded.
        struct Leave {
            State& state;
            ~Leave() { state.leave(); }
        } leave{*state};
        block();
    });
}

void DispatchGroup::notify(std::shared_ptr<DispatchQueue> queue, Block block) {
    BASE_ASSERT(queue != nullptr && block != nullptr);
    {
        // Checking the count and storing the block share one lock with the decrement in leave(),
        // so the last leave cannot slip in between and strand the block.
        std::lock_guard lock(state_->mutex);
        if (state_->count > 0) {
            state_->notifies.emplace_back(std::move(queue), std::move(block));
            return;
        }
    }
    queue->async(std::move(block));
}

void DispatchGroup::wait() {
    ThreadPool::BlockingScope blocking;
    std::unique_lock lock(state_->mutex);
    // The count is read again on waking: if another enter() comes before this thread gets the
    // mutex, it goes on waiting.
    state_->cv.wait(lock, [this] { return state_->count == 0; });
}

bool DispatchGroup::wait(double timeoutSeconds) {
    ThreadPool::BlockingScope blocking;
    auto clock = Clock::currentShared();
    // Fixed before the mutex is taken, so time spent getting it counts: at uptime 100 a timeout of
    // 2.5 ends at 102.5.
    double deadline = clock->uptime() + timeoutSeconds;
    std::unique_lock lock(state_->mutex);
    return clock->waitUntil(lock, state_->cv, deadline, [this] { return state_->count == 0; });
}

// A snapshot; other threads may change the count as soon as the lock is released.
long DispatchGroup::count() const {
    std::lock_guard lock(state_->mutex);
    return state_->count;
}

}  // namespace base
