#pragma once
// A unit of work with a life cycle (ready, executing, finished), cancellation,
// dependencies on other operations (in any queue) and a completion block.
// Subclass and override main(), or use BlockOperation. An asynchronous
// operation (isAsynchronous() true) ends only when it calls finish(). Usually run
// by an OperationQueue; start() runs it on the calling thread.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace base {

class OperationQueue;

class Operation : public std::enable_shared_from_this<Operation> {
  public:
    using Block = std::function<void()>;
    // Among ready operations of one queue, higher priority starts first.
    enum class QueuePriority { VeryLow = -8, Low = -4, Normal = 0, High = 4, VeryHigh = 8 };

    Operation();
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;
    virtual ~Operation();

    // Runs main() on the calling thread (or, when cancelled, nothing) and then
    // finishes. Asserts when the operation is not ready or already started.
    void start();
    // Marks the operation cancelled. Not yet started: it will not run main() and
    // no longer waits for its dependencies. Running: main() should look at
    // isCancelled() and stop early.
    void cancel();

    bool isCancelled() const;
    bool isExecuting() const;
    bool isFinished() const;
    // All dependencies finished, or cancelled.
    bool isReady() const;
    virtual bool isAsynchronous() const { return false; }

    // Before the operation starts; an operation may not depend on itself.
    void addDependency(const std::shared_ptr<Operation>& operation);
    void removeDependency(const std::shared_ptr<Operation>& operation);
    std::vector<std::shared_ptr<Operation>> dependencies() const;

    QueuePriority queuePriority() const;
    void setQueuePriority(QueuePriority priority);
    std::string name() const;
    void setName(std::string name);

    // Runs once, after the operation finished, on the thread that finished it.
    void setCompletionBlock(Block block);

    // Blocks until the operation finished, its completion block ran and its
    // queue let it go. Not from inside the operation.
    void waitUntilFinished();

  protected:
    // The work.
    virtual void main() {}
    // Asynchronous operations call this when their work ends (once).
    void finish();

  private:
    friend class OperationQueue;
    enum class Phase { Pending, Executing, Finished };

    // Runs the operation for its queue (readiness already checked there).
    void run();
    // Tells the queue this operation sits in that it may have become ready.
    void notifyReadinessChanged();

    mutable std::mutex mutex_;
    std::condition_variable finishedCondition_;
    Phase phase_ = Phase::Pending;
    bool settled_ = false;  // finished, and its completion, dependents and queue told
    bool cancelled_ = false;
    bool enqueued_ = false;
    bool dispatched_ = false;  // taken by its queue to run; guarded by the queue's lock
    QueuePriority priority_ = QueuePriority::Normal;
    std::string name_;
    Block completion_;
    std::vector<std::shared_ptr<Operation>> dependencies_;
    std::vector<std::weak_ptr<Operation>> dependents_;
    std::shared_ptr<OperationQueue> queue_;  // while queued and not finished
};

}  // namespace base
