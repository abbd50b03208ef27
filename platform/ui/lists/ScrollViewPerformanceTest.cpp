// ScrollView's scroll performance test: a display link moves the content a
// fixed step a frame and notes how long each frame took.

#include <algorithm>
#include <cmath>
#include <string>

#include "base/Clock.h"
#include "base/Value.h"
#include "ui/animation/DisplayLink.h"
#include "ui/app/Application.h"
#include "ui/lists/ScrollView.h"

namespace ui {

// Drives a timed scroll through the content: performScrollTest starts a run, stepScrollTest
// advances it by one frame per display link callback, and endScrollTest stops the link and reports
// to the Application. The state of the run lives in this struct, held by scrollTest_; when that
// pointer is null no test is running. One iteration is a pass down and a pass up, so a run of 3
// iterations ends after 6 passes.
struct ScrollView::ScrollTest {
    std::string name;
    int64_t iterations = 1;
    double delta = 1;
    int64_t pass = 0;  // even: going down, odd: going up
    // Negative until the first step, which has no earlier frame to compare with, so N steps give N
    // - 1 frame times.
    double lastUptime = -1;
    base::Value frameTimes = base::Value::array();
    std::shared_ptr<DisplayLink> link;
};

void ScrollView::performScrollTest(const std::string& name, int64_t iterations, double delta) {
    if (scrollTest_)
        endScrollTest(false);
    auto test = std::make_shared<ScrollTest>();
    test->name = name;
    test->iterations = std::max<int64_t>(1, iterations);
    test->delta = std::isfinite(delta) && delta > 0 ? delta : 1;
    std::weak_ptr<View> weak = shared_from_this();
    // The view owns the test and the test owns the link, so a strong capture here would keep the
    // view alive in a cycle.
    test->link = DisplayLink::displayLink([weak](DisplayLink&) {
        if (auto self = std::static_pointer_cast<ScrollView>(weak.lock()))
            self->stepScrollTest();
    });
    scrollTest_ = test;
    setContentOffset(minimumContentOffset());
    if (auto application = Application::shared())
        application->startedTest(name);
}

void ScrollView::stepScrollTest() {
    auto test = scrollTest_;
    if (!test)
        return;
    const double now = base::Clock::current().uptime();
    if (test->lastUptime >= 0)
        test->frameTimes.append(base::Value((now - test->lastUptime) * 1000.0));
    test->lastUptime = now;
    const double top = minimumContentOffset().y;
    const double bottom = maximumContentOffset().y;
    const bool down = test->pass % 2 == 0;
    double y = contentOffset().y + (down ? test->delta : -test->delta);
    if (down && y >= bottom) {
        y = bottom;
        ++test->pass;
    } else if (!down && y <= top) {
        y = top;
        ++test->pass;
    }
    setContentOffset({contentOffset().x, y});
    if (test->pass >= 2 * test->iterations)
        endScrollTest(true);
}

void ScrollView::endScrollTest(bool finished) {
    // Moving the pointer out clears scrollTest_ before the application is told, so a callback that
    // starts another test does not find this one still running.
    auto test = std::move(scrollTest_);
    if (!test)
        return;
    test->link->invalidate();
    auto application = Application::shared();
    if (!application)
        return;
    if (finished)
        application->finishedTest(test->name,
                                  base::Value::dictionary({{"frameTimes", test->frameTimes}}));
    else
        application->failedTest(test->name, std::string("interrupted"));
}

}  // namespace ui
