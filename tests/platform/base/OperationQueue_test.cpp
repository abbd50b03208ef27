/*
 * Tests how operations are ordered, limited, cancelled and finished on worker queues and on the
 * main queue. Blocks note their names in a shared journal or bump atomics, and the test compares
 * these once the work is known to be over. Semaphores hold operations at a chosen point, so that
 * the checks do not depend on timing. Work on the main queue advances while the test turns the
 * main run loop, so those tests wait with runUntil instead of blocking.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/Assert.h"
#include "base/BlockOperation.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/OperationQueue.h"
#include "base/RunLoop.h"
#include "base/Semaphore.h"

namespace {

using base::BlockOperation;
using base::Operation;
using base::OperationQueue;

// Upper limit for waits on other threads. It is generous so that a slow machine does not fail a
// test.
constexpr double kPatience = 20;

// Records the order in which operations ran, from any thread.
struct Journal {
    std::mutex mutex;
    std::vector<std::string> entries;
    void add(std::string entry) {
        std::lock_guard lock(mutex);
        entries.push_back(std::move(entry));
    }
    std::vector<std::string> snapshot() {
        // Hands out a copy made under the lock, so the caller can compare it while operations may
        // still be adding entries.
        std::lock_guard lock(mutex);
        return entries;
    }
};

std::shared_ptr<BlockOperation> recording(Journal& journal, std::string name) {
    // The journal is captured by reference and must outlive the operation. The name is copied
    // because the parameter is gone by the time the block runs.
    return std::make_shared<BlockOperation>([&journal, name] { journal.add(name); });
}

TEST(OperationQueue, DependenciesDecideTheOrderOnAConcurrentQueue) {
    auto queue = base::make<OperationQueue>();
    Journal journal;
    auto a = recording(journal, "a"), b = recording(journal, "b"), c = recording(journal, "c"),
         d = recording(journal, "d");
    // d waits for b and c, which both wait for a; added in reverse.
    b->addDependency(a);
    c->addDependency(a);
    d->addDependency(b);
    d->addDependency(c);
    // Readiness follows from the dependencies alone; neither operation is in a queue yet.
    EXPECT_FALSE(d->isReady());
    EXPECT_TRUE(a->isReady());
    // The last argument makes the call wait for all four, so the journal is complete on return.
    queue->addOperations({d, c, b, a}, true);
    auto order = journal.snapshot();
    ASSERT_EQ(order.size(), 4u);
    // Only the two ends are fixed, because b and c may run in either order or together.
    EXPECT_EQ(order.front(), "a");
    EXPECT_EQ(order.back(), "d");
    EXPECT_TRUE(d->isFinished());
    EXPECT_EQ(queue->operationCount(), 0u);
}

TEST(OperationQueue, DependencyInAnotherQueueIsWaitedFor) {
    auto workers = base::make<OperationQueue>();
    Journal journal;
    auto onMain = recording(journal, "main");
    auto after = recording(journal, "after");
    after->addDependency(onMain);
    workers->addOperation(after);
    // Adding to the main queue does not run the operation. It waits for the run loop below, and
    // until then the worker queue has to hold the other one back.
    OperationQueue::main()->addOperation(onMain);
    EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return after->isFinished(); }, kPatience));
    EXPECT_EQ(journal.snapshot(), (std::vector<std::string>{"main", "after"}));
}

TEST(OperationQueue, WidthOneRunsInPriorityThenAdditionOrder) {
    auto queue = base::make<OperationQueue>();
    queue->setMaxConcurrentOperationCount(1);
    Journal journal;
    base::Semaphore gate;
    // Occupies the single slot until all rows are queued. Otherwise the first row could start
    // before the higher priorities arrive.
    auto blocker = std::make_shared<BlockOperation>([&] { gate.wait(); });
    queue->addOperation(blocker);
    std::vector<std::pair<std::string, Operation::QueuePriority>> rows = {
        {"normal 1", Operation::QueuePriority::Normal},
        {"low", Operation::QueuePriority::Low},
        {"high", Operation::QueuePriority::High},
        {"normal 2", Operation::QueuePriority::Normal},
        {"very high", Operation::QueuePriority::VeryHigh},
    };
    for (auto& [name, priority] : rows) {
        auto operation = recording(journal, name);
        operation->setQueuePriority(priority);
        queue->addOperation(operation);
    }
    gate.signal();
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(journal.snapshot(),
              (std::vector<std::string>{"very high", "high", "normal 1", "normal 2", "low"}));
}

TEST(OperationQueue, NeverRunsMoreThanTheMaximumAtOnce) {
    auto queue = base::make<OperationQueue>();
    queue->setMaxConcurrentOperationCount(2);
    EXPECT_EQ(queue->maxConcurrentOperationCount(), 2);
    std::atomic<int> running{0}, peak{0}, started{0};
    base::Semaphore release;
    for (int i = 0; i < 6; ++i) {
        queue->addOperationWithBlock([&] {
            int now = ++running;
            int seen = peak.load();
            // Raises peak to now unless a larger value is already there. A failed exchange reloads
            // seen, so the loop ends once seen is at least now.
            while (now > seen && !peak.compare_exchange_weak(seen, now)) {
            }
            ++started;
            release.wait();
            --running;
        });
    }
    EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return started == 2; }, kPatience));
    // The count includes the two running operations as well as the four still waiting.
    EXPECT_EQ(queue->operationCount(), 6u);
    // Each of the six operations consumes one signal; with fewer, the wait below would not return.
    for (int i = 0; i < 6; ++i)
        release.signal();
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(started, 6);
    EXPECT_EQ(peak, 2);
    EXPECT_THROW(queue->setMaxConcurrentOperationCount(0), base::AssertionFailure);
}

TEST(OperationQueue, CancelledOperationsSkipTheirWorkButFinishAndFreeDependents) {
    auto queue = base::make<OperationQueue>();
    Journal journal;
    auto never = std::make_shared<Operation>();  // never finishes: nobody adds it
    auto cancelled = recording(journal, "cancelled");
    cancelled->addDependency(never);
    std::atomic<bool> completionRan{false};
    cancelled->setCompletionBlock([&] { completionRan = true; });
    auto dependent = recording(journal, "dependent");
    dependent->addDependency(cancelled);
    queue->addOperations({cancelled, dependent}, false);
    EXPECT_FALSE(cancelled->isReady());
    // Cancelling makes the operation finish although its dependency never does. Without that, the
    // dependent and the wait below would hang.
    cancelled->cancel();
    dependent->waitUntilFinished();
    EXPECT_TRUE(cancelled->isCancelled());
    EXPECT_TRUE(cancelled->isFinished());
    // The completion block runs even for an operation whose work was skipped.
    EXPECT_TRUE(completionRan);
    EXPECT_EQ(journal.snapshot(), std::vector<std::string>{"dependent"});
}

TEST(OperationQueue, CancelAllAsksRunningWorkToStop) {
    auto queue = base::make<OperationQueue>();
    queue->setMaxConcurrentOperationCount(1);
    std::atomic<bool> started{false}, sawCancel{false};
    std::atomic<int> laterRan{0};
    // Declared before it is assigned so the block can refer to its own operation. Capturing by
    // value here would copy a null pointer.
    std::shared_ptr<BlockOperation> longRunning;
    longRunning = std::make_shared<BlockOperation>([&] {
        started = true;
        // Cancelling does not interrupt a running block; it sets a flag that the block has to
        // poll.
        while (!longRunning->isCancelled())
            std::this_thread::yield();
        sawCancel = true;
    });
    queue->addOperation(longRunning);
    for (int i = 0; i < 3; ++i)
        queue->addOperationWithBlock([&] { ++laterRan; });
    // The cancel must reach a block that is already running. If it came earlier, the work would be
    // skipped and sawCancel would stay false.
    EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return started.load(); }, kPatience));
    queue->cancelAllOperations();
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(sawCancel);
    EXPECT_EQ(laterRan, 0);
}

// Starts work elsewhere and finishes when that work calls back.
class AsyncOperation : public Operation {
  public:
    explicit AsyncOperation(base::Semaphore& started) : started_(started) {}
    bool isAsynchronous() const override { return true; }
    // Stands in for the callback of the outside work: the operation remains executing until this
    // is called.
    void complete() { finish(); }

  protected:
    // Returns without finishing. Because isAsynchronous is true, the return of main does not end
    // the operation.
    void main() override { started_.signal(); }

  private:
    base::Semaphore& started_;
};

TEST(OperationQueue, AsynchronousOperationHoldsItsSlotUntilItFinishes) {
    auto queue = base::make<OperationQueue>();
    queue->setMaxConcurrentOperationCount(1);
    base::Semaphore started;
    auto async = std::make_shared<AsyncOperation>(started);
    std::atomic<bool> nextRan{false};
    queue->addOperation(async);
    queue->addOperationWithBlock([&] { nextRan = true; });
    ASSERT_TRUE(started.wait(kPatience));
    EXPECT_TRUE(async->isExecuting());
    // main has returned by now or is about to, yet the slot stays taken and the second operation
    // may not start.
    EXPECT_FALSE(nextRan);
    EXPECT_EQ(queue->operationCount(), 2u);
    async->complete();
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(async->isFinished());
    EXPECT_TRUE(nextRan);
}

TEST(OperationQueue, MainQueueRunsOperationsOnTheMainThreadOneAtATime) {
    auto& main = OperationQueue::main();
    EXPECT_EQ(main->maxConcurrentOperationCount(), 1);
    // The main queue keeps its width of one whatever is asked for, and the attempt does not
    // assert.
    main->setMaxConcurrentOperationCount(4);
    EXPECT_EQ(main->maxConcurrentOperationCount(), 1);
    std::vector<int> order;
    // These are plain variables because the blocks run on this same thread, inside runUntil.
    bool allOnMain = true;
    OperationQueue* current = nullptr;
    for (int i = 0; i < 3; ++i) {
        main->addOperationWithBlock([&, i] {
            allOnMain = allOnMain && base::RunLoop::isMainThread();
            current = OperationQueue::current();
            order.push_back(i);
        });
    }
    // Blocking the main thread for work that needs the main thread would deadlock, so the queue
    // asserts instead.
    EXPECT_THROW(main->waitUntilAllOperationsAreFinished(), base::AssertionFailure);
    EXPECT_TRUE(
        base::RunLoop::main().runUntil([&] { return main->operationCount() == 0; }, kPatience));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(allOnMain);
    EXPECT_EQ(current, main.get());
    // Outside an operation there is no current queue.
    EXPECT_EQ(OperationQueue::current(), nullptr);
}

TEST(OperationQueue, MisuseAsserts) {
    auto queue = base::make<OperationQueue>();
    auto operation = std::make_shared<BlockOperation>([] {});
    EXPECT_THROW(operation->addDependency(operation), base::AssertionFailure);
    auto waiting = std::make_shared<BlockOperation>([] {});
    // The dependency is never started, so the operation stays unready and a direct start has to be
    // refused.
    waiting->addDependency(std::make_shared<Operation>());
    EXPECT_THROW(waiting->start(), base::AssertionFailure);  // not ready
    // start works without a queue and runs the block before it returns.
    operation->start();
    EXPECT_TRUE(operation->isFinished());
    EXPECT_THROW(queue->addOperation(operation), base::AssertionFailure);  // already ran
    auto queued = std::make_shared<BlockOperation>([] {});
    queue->addOperation(queued);
    EXPECT_THROW(queue->addOperation(queued), base::AssertionFailure);
    // The refused second addition leaves the first one intact, so the queue still drains.
    queue->waitUntilAllOperationsAreFinished();
}

}  // namespace
