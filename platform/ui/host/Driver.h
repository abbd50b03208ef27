#pragma once
// How the host lets time pass: headless on a manual clock in frame steps, or
// in a desktop window on the system clock with a real frame loop. Each frame
// runs the main run loop (timers, display links, posted blocks), ticks the
// animator and lays out the windows; the window driver also turns desktop
// input into events and draws. Not the app's lifecycle: Host does that.

#include <memory>
#include <string>

namespace ui {
class Screen;
}

namespace ui::host {

class Driver {
  public:
    static constexpr double FrameInterval = 1.0 / 60;

    virtual ~Driver() = default;

    // False (with the reason) when the driver cannot run here (no display).
    virtual bool start(std::string& error) = 0;
    // Lets `seconds` pass, frame by frame.
    virtual void advance(double seconds) = 0;
    // Lets `seconds` pass no faster than real time, so work of other threads
    // and processes can land in between.
    virtual void settle(double seconds) { advance(seconds); }
    // Window mode: runs until the window is closed. Headless: returns at once.
    virtual void runUntilClosed() = 0;
    // The window was closed: the app terminates and the run ends.
    virtual bool closeRequested() const = 0;
    virtual bool isHeadless() const = 0;
};

// Lays out every window of the screen that needs it.
void layoutWindows(const std::shared_ptr<Screen>& screen);

}  // namespace ui::host
