#include "base/DispatchQueue.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <vector>

#include "base/Assert.h"
#include "base/Clock.h"
#include "base/DelayScheduler.h"
#include "base/RunLoop.h"
#include "base/ThreadPool.h"
#include "base/Timer.h"

namespace base {

namespace {

// Blocks a serial queue runs in one go before it lets other queues' work in.
constexpr int kDrainBatch = 64;

// The queues whose blocks the calling thread is inside, innermost last (a sync
// onto the global queue runs inline and nests).
thread_local std::vector<DispatchQueue*> tQueueStack;

class QueueScope {
  public:
    explicit QueueScope(DispatchQueue* queue) { tQueueStack.push_back(queue); }
    ~QueueScope() { tQueueStack.pop_back(); }
    QueueScope(const QueueScope&) = delete;
    QueueScope& operator=(const QueueScope&) = delete;
};

bool onQueueStack(const DispatchQueue* queue) {
    return std::find(tQueueStack.begin(), tQueueStack.end(), queue) != tQueueStack.end();
}

// Runs a block elsewhere and lets the caller wait for it, passing back what it threw.
struct SyncWaiter {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    std::exception_ptr error;

    DispatchQueue::Block wrap(const DispatchQueue::Block& block) {
        return [this, &block] {
            try {
                block();
            } catch (...) {
                error = std::current_exception();
            }
            std::lock_guard lock(mutex);
            done = true;
            cv.notify_all();
        };
    }

    void wait() {
        ThreadPool::BlockingScope blocking;
        std::unique_lock lock(mutex);
        cv.wait(lock, [this] { return done; });
        if (error)
            std::rethrow_exception(error);
    }
};

}  // namespace

struct DispatchQueue::SerialState {
    std::mutex mutex;
    std::deque<Block> blocks;
    bool draining = false;  // a drain is queued on the pool or running
};

const std::shared_ptr<DispatchQueue>& DispatchQueue::main() {
    static auto* queue = new std::shared_ptr<DispatchQueue>(
        std::make_shared<DispatchQueue>(SharedTag{}, Kind::Main, "main"));
    return *queue;
}

const std::shared_ptr<DispatchQueue>& DispatchQueue::global() {
    static auto* queue = new std::shared_ptr<DispatchQueue>(
        std::make_shared<DispatchQueue>(SharedTag{}, Kind::Concurrent, "global"));
    return *queue;
}

DispatchQueue::DispatchQueue(std::string label)
    : label_(std::move(label)), kind_(Kind::Serial), serial_(std::make_unique<SerialState>()) {}

DispatchQueue::DispatchQueue(SharedTag, Kind kind, std::string label)
    : label_(std::move(label)), kind_(kind) {
    BASE_ASSERT(kind != Kind::Serial);
}

DispatchQueue::~DispatchQueue() = default;

bool DispatchQueue::isMainThread() {
    return RunLoop::isMainThread();
}

DispatchQueue* DispatchQueue::current() {
    if (!tQueueStack.empty())
        return tQueueStack.back();
    return isMainThread() ? main().get() : nullptr;
}

bool DispatchQueue::isCurrent() const {
    if (kind_ == Kind::Main)
        return isMainThread();
    return onQueueStack(this);
}

void DispatchQueue::async(Block block) {
    BASE_ASSERT(block != nullptr);
    switch (kind_) {
        case Kind::Main:
            RunLoop::main().post(std::move(block));
            return;
        case Kind::Concurrent:
            ThreadPool::shared().submit([this, block = std::move(block)] {
                QueueScope scope(this);
                block();
            });
            return;
        case Kind::Serial: {
            std::lock_guard lock(serial_->mutex);
            serial_->blocks.push_back(std::move(block));
            if (serial_->draining)
                return;
            serial_->draining = true;
        }
            scheduleDrain();
            return;
    }
}

void DispatchQueue::scheduleDrain() {
    // The drain keeps the queue alive until its blocks ran.
    auto self = weak_from_this().lock();
    BASE_ASSERT(self != nullptr);  // queues live in a shared_ptr (base::make)
    ThreadPool::shared().submit([self = std::move(self)] { self->drain(); });
}

void DispatchQueue::drain() {
    QueueScope scope(this);
    for (int ran = 0;; ++ran) {
        Block block;
        {
            std::lock_guard lock(serial_->mutex);
            if (serial_->blocks.empty()) {
                serial_->draining = false;
                return;
            }
            if (ran == kDrainBatch)
                break;
            block = std::move(serial_->blocks.front());
            serial_->blocks.pop_front();
        }
        block();
    }
    scheduleDrain();
}

void DispatchQueue::asyncAfter(double delaySeconds, Block block) {
    BASE_ASSERT(block != nullptr);
    if (delaySeconds <= 0) {
        async(std::move(block));
        return;
    }
    if (kind_ == Kind::Main) {
        // A one-shot timer in every mode: it fires at its due time, also while a
        // manual clock advances.
        auto timer = std::make_shared<Timer>(delaySeconds, false,
                                             [block = std::move(block)](Timer&) { block(); });
        RunLoop::main().addTimer(timer, RunLoopMode::Common);
        return;
    }
    auto self = weak_from_this().lock();
    BASE_ASSERT(self != nullptr);
    double due = Clock::currentShared()->uptime() + delaySeconds;
    DelayScheduler::shared().schedule(due, std::move(self), std::move(block));
}

void DispatchQueue::syncBlock(const Block& block) {
    switch (kind_) {
        case Kind::Main: {
            // The main thread would wait for itself.
            BASE_ASSERT(!isMainThread());
            SyncWaiter waiter;
            RunLoop::main().post(waiter.wrap(block));
            waiter.wait();
            return;
        }
        case Kind::Concurrent: {
            QueueScope scope(this);
            block();
            return;
        }
        case Kind::Serial: {
            // A serial queue waiting for itself never gets there.
            BASE_ASSERT(!onQueueStack(this));
            SyncWaiter waiter;
            async(waiter.wrap(block));
            waiter.wait();
            return;
        }
    }
}

}  // namespace base
