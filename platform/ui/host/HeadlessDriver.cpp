#include "ui/host/HeadlessDriver.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "base/RunLoop.h"
#include "ui/animation/Animator.h"
#include "ui/views/Screen.h"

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

void HeadlessDriver::settle(double seconds) {
    // Frame by frame, each held until its moment on the wall clock.
    using std::chrono::steady_clock;
    const auto start = steady_clock::now();
    double passed = 0;
    while (passed + 1e-9 < seconds) {
        const double step = std::min(FrameInterval, seconds - passed);
        this->step(step);
        passed += step;
        std::this_thread::sleep_until(start + std::chrono::duration_cast<steady_clock::duration>(
                                                  std::chrono::duration<double>(passed)));
    }
    base::RunLoop::main().runUntilIdle();
    layoutWindows(screen_);
}

}  // namespace ui::host
