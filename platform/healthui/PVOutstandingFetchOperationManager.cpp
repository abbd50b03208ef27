/*
 * Keeps two collections under one mutex: operations waiting in start order and operations holding
 * a running slot. Adding, removing and finishing each change them under the lock, then call
 * startWhatMayRun, which fills the free slots. Operations are started and stopped outside the
 * lock, because they may call back into the manager.
 */
#include "healthui/PVOutstandingFetchOperationManager.h"
#include "base/SelfReference.h"

#include <algorithm>

namespace healthui {

const std::shared_ptr<PVOutstandingFetchOperationManager>&
PVOutstandingFetchOperationManager::sharedOperationManager() {
    static const auto shared = std::make_shared<PVOutstandingFetchOperationManager>();
    return shared;
}

// At least one slot, since with a limit of 0 nothing would ever start.
PVOutstandingFetchOperationManager::PVOutstandingFetchOperationManager(
    size_t maximumConcurrentOperations)
    : maximumConcurrent_(std::max<size_t>(1, maximumConcurrentOperations)) {}

void PVOutstandingFetchOperationManager::addFetchOperation(
    const PVHealthQueryFetchOperationPtr& operation) {
    if (!operation || operation->isFinished())
        return;
    {
        std::lock_guard lock(mutex_);
        const bool known =
            std::find(pending_.begin(), pending_.end(), operation) != pending_.end() ||
            std::find(running_.begin(), running_.end(), operation) != running_.end();
        if (known)
            return;
        // Behind every operation of the same or a higher priority.
        auto before = std::find_if(pending_.begin(), pending_.end(), [&](const auto& other) {
            if (other->clientPriority() != operation->clientPriority())
                return other->clientPriority() < operation->clientPriority();
            return other->operationPriority() < operation->operationPriority();
        });
        // Inserts before the first operation of lower priority. With (client, operation)
        // priorities (2,0), (1,5), (1,0) waiting, a new (1,5) goes before (1,0) and so behind its
        // equal.
        pending_.insert(before, operation);
    }
    startWhatMayRun();
}

void PVOutstandingFetchOperationManager::removeFetchOperation(
    const PVHealthQueryFetchOperationPtr& operation) {
    if (!operation)
        return;
    {
        std::lock_guard lock(mutex_);
        pending_.remove(operation);
        std::erase(running_, operation);
    }
    // A stopped operation does not report back, so its slot was freed above and the next one is
    // started here.
    operation->stopOperation();
    startWhatMayRun();
}

size_t PVOutstandingFetchOperationManager::pendingOperationCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

size_t PVOutstandingFetchOperationManager::runningOperationCount() const {
    std::lock_guard lock(mutex_);
    return running_.size();
}

void PVOutstandingFetchOperationManager::startWhatMayRun() {
    std::vector<PVHealthQueryFetchOperationPtr> toStart;
    {
        std::lock_guard lock(mutex_);
        while (running_.size() < maximumConcurrent_ && !pending_.empty()) {
            auto next = pending_.front();
            pending_.pop_front();
            // Finished while waiting: dropped without taking a slot.
            if (next->isFinished())
                continue;
            running_.push_back(next);
            toStart.push_back(std::move(next));
        }
    }
    // Outside the lock: an operation that completes at once enters operationFinished, which locks
    // the same non-recursive mutex.
    for (const auto& operation : toStart) {
        operation->startOperation(
            base::weakBlock(this, [](const auto& self, PVHealthQueryFetchOperation& finished) {
                self->operationFinished(finished);
            }));
    }
}

void PVOutstandingFetchOperationManager::operationFinished(PVHealthQueryFetchOperation& operation) {
    {
        std::lock_guard lock(mutex_);
        // Matched by address; an operation already removed simply matches nothing.
        std::erase_if(running_, [&](const auto& o) { return o.get() == &operation; });
    }
    startWhatMayRun();
}

}  // namespace healthui
