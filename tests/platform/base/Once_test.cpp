/*
 * Checks that a once object runs its work a single time across eight threads, and that work which
 * throws does not use it up.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/Once.h"

namespace {

TEST(Once, RunsOnceAcrossThreadsAndOthersSeeItsResult) {
    base::Once once;
    std::atomic<int> runs{0};
    int value = 0;
    std::vector<std::thread> threads;
    std::atomic<int> sawValue{0};
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            base::callOnce(once, [&] {
                ++runs;
                value = 42;
            });
            // value is a plain int, so this read relies on callOnce returning after the work is
            // complete and its write visible.
            if (value == 42)
                ++sawValue;
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(sawValue, 8);
    EXPECT_TRUE(once.hasRun());
}

TEST(Once, ThrowingWorkLeavesItUnspent) {
    base::Once once;
    EXPECT_THROW(once([] { throw std::runtime_error("first"); }), std::runtime_error);
    EXPECT_FALSE(once.hasRun());
    int runs = 0;
    once([&] { ++runs; });
    once([&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

}  // namespace
