#include "ui/host/HeadlessDriver.h"

#include <cmath>

#include "base/RunLoop.h"
#include "ui/Animator.h"
#include "ui/Screen.h"

namespace ui::host {

HeadlessDriver::HeadlessDriver(std::shared_ptr<base::ManualClock> clock,
                               std::shared_ptr<Screen> screen)
    : clock_(std::move(clock)), screen_(std::move(screen)) {}

bool HeadlessDriver::start(std::string& error) {
    (void)error;
    return true;
}

void HeadlessDriver::step(double seconds) {
    clock_->advance(seconds);  // fires the timers due on the way, each at its time
    base::RunLoop::main().runUntilIdle();
    Animator::shared().tick();
    layoutWindows(screen_);
}

void HeadlessDriver::advance(double seconds) {
    base::RunLoop::main().runUntilIdle();
    if (!(seconds > 0)) {
        layoutWindows(screen_);
        return;
    }
    // Whole frames, then the remainder; a remainder of float noise is dropped.
    double frames = std::floor(seconds / FrameInterval + 1e-9);
    for (double i = 0; i < frames; ++i)
        step(FrameInterval);
    double rest = seconds - frames * FrameInterval;
    if (rest > 1e-9)
        step(rest);
}

}  // namespace ui::host
