/*
 * Carries a unit of work from Pending through Executing to Finished. run() takes it into main(),
 * and finish() closes it, then informs the completion block, the dependents, the queue and the
 * waiters, in that order. A dependency is recorded on both sides: an owning pointer to the
 * operation waited for, and a weak one back to the dependent. Each mutex guards its own
 * operation's fields and is released before the completion block, a queue or another operation is
 * called.
 */
#include "base/Operation.h"

#include <algorithm>
#include <utility>

#include "base/Assert.h"
#include "base/OperationQueue.h"
#include "base/ThreadPool.h"

namespace base {

Operation::Operation() = default;
Operation::~Operation() = default;

void Operation::start() {
    {
        std::lock_guard lock(mutex_);
        BASE_ASSERT(!enqueued_);  // its queue starts it
    }
    BASE_ASSERT(isReady());
    run();
}

void Operation::run() {
    bool cancelled;
    {
        std::lock_guard lock(mutex_);
        BASE_ASSERT(phase_ == Phase::Pending);
        phase_ = Phase::Executing;
        // Read together with the phase change: a cancel() that comes later sets the flag, but
        // main() is still called.
        cancelled = cancelled_;
    }
    if (!cancelled) {
        try {
            main();
        } catch (...) {
            finish();
            throw;
        }
    }
    // An asynchronous operation stays Executing after main() returns, until finish() is called. A
    // cancelled one skipped main(), so it must be finished here whichever kind it is.
    if (cancelled || !isAsynchronous())
        finish();
}

void Operation::finish() {
    Block completion;
    std::vector<std::weak_ptr<Operation>> dependents;
    std::shared_ptr<OperationQueue> queue;
    {
        std::lock_guard lock(mutex_);
        // A second call stops here, so main() may call finish() itself without the completion
        // block running twice.
        if (phase_ == Phase::Finished)
            return;
        phase_ = Phase::Finished;
        completion = std::move(completion_);
        completion_ = nullptr;
        dependents = dependents_;
        queue = std::move(queue_);
        queue_ = nullptr;
    }
    if (completion)
        completion();
    for (auto& weak : dependents) {
        if (auto dependent = weak.lock())
            dependent->notifyReadinessChanged();
    }
    if (queue)
        queue->operationDidFinish(shared_from_this());
    std::lock_guard lock(mutex_);
    // Set apart from the Finished phase, and last: isFinished() is already true while the
    // completion block runs, but waitUntilFinished() returns only after the block, dependents and
    // queue are done. Waiting for this operation inside its own completion block would therefore
    // never end.
    settled_ = true;
    finishedCondition_.notify_all();
}

void Operation::cancel() {
    {
        std::lock_guard lock(mutex_);
        if (phase_ == Phase::Finished || cancelled_)
            return;
        cancelled_ = true;
    }
    // A cancelled operation no longer waits for its dependencies.
    notifyReadinessChanged();
}

void Operation::notifyReadinessChanged() {
    std::shared_ptr<OperationQueue> queue;
    {
        std::lock_guard lock(mutex_);
        queue = queue_;
    }
    if (queue)
        queue->startReadyOperations();
}

bool Operation::isCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

bool Operation::isExecuting() const {
    std::lock_guard lock(mutex_);
    return phase_ == Phase::Executing;
}

bool Operation::isFinished() const {
    std::lock_guard lock(mutex_);
    return phase_ == Phase::Finished;
}

// With one dependency finished and another executing the answer is false; with none it is true. A
// cancelled dependency still counts as unfinished until its finish() has run.
bool Operation::isReady() const {
    std::vector<std::shared_ptr<Operation>> dependencies;
    {
        std::lock_guard lock(mutex_);
        if (phase_ != Phase::Pending)
            return false;
        if (cancelled_)
            return true;
        dependencies = dependencies_;
    }
    // Looked at outside our lock, so that a dependency cycle cannot deadlock.
    return std::all_of(dependencies.begin(), dependencies.end(),
                       [](const std::shared_ptr<Operation>& d) { return d->isFinished(); });
}

void Operation::addDependency(const std::shared_ptr<Operation>& operation) {
    BASE_ASSERT(operation != nullptr && operation.get() != this);
    {
        std::lock_guard lock(mutex_);
        BASE_ASSERT(phase_ == Phase::Pending);
        if (std::find(dependencies_.begin(), dependencies_.end(), operation) !=
            dependencies_.end()) {
            return;
        }
        dependencies_.push_back(operation);
    }
    // Our own lock is already released, so two threads linking the same pair in opposite
    // directions cannot deadlock.
    std::lock_guard lock(operation->mutex_);
    operation->dependents_.push_back(weak_from_this());
}

void Operation::removeDependency(const std::shared_ptr<Operation>& operation) {
    {
        std::lock_guard lock(mutex_);
        std::erase(dependencies_, operation);
    }
    if (operation) {
        std::lock_guard lock(operation->mutex_);
        std::erase_if(operation->dependents_, [this](const std::weak_ptr<Operation>& weak) {
            auto strong = weak.lock();
            return !strong || strong.get() == this;
        });
    }
    // The removed dependency may have been the last unfinished one, and its finish() will no
    // longer notify us.
    notifyReadinessChanged();
}

std::vector<std::shared_ptr<Operation>> Operation::dependencies() const {
    std::lock_guard lock(mutex_);
    return dependencies_;
}

Operation::QueuePriority Operation::queuePriority() const {
    std::lock_guard lock(mutex_);
    return priority_;
}

void Operation::setQueuePriority(QueuePriority priority) {
    std::lock_guard lock(mutex_);
    priority_ = priority;
}

std::string Operation::name() const {
    std::lock_guard lock(mutex_);
    return name_;
}

void Operation::setName(std::string name) {
    std::lock_guard lock(mutex_);
    name_ = std::move(name);
}

void Operation::setCompletionBlock(Block block) {
    std::lock_guard lock(mutex_);
    completion_ = std::move(block);
}

void Operation::waitUntilFinished() {
    ThreadPool::BlockingScope blocking;
    std::unique_lock lock(mutex_);
    finishedCondition_.wait(lock, [this] { return settled_; });
}

}  // namespace base
