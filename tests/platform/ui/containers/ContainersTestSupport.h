#pragma once
// Helpers for the container and chooser tests: a finger whose steps advance the
// manual clock (so recognisers see real velocities and display-link frames
// run), and a fixture with a window on a chosen device.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "gfx/Geometry.h"
#include "support/UiTestSupport.h"
#include "ui/Event.h"
#include "ui/Touch.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace containers_test {

// One finger; each step first advances the clock by `dt` seconds.
class Finger {
  public:
    Finger(ui::Window& window, base::ManualClock& clock, gfx::Point start)
        : window_(window), clock_(clock) {
        touch_ = std::make_shared<ui::Touch>(start);
        send();
    }
    void moveTo(gfx::Point p, double dt = 0.01) {
        clock_.advance(dt);
        touch_->moveTo(p);
        send();
    }
    // `steps` equal moves by (dx, dy) in all, `dt` seconds apart.
    void moveBy(double dx, double dy, int steps, double dt = 0.01) {
        gfx::Point from = touch_->locationInWindow();
        for (int i = 1; i <= steps; ++i)
            moveTo({from.x + dx * i / steps, from.y + dy * i / steps}, dt);
    }
    void lift(double dt = 0.01) {
        clock_.advance(dt);
        touch_->end();
        send();
    }

  private:
    void send() { window_.sendEvent(ui::Event::touches({touch_})); }

    ui::Window& window_;
    base::ManualClock& clock_;
    std::shared_ptr<ui::Touch> touch_;
};

// A tap: down and up at one point.
inline void tap(ui::Window& window, base::ManualClock& clock, gfx::Point p) {
    Finger finger(window, clock, p);
    finger.lift(0.05);
}

struct EventLog {
    std::vector<std::string> entries;
    void add(std::string entry) { entries.push_back(std::move(entry)); }
    std::vector<std::string> take() {
        auto result = std::move(entries);
        entries.clear();
        return result;
    }
};

// A view controller that logs its appearance callbacks as "<name>.willAppear" …
class Recorder : public ui::ViewController {
  public:
    Recorder(std::string name, std::shared_ptr<EventLog> log)
        : name_(std::move(name)), log_(std::move(log)) {
        setTitle(name_);
    }
    std::string className() const override { return "Recorder"; }
    void viewWillAppear(bool) override { log_->add(name_ + ".willAppear"); }
    void viewDidAppear(bool) override { log_->add(name_ + ".didAppear"); }
    void viewWillDisappear(bool) override { log_->add(name_ + ".willDisappear"); }
    void viewDidDisappear(bool) override { log_->add(name_ + ".didDisappear"); }
    const std::string& name() const { return name_; }

  private:
    std::string name_;
    std::shared_ptr<EventLog> log_;
};

// The name of a Recorder (or "?"), of a list of them joined by commas.
inline std::string nameOf(const std::shared_ptr<ui::ViewController>& vc) {
    auto r = std::dynamic_pointer_cast<Recorder>(vc);
    return r ? r->name() : (vc ? vc->className() : "nil");
}
inline std::string namesOf(const std::vector<std::shared_ptr<ui::ViewController>>& vcs) {
    std::string s;
    for (const auto& vc : vcs)
        s += (s.empty() ? "" : ",") + nameOf(vc);
    return s;
}

class ContainersTest : public ::testing::Test {
  protected:
    base::ScopedManualClock clock;
    std::shared_ptr<EventLog> log = std::make_shared<EventLog>();

    // Moves the clock on in frame-sized steps (animations, decelerations and
    // their completions run), then drains the main queue.
    void advance(double seconds) {
        for (double t = 0; t < seconds; t += 0.01)
            clock->advance(0.01);
        base::RunLoop::main().runUntilIdle();
    }
    void settle() { advance(3); }
    Finger finger(ui::Window& window, gfx::Point p) { return Finger(window, clock.clock(), p); }
};

}  // namespace containers_test
