/*
 * Keeps the added operations in a list and hands the ready ones to a dispatch queue, up to a width
 * limit. Adding an operation, changing the limit and the end of an operation each lead to
 * startReadyOperations(), which picks under the lock and dispatches after releasing it.
 * operationDidFinish() gives the slot back, drops the operation and scans again, so finishing work
 * is what starts waiting work. mutex_ guards the list, the running count and the dispatched_
 * flags.
 */
#include "base/OperationQueue.h"

#include <algorithm>
#include <utility>

#include "base/Assert.h"
#include "base/BlockOperation.h"
#include "base/DispatchQueue.h"
#include "base/ThreadPool.h"

namespace base {

namespace {

thread_local OperationQueue* tCurrentOperationQueue = nullptr;

}  // namespace

const std::shared_ptr<OperationQueue>& OperationQueue::main() {
    static auto* queue =
        new std::shared_ptr<OperationQueue>(std::make_shared<OperationQueue>(MainTag{}));
    return *queue;
}

OperationQueue::OperationQueue() : target_(DispatchQueue::global()) {}

OperationQueue::OperationQueue(MainTag)
    : maxConcurrent_(1), name_("main"), target_(DispatchQueue::main()), isMain_(true) {}

OperationQueue::~OperationQueue() = default;

OperationQueue* OperationQueue::current() {
    return tCurrentOperationQueue;
}

// Call with mutex_ held. The default count is -1 and has to be caught before the cast, which would
// turn it into a huge width.
size_t OperationQueue::widthLocked() const {
    if (maxConcurrent_ == kDefaultMaxConcurrentOperationCount)
        return ThreadPool::shared().width();
    return static_cast<size_t>(maxConcurrent_);
}

void OperationQueue::addOperation(const std::shared_ptr<Operation>& operation) {
    BASE_ASSERT(operation != nullptr);
    {
        // This lock is released before the queue's is taken. startReadyOperations() queries
        // operations while holding the queue's lock, so nesting the two the other way round here
        // would risk a deadlock.
        std::lock_guard lock(operation->mutex_);
        BASE_ASSERT(!operation->enqueued_ && operation->phase_ == Operation::Phase::Pending);
        operation->enqueued_ = true;
        operation->queue_ = shared_from_this();
    }
    {
        std::lock_guard lock(mutex_);
        operations_.push_back(operation);
    }
    startReadyOperations();
}

void OperationQueue::addOperations(const std::vector<std::shared_ptr<Operation>>& operations,
                                   bool waitUntilFinished) {
    for (auto& operation : operations)
        addOperation(operation);
    if (!waitUntilFinished)
        return;
    for (auto& operation : operations)
        operation->waitUntilFinished();
}

void OperationQueue::addOperationWithBlock(Block block) {
    addOperation(std::make_shared<BlockOperation>(std::move(block)));
}

void OperationQueue::startReadyOperations() {
    std::vector<std::shared_ptr<Operation>> toStart;
    {
        std::lock_guard lock(mutex_);
        size_t width = widthLocked();
        // Each round fills one slot and rescans the list. The strict > below keeps the earlier of
        // two equals: with Normal, High, High and a width of 2, both High ones go in order and
        // Normal waits.
        while (running_ < width) {
            // The first ready operation of the highest priority.
            std::shared_ptr<Operation> best;
            Operation::QueuePriority bestPriority{};
            for (auto& operation : operations_) {
                if (operation->dispatched_ || !operation->isReady())
                    continue;
                auto priority = operation->queuePriority();
                if (!best || priority > bestPriority) {
                    best = operation;
                    bestPriority = priority;
                }
            }
            if (!best)
                break;
            // Marked under the lock, so that a scan on another thread cannot take the same
            // operation again while it is still listed.
            best->dispatched_ = true;
            ++running_;
            toStart.push_back(std::move(best));
        }
    }
    for (auto& operation : toStart) {
        target_->async([self = shared_from_this(), operation = std::move(operation)] {
            OperationQueue* previous = tCurrentOperationQueue;
            tCurrentOperationQueue = self.get();
            operation->run();
            tCurrentOperationQueue = previous;
        });
    }
}

void OperationQueue::operationDidFinish(const std::shared_ptr<Operation>& operation) {
    {
        std::lock_guard lock(mutex_);
        auto it = std::find(operations_.begin(), operations_.end(), operation);
        if (it == operations_.end())
            return;
        // Only a dispatched operation took a slot; giving one back for any other would let
        // running_ wrap below zero.
        if ((*it)->dispatched_)
            --running_;
        operations_.erase(it);
        if (operations_.empty())
            emptyCondition_.notify_all();
    }
    startReadyOperations();
}

void OperationQueue::cancelAllOperations() {
    // operations() returns a copy, so cancel() runs without the queue's lock and may lead back
    // into this queue.
    for (auto& operation : operations())
        operation->cancel();
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
    // Blocking the main thread would keep the main queue's operations from running, and an
    // operation waiting for its own queue would wait for itself.
    BASE_ASSERT(!(isMain_ && DispatchQueue::isMainThread()));
    BASE_ASSERT(current() != this);
    ThreadPool::BlockingScope blocking;
    std::unique_lock lock(mutex_);
    emptyCondition_.wait(lock, [this] { return operations_.empty(); });
}

std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const {
    std::lock_guard lock(mutex_);
    return operations_;
}

size_t OperationQueue::operationCount() const {
    std::lock_guard lock(mutex_);
    return operations_.size();
}

int OperationQueue::maxConcurrentOperationCount() const {
    std::lock_guard lock(mutex_);
    return maxConcurrent_;
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
    BASE_ASSERT(count == kDefaultMaxConcurrentOperationCount || count >= 1);
    {
        std::lock_guard lock(mutex_);
        if (isMain_)
            return;
        // A lower limit interrupts nothing: with 4 running and a new limit of 2, the next start
        // comes once fewer than 2 run.
        maxConcurrent_ = count;
    }
    startReadyOperations();
}

std::string OperationQueue::name() const {
    std::lock_guard lock(mutex_);
    return name_;
}

void OperationQueue::setName(std::string name) {
    std::lock_guard lock(mutex_);
    name_ = std::move(name);
}

}  // namespace base
