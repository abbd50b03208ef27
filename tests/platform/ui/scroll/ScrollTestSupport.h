#pragma once
// Helpers for the scroll view tests: a delegate that logs its callbacks, and a
// fixture with a scroll view inside a window (clear of the screen's safe area)
// whose fingers' events carry timestamps on the manual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/Make.h"
#include "gfx/Geometry.h"
#include "support/Finger.h"
#include "support/UiTestSupport.h"
#include "ui/lists/ScrollView.h"
#include "ui/views/Event.h"
#include "ui/views/Touch.h"
#include "ui/views/Window.h"

namespace scroll_test {

// Logs callbacks by name; may replace the target offset of a release.
class RecordingDelegate : public ui::ScrollViewDelegate {
  public:
    void scrollViewDidScroll(ui::ScrollView& s) override {
        ++scrolls;
        if (logScrolls)
            add("didScroll");
        offsets.push_back(s.contentOffset());
    }
    void scrollViewWillBeginDragging(ui::ScrollView&) override { add("willBeginDragging"); }
    void scrollViewWillEndDragging(ui::ScrollView&,
                                   gfx::Point velocity,
                                   gfx::Point& target) override {
        add("willEndDragging");
        releaseVelocity = velocity;
        proposedTarget = target;
        if (replacementTarget)
            target = *replacementTarget;
    }
    void scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) override {
        add(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(ui::ScrollView&) override { add("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ui::ScrollView&) override { add("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ui::ScrollView&) override {
        add("didEndScrollingAnimation");
    }
    bool scrollViewShouldScrollToTop(ui::ScrollView&) override { return allowScrollToTop; }
    void scrollViewDidScrollToTop(ui::ScrollView&) override { add("didScrollToTop"); }
    void scrollViewDidChangeAdjustedContentInset(ui::ScrollView&) override {
        add("didChangeAdjustedContentInset");
    }

    // Entries other than "didScroll" (unless logScrolls).
    std::vector<std::string> log;
    bool logScrolls = false;
    int scrolls = 0;
    std::vector<gfx::Point> offsets;
    gfx::Point releaseVelocity;
    gfx::Point proposedTarget;
    std::optional<gfx::Point> replacementTarget;
    bool allowScrollToTop = true;

    int count(const std::string& entry) const {
        return static_cast<int>(std::count(log.begin(), log.end(), entry));
    }

  private:
    void add(const std::string& entry) { log.push_back(entry); }
};

// A 390 × 600 scroll view at (0, 100) of a 390 × 844 window: inside the
// screen's safe area, so its own safe area is zero.
class ScrollFixture : public ::testing::Test {
  protected:
    ScrollFixture() {
        window->addSubview(scroll);
        scroll->setDelegate(delegate);
    }

    // Lets `seconds` of frames run.
    void run(double seconds) { clock->advance(seconds); }
    // Runs frames until the scroll view stops moving (at most 10 s).
    void settle() {
        for (int i = 0; i < 1000 && (scroll->isDecelerating() || scroll->isScrollAnimating()); ++i)
            clock->advance(0.01);
    }
    testing_support::Finger finger(gfx::Point p) {
        return testing_support::Finger(*window, clock.clock(), p);
    }

    base::ScopedManualClock clock;
    std::shared_ptr<ui::Window> window = ui_test::makeWindow();
    std::shared_ptr<ui::ScrollView> scroll =
        base::make<ui::ScrollView>(gfx::Rect{0, 100, 390, 600});
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

inline void expectPoint(gfx::Point actual, gfx::Point expected, double tolerance = 1e-6) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace scroll_test
