#pragma once
// The headless driver: time is a base::ManualClock that only moves when a
// script waits, in steps of one frame (1/60 s; the last step of a wait takes
// what is left, so a wait of 25 ms moves the clock by exactly 25 ms). Every
// step runs what came due on the main run loop, ticks the animator and lays
// out, so runs are deterministic.

#include <memory>
#include <string>

#include "base/Clock.h"
#include "ui/host/Driver.h"

namespace ui::host {

class HeadlessDriver final : public Driver {
  public:
    HeadlessDriver(std::shared_ptr<base::ManualClock> clock, std::shared_ptr<Screen> screen);

    bool start(std::string& error) override;
    void advance(double seconds) override;
    void settle(double seconds) override;
    void runUntilClosed() override {}
    bool closeRequested() const override { return false; }
    bool isHeadless() const override { return true; }

  private:
    void step(double seconds);

    std::shared_ptr<base::ManualClock> clock_;
    std::shared_ptr<Screen> screen_;
};

}  // namespace ui::host
