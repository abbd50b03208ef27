/*
 * Checks timers on the main run loop against a manual clock. Advancing the clock on the main
 * thread steps it to each due time in turn and runs the work due there, so seconds of timer
 * activity pass without real waiting. The tests cover firing order, repeats, run loop modes, moved
 * fire dates and timers made on other threads. Scheduled timers are collected in the fixture,
 * which ends them after each test.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "base/Assert.h"
#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/RunLoop.h"
#include "base/Timer.h"

namespace {

using base::RunLoop;
using base::RunLoopMode;
using base::Timer;

class TimerTest : public ::testing::Test {
  protected:
    // Timers are invalidated before the loop is drained, because their blocks refer to locals of a
    // test that has already returned. The mode is reset as the main loop is shared between tests.
    void TearDown() override {
        for (auto& timer : timers_)
            timer->invalidate();
        RunLoop::main().setCurrentMode(RunLoopMode::Default);
        RunLoop::main().runUntilIdle();
    }

    // Seconds since the test started, as the manual clock reads now.
    double elapsed() const { return base::Clock::current().uptime() - start_; }

    // Schedules a timer and keeps it in timers_ for TearDown(), so tests may ignore the returned
    // pointer.
    std::shared_ptr<Timer> schedule(double interval,
                                    bool repeats,
                                    Timer::Block block,
                                    RunLoopMode mode = RunLoopMode::Default) {
        auto timer =
            Timer::scheduledTimerWithTimeInterval(interval, repeats, std::move(block), mode);
        timers_.push_back(timer);
        return timer;
    }

    // Must be declared before start_, which reads the uptime of this clock when it is initialized.
    // The wall clock starts at 1000, so a date in these tests is 1000 plus the elapsed seconds.
    base::ScopedManualClock clock_{base::Date(1000)};
    double start_ = base::Clock::current().uptime();
    std::vector<std::shared_ptr<Timer>> timers_;
};

TEST_F(TimerTest, RepeatingTimerFiresAtEachPeriodWithTheClockAtItsDueTime) {
    std::vector<double> firedAt;
    std::vector<base::Date> wallAt;
    auto timer = schedule(1.0, true, [&](Timer&) {
        firedAt.push_back(elapsed());
        wallAt.push_back(base::Date::now());
    });
    // The clock stops at 1, 2 and 3 to fire the timer and then goes on to 3.5. The next firing is
    // at 4, hence the date 1004.
    clock_->advance(3.5);
    EXPECT_EQ(firedAt, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(wallAt,
              (std::vector<base::Date>{base::Date(1001), base::Date(1002), base::Date(1003)}));
    EXPECT_DOUBLE_EQ(elapsed(), 3.5);
    EXPECT_EQ(timer->fireDate(), base::Date(1004));
    clock_->advance(0.5);
    EXPECT_EQ(firedAt.size(), 4u);
}

TEST_F(TimerTest, OneShotFiresOnceAndInvalidatesItself) {
    int fired = 0;
    auto timer = schedule(2.0, false, [&](Timer&) { ++fired; });
    clock_->advance(1.999);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(timer->isValid());
    clock_->advance(0.001);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer->isValid());
    clock_->advance(10);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, InvalidateStopsItBeforeAndFromInsideItsBlock) {
    int early = 0;
    auto never = schedule(1.0, true, [&](Timer&) { ++early; });
    never->invalidate();
    int fired = 0;
    // The block gets its own timer as an argument, so it can end the repeats itself: the second
    // firing is the last despite ten periods.
    schedule(1.0, true, [&](Timer& self) {
        if (++fired == 2)
            self.invalidate();
    });
    clock_->advance(10);
    EXPECT_EQ(early, 0);
    EXPECT_EQ(fired, 2);
}

TEST_F(TimerTest, TimersAndDelayedMainBlocksRunInDueOrder) {
    std::vector<std::string> order;
    schedule(1.5, false, [&](Timer&) { order.push_back("timer 1.5"); });
    base::DispatchQueue::main()->asyncAfter(1.0, [&] { order.push_back("after 1.0"); });
    schedule(1.0, false, [&](Timer&) { order.push_back("timer 1.0"); });
    schedule(0.5, true, [&](Timer& t) {
        // Shortens "0.500000" to "0.5".
        order.push_back("repeat " + std::to_string(elapsed()).substr(0, 3));
        if (elapsed() >= 1.5)
            t.invalidate();
    });
    clock_->advance(2);
    // Same due time: the one scheduled first goes first.
    EXPECT_EQ(order, (std::vector<std::string>{"repeat 0.5", "after 1.0", "timer 1.0", "repeat 1.0",
                                               "timer 1.5", "repeat 1.5"}));
}

TEST_F(TimerTest, WorkScheduledWhileAdvancingRunsAtItsOwnTimeInTheSameAdvance) {
    std::vector<std::pair<std::string, double>> log;
    schedule(1.0, false, [&](Timer&) {
        log.emplace_back("first", elapsed());
        // The posted block runs before the clock moves on, so it logs 1.0 as well. The timer
        // chained below is due at 1.0 + 0.25, after the one at 1.1.
        base::DispatchQueue::main()->async([&] { log.emplace_back("posted", elapsed()); });
        schedule(0.25, false, [&](Timer&) { log.emplace_back("chained", elapsed()); });
    });
    schedule(1.1, false, [&](Timer&) { log.emplace_back("second", elapsed()); });
    clock_->advance(2);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], (std::pair<std::string, double>{"first", 1.0}));
    EXPECT_EQ(log[1], (std::pair<std::string, double>{"posted", 1.0}));
    EXPECT_EQ(log[2].first, "second");
    // 1.1 has no exact binary form, so the sum with the uptime may be slightly off; the other
    // times are exact.
    EXPECT_NEAR(log[2].second, 1.1, 1e-9);
    EXPECT_EQ(log[3], (std::pair<std::string, double>{"chained", 1.25}));
}

TEST_F(TimerTest, DefaultTimersWaitWhileTrackingAndCommonTimersKeepFiring) {
    int defaultFired = 0, commonFired = 0, trackingFired = 0;
    schedule(1.0, true, [&](Timer&) { ++defaultFired; });
    // A common timer fires in both the default and the tracking mode, so it reaches 4 in the end
    // while the other two miss some seconds.
    schedule(
        1.0, true, [&](Timer&) { ++commonFired; }, RunLoopMode::Common);
    schedule(
        1.0, true, [&](Timer&) { ++trackingFired; }, RunLoopMode::Tracking);

    RunLoop::main().setCurrentMode(RunLoopMode::Tracking);
    clock_->advance(3);
    EXPECT_EQ(defaultFired, 0);
    EXPECT_EQ(commonFired, 3);
    EXPECT_EQ(trackingFired, 3);

    // Back in the default mode the overdue timer fires once; missed periods are skipped.
    RunLoop::main().setCurrentMode(RunLoopMode::Default);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(defaultFired, 1);
    clock_->advance(1);
    EXPECT_EQ(defaultFired, 2);
    EXPECT_EQ(commonFired, 4);
    EXPECT_EQ(trackingFired, 3);
    // Common is accepted for adding timers, but the loop cannot be put into it as its current
    // mode.
    EXPECT_THROW(RunLoop::main().setCurrentMode(RunLoopMode::Common), base::AssertionFailure);
}

TEST_F(TimerTest, TimerAddedInASecondModeFiresInBoth) {
    int fired = 0;
    auto timer = schedule(1.0, true, [&](Timer&) { ++fired; });
    // Both modes share one timer and one schedule: it fires at 1 while tracking and at 2 in the
    // default mode.
    RunLoop::main().addTimer(timer, RunLoopMode::Tracking);
    RunLoop::main().setCurrentMode(RunLoopMode::Tracking);
    clock_->advance(1);
    RunLoop::main().setCurrentMode(RunLoopMode::Default);
    clock_->advance(1);
    EXPECT_EQ(fired, 2);
}

TEST_F(TimerTest, FireDateCanBeReadAndMoved) {
    std::vector<double> firedAt;
    auto timer = schedule(10, true, [&](Timer&) { firedAt.push_back(elapsed()); });
    EXPECT_EQ(timer->fireDate(), base::Date(1010));
    // A date two seconds after the start replaces the first due time of 10. With the period of 10
    // the firings are at 2 and 12, and the next is at 22.
    timer->setFireDate(base::Date(1002));
    EXPECT_EQ(RunLoop::main().timeUntilNextTimer(), 2.0);
    clock_->advance(13);
    // The period continues from the moved date.
    EXPECT_EQ(firedAt, (std::vector<double>{2, 12}));

    // A wall-clock jump does not move timers, which run on the monotonic clock.
    clock_->setNow(base::Date(5000));
    // At 13 elapsed seconds the firing at 22 is 9 seconds away. The date is recomputed from the
    // new wall time, although the wait is unchanged.
    EXPECT_EQ(timer->fireDate(), base::Date(5000 + 9));
}

TEST_F(TimerTest, FireRunsTheBlockNowAndEndsAOneShotTimer) {
    int repeating = 0, once = 0;
    auto repeater = schedule(5, true, [&](Timer&) { ++repeating; });
    auto oneShot = schedule(5, false, [&](Timer&) { ++once; });
    // Firing by hand leaves the schedule of a repeating timer alone, so it still fires at 5 and
    // reaches 2.
    repeater->fire();
    oneShot->fire();
    EXPECT_EQ(repeating, 1);
    EXPECT_EQ(once, 1);
    EXPECT_TRUE(repeater->isValid());
    EXPECT_FALSE(oneShot->isValid());
    clock_->advance(5);
    EXPECT_EQ(repeating, 2);
    EXPECT_EQ(once, 1);
}

TEST_F(TimerTest, TimerScheduledFromAWorkerFiresOnTheMainThread) {
    std::shared_ptr<Timer> timer;
    std::thread worker(
        [&] { timer = Timer::scheduledTimerWithTimeInterval(1, false, [](Timer&) {}); });
    worker.join();
    // The worker did not go through schedule(), so the timer is registered here, after the join,
    // when no other thread touches it.
    timers_.push_back(timer);
    bool onMain = false;
    // Due at the same time as the worker's timer, whose own block is empty, this one records which
    // thread the advance fires timers on.
    auto probe = schedule(1, false, [&](Timer&) { onMain = RunLoop::isMainThread(); });
    clock_->advance(1);
    EXPECT_TRUE(onMain);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(TimerTest, UnscheduledTimerDoesNothingUntilAdded) {
    int fired = 0;
    // The due time counts from creation, not from being added: one second is already past when the
    // loop receives the timer at 2.
    auto timer = Timer::timerWithTimeInterval(1, false, [&](Timer&) { ++fired; });
    timers_.push_back(timer);
    clock_->advance(2);
    EXPECT_EQ(fired, 0);
    // Overdue when added: it fires on the next pass of the loop.
    RunLoop::main().addTimer(timer);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(fired, 1);
}

}  // namespace
