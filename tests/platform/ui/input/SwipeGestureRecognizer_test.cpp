/*
 * Plays simulated finger strokes into a window on a manually advanced clock and compares the
 * states the swipe recogniser logs. A recognised swipe shows as one "ended", and a stroke that
 * fails leaves the log untouched. The first test runs a table of strokes, and the others pace
 * their touches by hand to check timing, a dependent pan and the finger count.
 */
#include "ui/gestures/SwipeGestureRecognizer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/Make.h"
#include "input/InputTestSupport.h"
#include "support/UiTestSupport.h"
#include "ui/gestures/PanGestureRecognizer.h"
#include "ui/views/Window.h"

using namespace ui;
using input_test::Hand;
using input_test::logStates;
using Log = std::vector<std::string>;

namespace {

constexpr auto Right = SwipeGestureRecognizerDirectionRight;
constexpr auto Left = SwipeGestureRecognizerDirectionLeft;
constexpr auto Up = SwipeGestureRecognizerDirectionUp;
constexpr auto Down = SwipeGestureRecognizerDirectionDown;

// A stroke from `start` by `by` over `seconds` in 5 moves, then a lift.
void stroke(Window& window,
            base::ManualClock& clock,
            gfx::Point start,
            gfx::Point by,
            double seconds) {
    Hand h(window, clock, {start});
    // Starts at 1 because the finger is already down at `start`. For {120, 0} over 0.15 s each
    // move covers 24 points in 0.03 s, and the fifth lands exactly on `start + by`.
    for (int i = 1; i <= 5; ++i)
        h.moveTo({start + by * (i / 5.0)}, seconds / 5);
    h.lift(0.01);
}

}  // namespace

TEST(SwipeTest, RecognisesFastLongStraightStrokesInItsDirections) {
    struct Case {
        const char* name;
        SwipeGestureRecognizerDirection direction;
        gfx::Point by;
        double seconds;
        bool recognised;
    };
    // Each refused row breaks one condition: direction, time, length or straightness. Y grows
    // downwards, so {0, -150} is an upward stroke.
    const Case cases[] = {
        {"right, to the right", Right, {120, 10}, 0.15, true},
        {"right, to the left", Right, {-120, 0}, 0.15, false},
        {"left or right, to the left", Left | Right, {-120, 0}, 0.15, true},
        {"up, upwards", Up, {5, -150}, 0.2, true},
        {"down, upwards", Down, {0, -150}, 0.2, false},
        {"down, downwards", Down, {0, 150}, 0.2, true},
        {"right, too slow", Right, {120, 0}, 1.0, false},
        {"right, too short", Right, {30, 0}, 0.1, false},
        {"right, too crooked", Right, {100, 80}, 0.15, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        base::ScopedManualClock clock;
        auto window = ui_test::makeWindow();
        auto swipe = base::make<SwipeGestureRecognizer>();
        swipe->setDirection(c.direction);
        auto log = logStates(*swipe);
        window->addGestureRecognizer(swipe);
        stroke(*window, clock.clock(), {200, 400}, c.by, c.seconds);
        // Lets a late recognition show up before the log is compared.
        clock->advance(1);
        EXPECT_EQ(*log, c.recognised ? Log{"ended"} : Log{});
    }
}

TEST(SwipeTest, RecognisesDuringTheStrokeAndFailsAHeldFinger) {
    base::ScopedManualClock clock;
    auto window = ui_test::makeWindow();
    auto swipe = base::make<SwipeGestureRecognizer>();
    auto log = logStates(*swipe);
    window->addGestureRecognizer(swipe);

    Hand h(*window, clock.clock(), {{100, 400}});
    h.moveTo({{130, 400}}, 0.05);
    EXPECT_TRUE(log->empty());
    // After 30 points in 0.05 s nothing has fired; at 60 points in 0.1 s the swipe ends while the
    // finger is still down.
    h.moveTo({{160, 402}}, 0.05);
    EXPECT_EQ(*log, (Log{"ended"}));
    h.lift();

    // A finger that stays down fails on the clock, so a pan that waits for
    // the swipe to fail goes ahead without the finger moving.
    auto pan = base::make<PanGestureRecognizer>();
    auto panLog = logStates(*pan);
    pan->requireGestureRecognizerToFail(swipe);
    window->addGestureRecognizer(pan);
    Hand held(*window, clock.clock(), {{100, 400}});
    held.moveTo({{115, 400}}, 0.05);
    EXPECT_TRUE(panLog->empty());
    // No touch event is sent here. Together with the 0.05 s already spent on the move, this passes
    // the limit, so the swipe's failure alone releases the pan.
    clock->advance(SwipeGestureRecognizer::MaximumDuration);
    EXPECT_EQ(*panLog, (Log{"began"}));
    held.lift();
    // The entry is the one from the first stroke, as the failure of the held finger is not logged.
    EXPECT_EQ(*log, (Log{"ended"}));
}

TEST(SwipeTest, TwoFingerSwipeNeedsTwoFingers) {
    base::ScopedManualClock clock;
    auto window = ui_test::makeWindow();
    auto swipe = base::make<SwipeGestureRecognizer>();
    swipe->setNumberOfTouchesRequired(2);
    swipe->setDirection(Left);
    auto log = logStates(*swipe);
    window->setMultipleTouchEnabled(true);
    window->addGestureRecognizer(swipe);

    // The path and pace would do for a left swipe, so the missing second finger is what prevents
    // it.
    stroke(*window, clock.clock(), {300, 400}, {-120, 0}, 0.15);
    EXPECT_TRUE(log->empty());
    Hand h(*window, clock.clock(), {{300, 400}, {300, 460}});
    for (int i = 1; i <= 4; ++i)
        h.moveTo({{300.0 - 30 * i, 400}, {300.0 - 30 * i, 460}}, 0.03);
    EXPECT_EQ(*log, (Log{"ended"}));
}
