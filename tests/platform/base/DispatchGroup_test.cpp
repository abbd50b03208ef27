/*
 * Exercises a group as a counter of outstanding work: enter() and async() raise it, leave() and
 * finished blocks lower it, and notify() and wait() respond when it reaches zero. Notifications
 * here go to the main queue, so a test sees them only after it has run the main loop.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "base/Assert.h"
#include "base/Clock.h"
#include "base/DispatchGroup.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/RunLoop.h"

namespace {

using base::DispatchGroup;
using base::DispatchQueue;
using base::RunLoop;

constexpr double kPatience = 20;

TEST(DispatchGroup, NotifyRunsOnItsQueueOnlyAfterTheLastLeave) {
    DispatchGroup group;
    group.enter();
    group.enter();
    bool notified = false, onMain = false;
    group.notify(DispatchQueue::main(), [&] {
        notified = true;
        onMain = RunLoop::isMainThread();
    });
    // Joining first makes sure this leave has happened, so a missing notification is due to the
    // second enter and not to timing.
    std::thread([&] { group.leave(); }).join();
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(notified);
    EXPECT_EQ(group.count(), 1);
    std::thread([&] { group.leave(); }).join();
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return notified; }, kPatience));
    EXPECT_TRUE(onMain);

    // An empty group notifies at once (still asynchronously), and can be reused.
    int again = 0;
    group.notify(DispatchQueue::main(), [&] { ++again; });
    EXPECT_EQ(again, 0);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(again, 1);
}

TEST(DispatchGroup, AsyncJoinsBlocksOnSeveralQueues) {
    DispatchGroup group;
    std::atomic<int> ran{0};
    auto serial = base::make<DispatchQueue>("group");
    for (int i = 0; i < 50; ++i) {
        // Odd values of i go to the serial queue and even ones to the global queue, 25 each; the
        // main block below makes 51.
        group.async(i % 2 ? serial : DispatchQueue::global(), [&] { ++ran; });
    }
    group.async(DispatchQueue::main(), [&] { ++ran; });
    bool done = false;
    group.notify(DispatchQueue::main(), [&] { done = true; });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done; }, kPatience));
    EXPECT_EQ(ran, 51);
    EXPECT_TRUE(group.wait(0));
}

TEST(DispatchGroup, WaitTimesOutOnTheClock) {
    base::ScopedManualClock clock;
    DispatchGroup group;
    group.enter();
    EXPECT_FALSE(group.wait(0));

    // A worker waits 5 s of the manual clock; it gives up only as the clock moves.
    std::atomic<int> result{-1};
    std::thread worker([&] { result = group.wait(5) ? 1 : 0; });
    EXPECT_TRUE(RunLoop::main().runUntil(
        [&] {
            // Until the worker stores its answer, the clock moves one second per pass, so the wait
            // runs out even if it began after some of the steps.
            if (result != -1)
                return true;
            clock->advance(1);
            return false;
        },
        kPatience));
    worker.join();
    EXPECT_EQ(result, 0);

    // Nothing moves the clock now, so the 1000 seconds cannot run out; leave() may come before or
    // after the wait begins.
    std::thread waiter([&] { result = group.wait(1000) ? 1 : 0; });
    group.leave();
    waiter.join();
    EXPECT_EQ(result, 1);
}

TEST(DispatchGroup, LeaveWithoutEnterAsserts) {
    DispatchGroup group;
    EXPECT_THROW(group.leave(), base::AssertionFailure);
}

}  // namespace
