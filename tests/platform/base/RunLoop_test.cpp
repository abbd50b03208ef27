/*
 * Drives the shared main run loop by hand from the test thread, with work arriving from blocks,
 * worker threads and timers. Posted blocks wait in the main dispatch queue until a test calls a
 * run method such as runUntilIdle(), runUntil(), runOnce() or run(). The fixture installs a manual
 * clock, so a timer comes due only when a test moves that clock. The loop outlives each test, so
 * TearDown() drains what is left in it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/Assert.h"
#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/RunLoop.h"
#include "base/Timer.h"

namespace {

using base::RunLoop;

class RunLoopTest : public ::testing::Test {
  protected:
    void TearDown() override { RunLoop::main().runUntilIdle(); }
    base::ScopedManualClock clock_;
    RunLoop& loop_ = RunLoop::main();
};

TEST_F(RunLoopTest, BlockPostedFromAWorkerRunsOnTheMainThread) {
    std::atomic<bool> ran{false};
    std::atomic<bool> onMain{false};
    std::thread worker([&] {
        EXPECT_FALSE(RunLoop::isMainThread());
        // onMain is stored before ran, so once the waiting thread sees ran it can rely on onMain
        // as well.
        base::DispatchQueue::main()->async([&] {
            onMain = RunLoop::isMainThread() && base::DispatchQueue::main()->isCurrent();
            ran = true;
        });
    });
    EXPECT_TRUE(loop_.runUntil([&] { return ran.load(); }, 10));
    worker.join();
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(RunLoop::isMainThread());
}

TEST_F(RunLoopTest, RunUntilIdleRunsChainedBlocksInOrderButNotFutureTimers) {
    std::vector<int> order;
    auto& main = base::DispatchQueue::main();
    main->async([&] {
        // Block 1 posts block 3 while block 2 is already queued, so 3 goes behind it and the order
        // is 1, 2, 3.
        order.push_back(1);
        main->async([&] { order.push_back(3); });
    });
    main->async([&] { order.push_back(2); });
    bool timerFired = false;
    auto timer = base::Timer::scheduledTimerWithTimeInterval(
        1, false, [&](base::Timer&) { timerFired = true; });
    loop_.runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(timerFired);
    EXPECT_EQ(loop_.pendingBlockCount(), 0u);
    // The block refers to the local timerFired, so the timer must be ended before that local goes
    // away.
    timer->invalidate();
}

TEST_F(RunLoopTest, RunUntilAnswersFalseWhenTheTimeoutPassesFirst) {
    EXPECT_FALSE(loop_.runUntil([] { return false; }, 0));
    // A condition that already holds wins even with a zero timeout, so it is checked before the
    // loop gives up.
    EXPECT_TRUE(loop_.runUntil([] { return true; }, 0));
}

TEST_F(RunLoopTest, WaitForWorkSeesPostedBlocksDueTimersAndWakeUps) {
    EXPECT_FALSE(loop_.waitForWork(0));

    std::thread worker([] { base::DispatchQueue::main()->async([] {}); });
    // Waiting only reports the posted block; it stays queued until runOnce() takes it, and the
    // second runOnce() finds nothing.
    EXPECT_TRUE(loop_.waitForWork(10));
    worker.join();
    EXPECT_TRUE(loop_.runOnce());
    EXPECT_FALSE(loop_.runOnce());

    bool fired = false;
    auto timer = base::Timer::scheduledTimerWithTimeInterval(0.5, false,
                                                             [&](base::Timer&) { fired = true; });
    EXPECT_EQ(loop_.timeUntilNextTimer(), 0.5);
    EXPECT_FALSE(loop_.waitForWork(0));
    // Moving the clock without its advance handler leaves the timer due for the loop.
    clock_->moveTo(clock_->uptime() + 0.5);
    EXPECT_TRUE(loop_.waitForWork(0));
    EXPECT_TRUE(loop_.runOnce());
    EXPECT_TRUE(fired);
    EXPECT_EQ(loop_.timeUntilNextTimer(), std::nullopt);

    // The wake-up may come before the wait has begun, so this passes reliably only if an early
    // wakeUp() is remembered.
    std::thread waker([&] { loop_.wakeUp(); });
    EXPECT_TRUE(loop_.waitForWork(10));
    waker.join();
}

TEST_F(RunLoopTest, RunEndsWhenStoppedFromABlockOrFromAnotherThread) {
    int ran = 0;
    base::DispatchQueue::main()->async([&] {
        ++ran;
        loop_.stop();
    });
    loop_.run();
    EXPECT_EQ(ran, 1);

    std::thread stopper;
    base::DispatchQueue::main()->async([&] {
        ++ran;
        // The thread is started from inside a running block, which guarantees that run() is in
        // progress when stop() is called. Started earlier, its stop() could be lost and run()
        // would not return.
        stopper = std::thread([&] { loop_.stop(); });
    });
    loop_.run();
    stopper.join();
    EXPECT_EQ(ran, 2);

    // stop() with no run() in progress is not kept for the next run().
    loop_.stop();
    base::DispatchQueue::main()->async([&] {
        ++ran;
        base::DispatchQueue::main()->async([&] { loop_.stop(); });
    });
    loop_.run();
    EXPECT_EQ(ran, 3);
}

TEST_F(RunLoopTest, NestedRunUntilInsideABlockWorks) {
    bool inner = false, outer = false;
    base::DispatchQueue::main()->async([&] {
        base::DispatchQueue::main()->async([&] { inner = true; });
        // The outer block is still on the stack here, so the nested call itself has to take the
        // inner block from the queue.
        EXPECT_TRUE(loop_.runUntil([&] { return inner; }, 10));
        outer = true;
    });
    EXPECT_TRUE(loop_.runUntil([&] { return outer; }, 10));
}

TEST_F(RunLoopTest, AThrowingBlockKeepsTheBlocksAfterIt) {
    std::vector<int> order;
    auto& main = base::DispatchQueue::main();
    main->async([&] { order.push_back(1); });
    main->async([] { throw std::runtime_error("boom"); });
    main->async([&] { order.push_back(2); });
    // The exception leaves through runUntilIdle() after block 1. The throwing block is gone from
    // the queue but the last one remains, so the second call runs it without throwing again.
    EXPECT_THROW(loop_.runUntilIdle(), std::runtime_error);
    loop_.runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(RunLoopTest, AdvancingFromAWorkerLeavesTimersToTheMainThread) {
    std::atomic<bool> firedOnMain{false};
    auto timer = base::Timer::scheduledTimerWithTimeInterval(
        1, false, [&](base::Timer&) { firedOnMain = RunLoop::isMainThread(); });
    // The worker moves the clock past the due time of 1 without firing the timer. The overdue
    // timer fires when the main thread runs the loop.
    std::thread worker([&] { clock_->advance(2); });
    worker.join();
    EXPECT_TRUE(loop_.runUntil([&] { return !timer->isValid(); }, 10));
    EXPECT_TRUE(firedOnMain);
}

TEST_F(RunLoopTest, MainThreadOnlyCallsAssertElsewhere) {
    std::atomic<int> asserted{0};
    std::thread worker([&] {
        // Each call has its own try block, so the second is still made after the first throws. An
        // exception leaving the thread function would end the process.
        try {
            loop_.runUntilIdle();
        } catch (const base::AssertionFailure&) {
            ++asserted;
        }
        try {
            loop_.setCurrentMode(base::RunLoopMode::Tracking);
        } catch (const base::AssertionFailure&) {
            ++asserted;
        }
    });
    worker.join();
    EXPECT_EQ(asserted, 2);
}

}  // namespace
