#pragma once
// Helpers for the view-controller tests: a controller that logs its callbacks
// into a shared log, and a fixture with a manual clock and a key window.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "support/UiTestSupport.h"
#include "ui/controllers/ViewController.h"
#include "ui/views/Window.h"

namespace controller_test {

struct EventLog {
    std::vector<std::string> entries;
    void add(std::string entry) { entries.push_back(std::move(entry)); }
    // The entries since the last take, then forgets them.
    std::vector<std::string> take() {
        auto result = std::move(entries);
        entries.clear();
        return result;
    }
};

// Logs "<name>.<callback>" for the appearance, loading and containment callbacks;
// appearance entries note the reason flags that are set ("+presented",
// "+dismissed", "+toParent", "+fromParent").
class Recorder : public ui::ViewController {
  public:
    Recorder(std::string name, std::shared_ptr<EventLog> log)
        : name_(std::move(name)), log_(std::move(log)) {
        setTitle(name_);
    }
    std::string className() const override { return "Recorder"; }

    void viewDidLoad() override { log_->add(name_ + ".viewDidLoad"); }
    void viewWillAppear(bool) override { log_->add(name_ + ".willAppear" + flags()); }
    void viewDidAppear(bool) override { log_->add(name_ + ".didAppear" + flags()); }
    void viewWillDisappear(bool) override { log_->add(name_ + ".willDisappear" + flags()); }
    void viewDidDisappear(bool) override { log_->add(name_ + ".didDisappear" + flags()); }
    void willMoveToParentViewController(
        const std::shared_ptr<ui::ViewController>& parent) override {
        ViewController::willMoveToParentViewController(parent);
        log_->add(name_ + ".willMove(" + nameOf(parent) + ")");
    }
    void didMoveToParentViewController(const std::shared_ptr<ui::ViewController>& parent) override {
        ViewController::didMoveToParentViewController(parent);
        log_->add(name_ + ".didMove(" + nameOf(parent) + ")");
    }

    const std::string& name() const { return name_; }

  private:
    static std::string nameOf(const std::shared_ptr<ui::ViewController>& vc) {
        if (!vc)
            return "nil";
        return vc->title().value_or(vc->className());
    }
    std::string flags() const {
        std::string f;
        if (isBeingPresented())
            f += "+presented";
        if (isBeingDismissed())
            f += "+dismissed";
        if (isMovingToParentViewController())
            f += "+toParent";
        if (isMovingFromParentViewController())
            f += "+fromParent";
        return f;
    }
    std::string name_;
    std::shared_ptr<EventLog> log_;
};

class ControllerTest : public ::testing::Test {
  protected:
    base::ScopedManualClock clock;
    std::shared_ptr<ui::Window> window = ui_test::makeWindow();
    std::shared_ptr<EventLog> log = std::make_shared<EventLog>();

    std::shared_ptr<Recorder> recorder(const std::string& name) {
        return base::make<Recorder>(name, log);
    }
    // Moves the clock on (animations end, their completions run).
    void advance(double seconds) {
        clock->advance(seconds);
        base::RunLoop::main().runUntilIdle();
    }
    void settle() { advance(2); }
};

}  // namespace controller_test
