/*
 * Keeps delayed blocks in a map sorted by due time and passes them to their queues, which run
 * them. The first schedule() starts one detached thread that loops: hand over what is due, then
 * sleep until the next due time, a wake or a time limit. dispatchDue() may also be called from
 * outside that thread; mutex_ guards the state they share.
 */
#include "base/DelayScheduler.h"

#include <chrono>
#include <thread>
#include <vector>

#include "base/Clock.h"
#include "base/DispatchQueue.h"

namespace base {

DelayScheduler& DelayScheduler::shared() {
    // Never destroyed: its detached thread may outlive static destruction.
    static DelayScheduler* scheduler = new DelayScheduler;
    return *scheduler;
}

DelayScheduler::DelayScheduler() = default;

void DelayScheduler::schedule(double dueUptime,
                              std::shared_ptr<DispatchQueue> queue,
                              std::function<void()> block) {
    std::lock_guard lock(mutex_);
    // The sequence number keeps blocks with equal due times apart and in scheduling order: two due
    // at 5.0 get the keys (5.0, 0) and (5.0, 1). With the time alone, emplace would drop the
    // second.
    entries_.emplace(std::make_pair(dueUptime, nextSequence_++),
                     Entry{std::move(queue), std::move(block)});
    if (!threadStarted_) {
        threadStarted_ = true;
        std::thread([this] { threadLoop(); }).detach();
    }
    woken_ = true;
    cv_.notify_one();
}

std::optional<double> DelayScheduler::nextDue() const {
    std::lock_guard lock(mutex_);
    if (entries_.empty())
        return std::nullopt;
    return entries_.begin()->first.first;
}

bool DelayScheduler::dispatchDue(double nowUptime) {
    std::vector<Entry> due;
    {
        std::lock_guard lock(mutex_);
        // Entries leave the map under the lock, so concurrent callers never hand over the same
        // block twice.
        while (!entries_.empty() && entries_.begin()->first.first <= nowUptime) {
            due.push_back(std::move(entries_.begin()->second));
            entries_.erase(entries_.begin());
        }
    }
    // Done after unlocking, so no queue code runs while mutex_ is held.
    for (auto& entry : due)
        entry.queue->async(std::move(entry.block));
    return !due.empty();
}

void DelayScheduler::wake() {
    std::lock_guard lock(mutex_);
    woken_ = true;
    cv_.notify_one();
}

void DelayScheduler::threadLoop() {
    for (;;) {
        auto clock = Clock::currentShared();
        dispatchDue(clock->uptime());
        std::unique_lock lock(mutex_);
        // Cleared under the same lock that covers the reads of entries_ below, so a block
        // scheduled since dispatchDue still counts in the wait chosen here.
        woken_ = false;
        auto woken = [this] { return woken_; };
        if (clock->isManual() || entries_.empty()) {
            // A manual clock moves without telling us, and the installed clock may
            // be swapped, so look again now and then.
            cv_.wait_for(lock, std::chrono::milliseconds(entries_.empty() ? 500 : 20), woken);
        } else {
            double due = entries_.begin()->first.first;
            // Due in 0.2 s waits 0.2 s; due in 3 s waits 0.5 s and looks again. Zero or less skips
            // the wait and dispatches at once.
            double wait = std::min(due - clock->uptime(), 0.5);
            if (wait > 0)
                cv_.wait_for(lock, std::chrono::duration<double>(wait), woken);
        }
    }
}

}  // namespace base
