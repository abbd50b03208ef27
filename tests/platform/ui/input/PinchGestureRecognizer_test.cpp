/*
 * Checks the scale and velocity a pinch reports as two fingers move apart and together. The
 * fixture puts the recogniser on the window and stores scale and velocity at each action, so the
 * tests can look at the first and last values reported. Finger distances and time steps are chosen
 * to give round results.
 */
#include "ui/gestures/PinchGestureRecognizer.h"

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

// The log attaches while the members are initialised; the target added in the constructor fills
// scales and velocities once per action.
class PinchTest : public ::testing::Test {
  protected:
    PinchTest() {
        window->setMultipleTouchEnabled(true);
        window->addGestureRecognizer(pinch);
        pinch->addTarget([this](GestureRecognizer&) {
            scales.push_back(pinch->scale());
            velocities.push_back(pinch->velocity());
        });
    }

    base::ScopedManualClock clock;
    std::shared_ptr<Window> window = ui_test::makeWindow();
    std::shared_ptr<PinchGestureRecognizer> pinch = base::make<PinchGestureRecognizer>();
    std::shared_ptr<Log> log = logStates(*pinch);
    std::vector<double> scales;
    std::vector<double> velocities;
};

}  // namespace

TEST_F(PinchTest, ScaleIsTheDistanceOverTheInitialDistance) {
    // 100 points apart, spreading to 200 in steps of 20 points every 50 ms.
    Hand h(*window, clock.clock(), {{150, 400}, {250, 400}});
    // The distance goes from 100 to 106 points, too small a change to begin.
    h.moveTo({{147, 400}, {253, 400}}, 0.05);
    EXPECT_TRUE(log->empty());  // within the hysteresis
    for (int i = 1; i <= 5; ++i)
        h.moveTo({{150.0 - 10 * i, 400}, {250.0 + 10 * i, 400}}, 0.05);
    EXPECT_EQ(*log, (Log{"began", "changed", "changed", "changed", "changed"}));
    // The first step past the hysteresis puts the fingers 120 points apart, and 120 / 100 = 1.2.
    EXPECT_NEAR(scales.front(), 1.2, 1e-9);
    EXPECT_NEAR(scales.back(), 2.0, 1e-9);
    // 0.2 of scale each 50 ms.
    EXPECT_NEAR(velocities.back(), 4.0, 1e-9);

    // Pinching in again after resetting the scale reads against the new base.
    pinch->setScale(1);
    h.moveTo({{120, 400}, {220, 400}}, 0.05);
    // Resetting made the current 200 points the new base, so 100 points apart reads as 0.5.
    EXPECT_NEAR(scales.back(), 0.5, 1e-9);
    EXPECT_LT(velocities.back(), 0);

    h.liftOne(1);
    EXPECT_EQ(log->back(), "ended");
    // With one finger left there is no distance to measure, so the last scale is kept.
    EXPECT_NEAR(scales.back(), 0.5, 1e-9);
}

TEST_F(PinchTest, OneFingerIsNoPinchAndAThirdIsIgnored) {
    Hand one(*window, clock.clock(), {{150, 400}});
    one.moveTo({{250, 400}});
    one.lift();
    EXPECT_TRUE(log->empty());
    EXPECT_EQ(pinch->state(), State::Possible);

    Hand h(*window, clock.clock(), {{150, 400}, {250, 400}});
    h.add({200, 600});
    h.moveTo({{100, 400}, {300, 400}, {200, 700}});
    EXPECT_EQ(*log, (Log{"began"}));
    // Only the first two fingers count: they are now 200 points apart, from 100, while the third
    // finger's own move changes nothing.
    EXPECT_NEAR(scales.back(), 2.0, 1e-9);
}
