#pragma once
// One fetch of a data provider or chart cache: a set of health-store queries
// whose answer the owner hands back through completedWithResults. The
// operation calls its completion exactly once, with the results or an error,
// on the thread that completes it; a stopped operation never calls it. Run by
// PVOutstandingFetchOperationManager, which orders operations by their client
// priority and then their operation priority (higher first).

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "base/Error.h"
#include "health/PVHealthStore.h"
#include "health/PVQuery.h"

namespace healthui {

class PVHealthQueryFetchOperation
    : public std::enable_shared_from_this<PVHealthQueryFetchOperation> {
  public:
    using Completion = std::function<void(PVHealthQueryFetchOperation& operation,
                                          std::any results,
                                          std::optional<base::Error> error)>;

    PVHealthQueryFetchOperation(std::shared_ptr<health::PVHealthStore> healthStore,
                                Completion completion);
    PVHealthQueryFetchOperation(const PVHealthQueryFetchOperation&) = delete;
    PVHealthQueryFetchOperation& operator=(const PVHealthQueryFetchOperation&) = delete;

    const std::shared_ptr<health::PVHealthStore>& healthStore() const { return store_; }
    void setQueries(std::vector<health::PVQueryPtr> queries);
    std::vector<health::PVQueryPtr> queries() const;

    int64_t clientPriority() const { return clientPriority_; }
    void setClientPriority(int64_t priority) { clientPriority_ = priority; }
    int64_t operationPriority() const { return operationPriority_; }
    void setOperationPriority(int64_t priority) { operationPriority_ = priority; }

    // The owner's answer: the first call delivers it to the completion and
    // stops the queries; later calls, and calls after stop, do nothing.
    void completedWithResults(std::any results, std::optional<base::Error> error);

    bool isStarted() const { return started_; }
    bool isFinished() const { return finished_; }

    // For the manager: runs the queries on the store; stops them for good.
    void startOperation(std::function<void(PVHealthQueryFetchOperation&)> onFinish);
    void stopOperation();

  private:
    void stopQueries();

    std::shared_ptr<health::PVHealthStore> store_;
    Completion completion_;
    mutable std::mutex mutex_;
    std::vector<health::PVQueryPtr> queries_;
    std::function<void(PVHealthQueryFetchOperation&)> onFinish_;
    std::atomic<int64_t> clientPriority_{0};
    std::atomic<int64_t> operationPriority_{0};
    std::atomic<bool> started_{false};
    std::atomic<bool> finished_{false};
};

using PVHealthQueryFetchOperationPtr = std::shared_ptr<PVHealthQueryFetchOperation>;

}  // namespace healthui
