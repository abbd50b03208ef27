/*
 * Covers what callers rely on from the serial, global and main queues: order, concurrency, sync
 * results, delays and lifetime. Worker blocks report through atomics, semaphores or a final sync,
 * while blocks for the main queue run only when the test thread drives the main loop or moves the
 * manual clock. A test that waits for main-queue work therefore has to run the loop before it
 * joins a thread that depends on it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/Assert.h"
#include "base/Clock.h"
#include "base/DispatchGroup.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "base/Semaphore.h"

namespace {

using base::DispatchQueue;
using base::RunLoop;

// Generous real-time bound for waits on worker threads; never reached when all is well.
constexpr double kPatience = 20;

class DispatchQueueTest : public ::testing::Test {
  protected:
    // Empties the main loop so that a block left on the main queue does not run in the middle of
    // the next test.
    void TearDown() override { RunLoop::main().runUntilIdle(); }
};

TEST_F(DispatchQueueTest, SerialQueueRunsBlocksOneAtATimeInOrder) {
    auto queue = base::make<DispatchQueue>("serial");
    EXPECT_EQ(queue->label(), "serial");
    EXPECT_EQ(queue->kind(), DispatchQueue::Kind::Serial);
    std::vector<int> seen;  // touched only on the queue
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    constexpr int kProducers = 4, kEach = 500;
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            for (int i = 0; i < kEach; ++i) {
                queue->async([&, p, i] {
                    // fetch_add returns the value before the addition, so anything but 0 means
                    // another block is between its own add and subtract.
                    if (inside.fetch_add(1) != 0)
                        overlapped = true;
                    seen.push_back(p * kEach + i);
                    inside.fetch_sub(1);
                });
            }
        });
    }
    for (auto& t : producers)
        t.join();
    // All producers have been joined, so this block queues behind their 2000 blocks; once it
    // returns, they have run and seen no longer changes.
    size_t count = queue->sync([&] { return seen.size(); });
    EXPECT_EQ(count, size_t(kProducers * kEach));
    EXPECT_FALSE(overlapped);
    // Each producer's blocks keep their order.
    std::vector<int> last(kProducers, -1);
    // Dividing recovers the producer: 1203 / 500 is 2. Starting last at -1 lets even the value 0
    // count as an increase.
    for (int value : seen) {
        int p = value / kEach;
        EXPECT_LT(last[p], value);
        last[p] = value;
    }
}

TEST_F(DispatchQueueTest, GlobalQueueRunsBlocksConcurrently) {
    // Each block waits for the other: only concurrent blocks both finish.
    base::Semaphore aReady, bReady;
    std::atomic<int> finished{0};
    auto& global = DispatchQueue::global();
    global->async([&] {
        aReady.signal();
        if (bReady.wait(kPatience))
            ++finished;
    });
    global->async([&] {
        bReady.signal();
        if (aReady.wait(kPatience))
            ++finished;
    });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return finished == 2; }, kPatience));
}

TEST_F(DispatchQueueTest, BlockedWorkersDoNotStarveQueuedWork) {
    // More blocks than cores wait for a block queued behind them.
    auto& global = DispatchQueue::global();
    // hardware_concurrency() may return 0 when the count is unknown, hence the lower bound of 2.
    unsigned width = std::max(2u, std::thread::hardware_concurrency());
    base::Semaphore release;
    base::DispatchGroup group;
    for (unsigned i = 0; i < width + 4; ++i) {
        // Each block keeps its worker until a signal comes. With a width of 8, 12 blocks wait, and
        // a pool that stopped at 8 threads would never reach the releasing block.
        group.async(global, [&] { release.wait(); });
    }
    auto serial = base::make<DispatchQueue>("releaser");
    serial->async([&] {
        for (unsigned i = 0; i < width + 4; ++i)
            release.signal();
    });
    EXPECT_TRUE(group.wait(kPatience));
}

TEST_F(DispatchQueueTest, SyncAnswersTheResultAndPassesExceptionsBack) {
    auto queue = base::make<DispatchQueue>("sync");
    std::thread::id ranOn;
    // sync returns only after the block has finished, so ranOn can be captured by reference and
    // read right afterwards.
    int answer = queue->sync([&] {
        ranOn = std::this_thread::get_id();
        EXPECT_TRUE(queue->isCurrent());
        EXPECT_EQ(DispatchQueue::current(), queue.get());
        return 42;
    });
    EXPECT_EQ(answer, 42);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_FALSE(queue->isCurrent());
    // The exception is thrown on the queue's thread and has to surface here, in the caller.
    EXPECT_THROW(queue->sync([] { throw std::runtime_error("inside"); }), std::runtime_error);

    // The global queue runs sync work on the caller's thread.
    auto caller = DispatchQueue::global()->sync([] { return std::this_thread::get_id(); });
    EXPECT_EQ(caller, std::this_thread::get_id());
}

TEST_F(DispatchQueueTest, SyncOntoTheQueueItselfAssertsInsteadOfDeadlocking) {
    auto queue = base::make<DispatchQueue>("self");
    // The outer sync occupies the queue, and the global sync runs inline on that same thread, so
    // the innermost call would wait for itself. The assertion travels back through the global sync
    // to the catch.
    bool asserted = queue->sync([&] {
        try {
            // Also through a nested inline sync onto the global queue.
            DispatchQueue::global()->sync([&] { queue->sync([] {}); });
        } catch (const base::AssertionFailure&) {
            return true;
        }
        return false;
    });
    EXPECT_TRUE(asserted);
    // The test body runs on the main thread, which makes this a queue waiting for itself too.
    EXPECT_THROW(DispatchQueue::main()->sync([] {}), base::AssertionFailure);
}

TEST_F(DispatchQueueTest, SyncOntoMainFromAWorkerRunsOnTheMainThread) {
    std::atomic<bool> done{false};
    bool ranOnMain = false;
    std::thread worker([&] {
        int value = DispatchQueue::main()->sync([&] {
            ranOnMain = RunLoop::isMainThread();
            return 7;
        });
        EXPECT_EQ(value, 7);
        done = true;
    });
    // The worker is blocked in sync until this loop runs its block, so calling join() first would
    // leave both threads waiting for each other.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done.load(); }, kPatience));
    worker.join();
    EXPECT_TRUE(ranOnMain);
}

TEST_F(DispatchQueueTest, AsyncAfterWaitsForTheClock) {
    base::ScopedManualClock clock;
    double start = clock->uptime();
    std::vector<double> mainAt;
    // The longer delay is queued first, so the final order of 1 then 2 shows that blocks run by
    // due time and not by submission.
    DispatchQueue::main()->asyncAfter(2, [&] { mainAt.push_back(clock->uptime() - start); });
    DispatchQueue::main()->asyncAfter(1, [&] { mainAt.push_back(clock->uptime() - start); });
    auto serial = base::make<DispatchQueue>("later");
    std::atomic<bool> serialRan{false};
    serial->asyncAfter(1.5, [&] { serialRan = true; });

    // Passes only the first due time. The block records 1 and not 1.25, so it ran inside advance()
    // while the clock stood at its own due time.
    clock->advance(1.25);
    EXPECT_EQ(mainAt, std::vector<double>{1});
    // This sync runs behind anything already on the serial queue, so false means the delayed block
    // was not due yet, not that it was merely slow to start.
    EXPECT_FALSE(serial->sync([&] { return serialRan.load(); }));
    // 1.25 + 0.25 reaches the serial block's 1.5 exactly. It runs on a worker thread, so the test
    // has to wait for it.
    clock->advance(0.25);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return serialRan.load(); }, kPatience));
    clock->advance(0.5);
    EXPECT_EQ(mainAt, (std::vector<double>{1, 2}));
}

TEST_F(DispatchQueueTest, AsyncAfterOnTheSystemClockFiresOnItsOwn) {
    // Real time, but tiny: the delay thread and the loop's wait must both wake.
    std::atomic<int> ran{0};
    auto serial = base::make<DispatchQueue>("real");
    serial->asyncAfter(0.01, [&] { ++ran; });
    DispatchQueue::main()->asyncAfter(0.01, [&] { ++ran; });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return ran == 2; }, kPatience));
}

TEST_F(DispatchQueueTest, CurrentNamesTheQueueOrMainOrNothing) {
    EXPECT_EQ(DispatchQueue::current(), DispatchQueue::main().get());
    EXPECT_TRUE(DispatchQueue::main()->isCurrent());
    DispatchQueue* onGlobal = nullptr;
    // The block runs inline on the main thread, yet current() names the global queue for as long
    // as it runs.
    DispatchQueue::global()->sync([&] { onGlobal = DispatchQueue::current(); });
    EXPECT_EQ(onGlobal, DispatchQueue::global().get());
    // Starts as a non-null pointer, so the null expected below can only have been stored by the
    // plain thread.
    DispatchQueue* onThread = DispatchQueue::main().get();
    std::thread([&] { onThread = DispatchQueue::current(); }).join();
    EXPECT_EQ(onThread, nullptr);
}

TEST_F(DispatchQueueTest, SerialQueueStaysAliveUntilItsBlocksRan) {
    std::atomic<int> ran{0};
    base::Semaphore gate;
    {
        auto queue = base::make<DispatchQueue>("short-lived");
        // Holds the queue so that the ten blocks behind it are still pending when the last outside
        // reference goes at the end of this scope.
        queue->async([&] { gate.wait(); });
        for (int i = 0; i < 10; ++i)
            queue->async([&] { ++ran; });
    }
    gate.signal();
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return ran == 10; }, kPatience));
}

}  // namespace
