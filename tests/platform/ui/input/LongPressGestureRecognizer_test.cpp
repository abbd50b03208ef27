/*
 * Drives a LongPressGestureRecognizer with simulated fingers and a manual clock, so a press of
 * half a second takes no real time. The fixture puts the recogniser on a view that records its
 * touches; a Hand sends the touches through the window, and advancing the clock fires the press
 * timer. The tests then compare two logs: the recogniser's states and what the view itself
 * received.
 */
#include "ui/gestures/LongPressGestureRecognizer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/Make.h"
#include "input/InputTestSupport.h"
#include "support/UiTestSupport.h"
#include "ui/views/Window.h"

using namespace ui;
using input_test::Hand;
using input_test::logStates;
using Log = std::vector<std::string>;
using State = GestureRecognizer::State;

namespace {

// Members are initialised in the order declared: the manual clock comes first so that it is in
// place before the window and recogniser exist, and press must come before the log that attaches
// to it.
class LongPressTest : public ::testing::Test {
  protected:
    LongPressTest() {
        window->addSubview(view);
        view->addGestureRecognizer(press);
    }

    base::ScopedManualClock clock;
    std::shared_ptr<Window> window = ui_test::makeWindow();
    std::shared_ptr<ui_test::RecordingView> view =
        base::make<ui_test::RecordingView>(gfx::Rect{0, 0, 300, 300});
    std::shared_ptr<LongPressGestureRecognizer> press = base::make<LongPressGestureRecognizer>();
    std::shared_ptr<Log> log = logStates(*press);
};

}  // namespace

TEST_F(LongPressTest, BeginsOnlyAfterTheMinimumDurationWithoutAnyMovement) {
    EXPECT_EQ(press->minimumPressDuration(), 0.5);
    EXPECT_EQ(press->allowableMovement(), 10);
    Hand h(*window, clock.clock(), {{100, 100}});
    // 0.49 s is just short of the 0.5 s minimum; the 0.02 s added below takes the hold to 0.51 s
    // with no further touch event, so the timer alone must start the press.
    clock->advance(0.49);
    EXPECT_TRUE(log->empty());
    EXPECT_EQ(press->state(), State::Possible);
    clock->advance(0.02);
    EXPECT_EQ(*log, (Log{"began"}));
    // When the press begins, the view loses the touch it had already been given.
    EXPECT_EQ(view->log, (Log{"began:1", "cancelled:1"}));

    // Once begun the finger moves freely.
    h.moveTo({{180, 140}});
    EXPECT_EQ(press->locationInView(view.get()), (gfx::Point{180, 140}));
    h.lift();
    EXPECT_EQ(*log, (Log{"began", "changed", "ended"}));
    EXPECT_EQ(press->locationInView(view.get()), (gfx::Point{180, 140}));
}

TEST_F(LongPressTest, ReleasedEarlyOrMovedTooFarNeverBegins) {
    {
        Hand h(*window, clock.clock(), {{100, 100}});
        h.lift(0.45);
    }
    {
        Hand h(*window, clock.clock(), {{100, 100}});
        // Eleven points of movement, one past the allowance, made after 0.1 s while the press is
        // still waiting. The second that follows would otherwise be long enough to begin.
        h.moveTo({{100, 100 + press->allowableMovement() + 1}}, 0.1);
        clock->advance(1);
        h.lift();
    }
    clock->advance(1);
    EXPECT_TRUE(log->empty());
    // The early lift reached the view (the recogniser let it through once it failed).
    EXPECT_EQ(view->log[0], "began:1");
    EXPECT_EQ(view->log[1], "ended:1");

    // Movement within the allowance still presses.
    Hand h(*window, clock.clock(), {{100, 100}});
    // The finger moves by (6, 4), about 7.2 points, which is under the allowance of 10.
    h.moveTo({{106, 104}}, 0.1);
    clock->advance(0.5);
    EXPECT_EQ(*log, (Log{"began"}));
}

TEST_F(LongPressTest, DurationAndFingersAreConfigurable) {
    press->setMinimumPressDuration(1.2);
    press->setNumberOfTouchesRequired(2);
    view->setMultipleTouchEnabled(true);

    Hand one(*window, clock.clock(), {{100, 100}});
    clock->advance(2);
    EXPECT_TRUE(log->empty());
    one.lift();

    // The duration runs from when the second finger lands.
    Hand two(*window, clock.clock(), {{100, 100}});
    clock->advance(0.5);
    two.add({150, 100});
    // The second finger has now been down for 1.1 s, short of 1.2, while the first has been down
    // for 1.61 s. Counting from the first finger would already have begun the press.
    clock->advance(1.1);
    EXPECT_TRUE(log->empty());
    clock->advance(0.2);
    EXPECT_EQ(*log, (Log{"began"}));
    // One finger up is the end of a two-finger press.
    two.liftOne(0);
    EXPECT_EQ(*log, (Log{"began", "ended"}));
}
