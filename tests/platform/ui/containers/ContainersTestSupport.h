#pragma once
// Helpers for the container and chooser tests: a fixture with a window on a
// chosen device and a manual clock that its fingers advance (so recognisers
// see real velocities and display-link frames run).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "gfx/Geometry.h"
#include "support/Finger.h"
#include "support/UiTestSupport.h"
#include "ui/controllers/ViewController.h"
#include "ui/views/Event.h"
#include "ui/views/Touch.h"
#include "ui/views/Window.h"

namespace containers_test {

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
    testing_support::Finger finger(ui::Window& window, gfx::Point p) {
        return testing_support::Finger(window, clock.clock(), p);
    }
};

}  // namespace containers_test
