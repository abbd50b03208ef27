#pragma once
// Runs fetch operations a few at a time so that a screen full of providers
// does not flood the store: operations wait in order of client priority, then
// operation priority (higher first, ties in the order added), and the next
// starts when a running one completes. Shared by the whole process; safe from
// any thread. Held in a shared_ptr (finished operations find it weakly).

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "healthui/PVHealthQueryFetchOperation.h"

namespace healthui {

class PVOutstandingFetchOperationManager
    : public std::enable_shared_from_this<PVOutstandingFetchOperationManager> {
  public:
    static const std::shared_ptr<PVOutstandingFetchOperationManager>& sharedOperationManager();

    explicit PVOutstandingFetchOperationManager(size_t maximumConcurrentOperations = 4);
    PVOutstandingFetchOperationManager(const PVOutstandingFetchOperationManager&) = delete;
    PVOutstandingFetchOperationManager& operator=(const PVOutstandingFetchOperationManager&) =
        delete;

    // Queues the operation (once; adding it again does nothing) and starts
    // what may run.
    void addFetchOperation(const PVHealthQueryFetchOperationPtr& operation);
    // Stops a queued or running operation; its completion is not called.
    void removeFetchOperation(const PVHealthQueryFetchOperationPtr& operation);

    size_t pendingOperationCount() const;
    size_t runningOperationCount() const;

  private:
    void startWhatMayRun();
    void operationFinished(PVHealthQueryFetchOperation& operation);

    const size_t maximumConcurrent_;
    mutable std::mutex mutex_;
    std::list<PVHealthQueryFetchOperationPtr> pending_;  // in start order
    std::vector<PVHealthQueryFetchOperationPtr> running_;
};

}  // namespace healthui
