// The scroll performance test: it runs down and back up as often as asked in
// fixed steps on the display link, reports its frame times to the
// application, and a finger on the content stops it as a failure.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "base/Clock.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "ui/app/Application.h"
#include "ui/lists/ScrollView.h"

namespace {

using ui::Application;

class ScrollPerformanceTest : public ::testing::Test {
  protected:
    ScrollPerformanceTest() {
        app_ = std::make_shared<Application>();
        Application::setShared(app_);
        scroll_ = base::make<ui::ScrollView>(gfx::Rect{0, 0, 100, 100});
        scroll_->setContentSize({100, 400});
    }
    ~ScrollPerformanceTest() override { Application::setShared(nullptr); }

    // Frames until the test ends; the offsets on the way.
    std::vector<double> run() {
        std::vector<double> offsets;
        for (int i = 0; i < 1000 && scroll_->isRunningScrollTest(); ++i) {
            clock_->advance(1.0 / 60);
            base::RunLoop::main().runUntilIdle();
            offsets.push_back(scroll_->contentOffset().y);
        }
        return offsets;
    }

    base::ScopedManualClock clock_;
    std::shared_ptr<Application> app_;
    std::shared_ptr<ui::ScrollView> scroll_;
};

TEST_F(ScrollPerformanceTest, RunsDownAndUpAsOftenAsAskedAndReportsFrameTimes) {
    scroll_->setContentOffset({0, 120});
    scroll_->performScrollTest("scroll", 2, 100);
    EXPECT_EQ(scroll_->contentOffset().y, 0);
    const auto offsets = run();
    EXPECT_FALSE(scroll_->isRunningScrollTest());
    // Down to 300 and back up to 0, twice, 100 points a frame.
    EXPECT_EQ(offsets,
              (std::vector<double>{100, 200, 300, 200, 100, 0, 100, 200, 300, 200, 100, 0}));
    const auto* result = app_->testResult("scroll");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, Application::TestResult::Status::Finished);
    const base::Value* frames = result->extraResults.find("frameTimes");
    ASSERT_TRUE(frames && frames->isArray());
    EXPECT_EQ(frames->size(), offsets.size() - 1);
}

TEST_F(ScrollPerformanceTest, ANewTestOrBadStepsStillEndCleanly) {
    scroll_->performScrollTest("first", 5, 10);
    scroll_->performScrollTest("second", 1, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(app_->testResult("first")->status, Application::TestResult::Status::Failed);
    const auto offsets = run();
    // A step that is no number moves one point a frame.
    ASSERT_GE(offsets.size(), 2u);
    EXPECT_EQ(offsets[0], 1);
    EXPECT_EQ(app_->testResult("second")->status, Application::TestResult::Status::Finished);
}

}  // namespace
