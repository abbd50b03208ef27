#pragma once
// Runs operations once they are ready, at most maxConcurrentOperationCount at a
// time (by default as many as there are cores), higher queue priority first and
// otherwise in the order they were added. The main operation queue runs its
// operations one at a time on the main queue; the others on the global queue.
// A queue keeps itself and its operations alive until they finished.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/Operation.h"

namespace base {

class DispatchQueue;

class OperationQueue : public std::enable_shared_from_this<OperationQueue> {
  public:
    using Block = std::function<void()>;
    static constexpr int kDefaultMaxConcurrentOperationCount = -1;

    static const std::shared_ptr<OperationQueue>& main();

    OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;
    ~OperationQueue();

    // Asserts when the operation was queued before or has started.
    void addOperation(const std::shared_ptr<Operation>& operation);
    void addOperations(const std::vector<std::shared_ptr<Operation>>& operations,
                       bool waitUntilFinished);
    void addOperationWithBlock(Block block);

    // Cancels every operation in the queue (running ones are asked to stop).
    void cancelAllOperations();
    // Blocks until the queue is empty. Not from one of its own operations, and
    // not on the main thread for the main operation queue.
    void waitUntilAllOperationsAreFinished();

    // Operations added and not yet finished.
    std::vector<std::shared_ptr<Operation>> operations() const;
    size_t operationCount() const;

    int maxConcurrentOperationCount() const;
    // kDefaultMaxConcurrentOperationCount or a count >= 1; the main queue stays at 1.
    void setMaxConcurrentOperationCount(int count);

    std::string name() const;
    void setName(std::string name);

    // The queue running the calling operation, nullptr elsewhere.
    static OperationQueue* current();

    struct MainTag {
        explicit MainTag() = default;
    };
    explicit OperationQueue(MainTag);

  private:
    friend class Operation;

    void startReadyOperations();
    void operationDidFinish(const std::shared_ptr<Operation>& operation);
    size_t widthLocked() const;

    mutable std::mutex mutex_;
    std::condition_variable emptyCondition_;
    std::vector<std::shared_ptr<Operation>> operations_;  // in the order added
    size_t running_ = 0;
    int maxConcurrent_ = kDefaultMaxConcurrentOperationCount;
    std::string name_;
    std::shared_ptr<DispatchQueue> target_;
    bool isMain_ = false;
};

}  // namespace base
