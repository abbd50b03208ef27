/*
 * Runs a set of queries against the health store and makes sure that one outcome wins: an answer
 * or a stop. The atomic finished_ flag settles that race, while the mutex guards the query list
 * and the two callbacks. Calls into the store and the callbacks run outside the lock.
 */
#include "healthui/PVHealthQueryFetchOperation.h"

#include "health/PVQueryExecutor.h"

namespace healthui {

PVHealthQueryFetchOperation::PVHealthQueryFetchOperation(
    std::shared_ptr<health::PVHealthStore> healthStore,
    Completion completion)
    : store_(std::move(healthStore)), completion_(std::move(completion)) {}

void PVHealthQueryFetchOperation::setQueries(std::vector<health::PVQueryPtr> queries) {
    std::lock_guard lock(mutex_);
    queries_ = std::move(queries);
}

std::vector<health::PVQueryPtr> PVHealthQueryFetchOperation::queries() const {
    std::lock_guard lock(mutex_);
    return queries_;
}

void PVHealthQueryFetchOperation::startOperation(
    std::function<void(PVHealthQueryFetchOperation&)> onFinish) {
    std::vector<health::PVQueryPtr> queries;
    {
        std::lock_guard lock(mutex_);
        // A second start, or a start after the end, returns without storing or calling its
        // onFinish.
        if (started_ || finished_)
            return;
        started_ = true;
        onFinish_ = std::move(onFinish);
        // Copied so that the lock is free while queries run: an answer arriving inside
        // executeQuery takes the same non-recursive mutex in completedWithResults.
        queries = queries_;
    }
    if (!store_) {
        completedWithResults(
            {}, base::Error::withDescription("PVErrorDomain", 3, "No health store to fetch from."));
        return;
    }
    for (const auto& query : queries) {
        // An earlier query of this loop may already have led to completion or a stop, so the rest
        // need not run.
        if (finished_)
            break;
        if (query)
            health::executeQuery(store_, query);
    }
}

void PVHealthQueryFetchOperation::stopQueries() {
    std::vector<health::PVQueryPtr> queries;
    {
        std::lock_guard lock(mutex_);
        queries = queries_;
    }
    if (!store_)
        return;
    for (const auto& query : queries) {
        if (query && query->isActive())
            health::stopQuery(store_, query);
    }
}

void PVHealthQueryFetchOperation::completedWithResults(std::any results,
                                                       std::optional<base::Error> error) {
    // The exchange lets a single caller through, even when an answer and a stop arrive on
    // different threads.
    if (finished_.exchange(true))
        return;
    Completion completion;
    std::function<void(PVHealthQueryFetchOperation&)> onFinish;
    {
        std::lock_guard lock(mutex_);
        // Moved out under the lock, so the callbacks run without it and what they captured is
        // released when this call ends.
        completion = std::move(completion_);
        onFinish = std::move(onFinish_);
    }
    stopQueries();
    // Keep this alive through the callbacks even if the manager drops it.
    auto self = shared_from_this();
    if (completion)
        completion(*this, std::move(results), std::move(error));
    // Runs after the completion, so the results are delivered before the starter hears of the end.
    if (onFinish)
        onFinish(*this);
}

void PVHealthQueryFetchOperation::stopOperation() {
    if (finished_.exchange(true))
        return;
    {
        std::lock_guard lock(mutex_);
        // Dropping the callbacks releases what they captured, without calling them.
        completion_ = nullptr;
        onFinish_ = nullptr;
    }
    stopQueries();
}

}  // namespace healthui
