/*
 * Checks a counting semaphore on one thread, against a deadline on the manual clock, and between
 * two threads. A signal adds one to the count and a successful wait takes one, while a timed-out
 * wait leaves it alone.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "base/Semaphore.h"

namespace {

using base::Semaphore;

TEST(Semaphore, SignalsCountAndWaitsTakeThem) {
    Semaphore semaphore(1);
    EXPECT_TRUE(semaphore.wait(0));
    EXPECT_FALSE(semaphore.wait(0));
    semaphore.signal();
    semaphore.signal();
    EXPECT_EQ(semaphore.value(), 2);
    semaphore.wait();
    EXPECT_TRUE(semaphore.wait(0));
    EXPECT_EQ(semaphore.value(), 0);
}

TEST(Semaphore, WaitTimesOutWhenTheManualClockPassesTheDeadline) {
    base::ScopedManualClock clock;
    Semaphore semaphore;
    std::atomic<int> result{-1};
    std::thread worker([&] { result = semaphore.wait(3) ? 1 : 0; });
    EXPECT_TRUE(base::RunLoop::main().runUntil(
        [&] {
            if (result != -1)
                return true;
            // The clock moves in small steps because the worker may not have started waiting yet.
            // One big jump could pass before its deadline is set.
            clock->advance(0.5);
            return false;
        },
        20));
    worker.join();
    EXPECT_EQ(result, 0);
    // Nothing was taken by the timed-out wait.
    semaphore.signal();
    EXPECT_EQ(semaphore.value(), 1);
}

TEST(Semaphore, HandsOffBetweenThreads) {
    Semaphore ping, pong;
    constexpr int kRounds = 1000;
    std::thread partner([&] {
        for (int i = 0; i < kRounds; ++i) {
            ping.wait();
            pong.signal();
        }
    });
    for (int i = 0; i < kRounds; ++i) {
        // Each round takes back what it gave, so both counts are zero before the next one.
        ping.signal();
        ASSERT_TRUE(pong.wait(20));
    }
    partner.join();
}

}  // namespace
