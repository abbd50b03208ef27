#pragma once
// One finger on a window for in-process ui tests: down at a point, moves,
// lift, sent through Window::sendEvent as the host's touch injection would.
// Given the test's manual clock, each step first advances it (by `dt`
// seconds), so recognisers see real velocities and the timers and
// display-link frames due on the way run; without one, time stands still.

#include <memory>

#include "base/Clock.h"
#include "gfx/Geometry.h"

namespace ui {
class Touch;
class Window;
}  // namespace ui

namespace testing_support {

class Finger {
  public:
    static constexpr double DefaultStep = 0.01;

    Finger(ui::Window& window, gfx::Point start);
    Finger(ui::Window& window, base::ManualClock& clock, gfx::Point start);

    void moveTo(gfx::Point p, double dt = DefaultStep);
    // `steps` equal moves by (dx, dy) in all, `dt` seconds apart.
    void moveBy(double dx, double dy, int steps, double dt = DefaultStep);
    // Presses with `force` (0 … 1) where the finger is.
    void press(double force, double dt = DefaultStep);
    void lift(double dt = DefaultStep);
    const std::shared_ptr<ui::Touch>& touch() const { return touch_; }

  private:
    void step(double dt);
    void send();

    ui::Window& window_;
    base::ManualClock* clock_ = nullptr;
    std::shared_ptr<ui::Touch> touch_;
};

// A tap: down and up at one point, `hold` seconds apart on the clock.
void tap(ui::Window& window, base::ManualClock& clock, gfx::Point p, double hold = 0.05);

}  // namespace testing_support
