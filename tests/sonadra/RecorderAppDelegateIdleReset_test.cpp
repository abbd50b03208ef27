// Starting over after non-use: with threshold T, an elapsed time above T
// since "MQAppSuspendTime" makes a new root with the log line; exactly T, a
// missing suspend time, T = 0 or a running capture do not.

#include <gtest/gtest.h>

#include "ViewControllers/MQEditMemoViewController.h"
#include "ViewControllers/MQHorizontalRootViewController.h"
#include "base/UserDefaults.h"
#include "recordings/MQCaptureInputDevice.h"
#include "recordings/MQCaptureSession.h"
#include "support/SonadraTestSupport.h"
#include "ui/controllers/NavigationController.h"

namespace {

using sonadra_testing::ShellTest;

class IdleReset : public ShellTest {};

TEST_F(IdleReset, OnlyAnElapsedTimeAboveTheThresholdStartsOver) {
    // One row for each way the decision can go. Both times are in seconds, and the two flags set
    // up the conditions that block a reset even after a long absence.
    struct Case {
        const char* name;
        double threshold;
        double away;
        bool removeSuspendTime;
        bool capturing;
        bool resets;
    };
    // The rows that block a reset use an absence well above zero: 50 s without a suspend time, 50
    // s with threshold 0, and 11 s against 10 with a capture. Only the condition named in the row
    // can then explain why nothing happens.
    const Case cases[] = {
        {"above the threshold", 10, 10.5, false, false, true},
        {"exactly the threshold", 10, 10, false, false, false},
        {"below the threshold", 10, 3, false, false, false},
        {"no suspend time", 10, 50, true, false, false},
        {"threshold zero", 0, 50, false, false, false},
        {"a capture running", 10, 11, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one fixture, so lines from the row before would spoil the count below.
        logLines.clear();
        launch();
        auto defaults = base::UserDefaults::standardUserDefaults();
        defaults->setDouble(c.threshold, "MQTestResetNavigationStateThresholdSeconds");
        if (c.capturing) {
            app->performShortcutItem(
                ui::ShortcutItem(RecorderAppDelegate::NewRecordingShortcutType, "New"));
            settle();
            ASSERT_TRUE(delegate->isRecordingActiveOrPaused());
        }
        // Holding the old root keeps it alive, so a new one cannot land at the same address and
        // pass for it in the comparison.
        auto before = delegate->rootViewController();
        // Entering the background writes the suspend time, so a row that wants it missing can
        // remove it only after this call.
        app->enterBackground();
        if (c.removeSuspendTime)
            defaults->removeObjectForKey(RecorderAppDelegate::SuspendTimeDefaultsKey);
        // Whole steps of the clock, so "exactly" is exact.
        clock->advance(c.away);
        settle();
        app->enterForeground();
        settle();
        auto after = delegate->rootViewController();
        EXPECT_EQ(after != before, c.resets);
        auto lines = logLinesContaining("Resettings navigation state after");
        if (c.resets) {
            // The elapsed time is logged with two decimals, so 10.5 appears as 10.50.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("[RecorderAppDelegate] Resettings navigation state after 10.50 "
                                    "seconds of non-use"),
                      std::string::npos)
                << lines[0];
            // The new root must be the only controller on the stack; keeping the old one beneath
            // it would not be starting over.
            EXPECT_EQ(delegate->rootNavigationController()->viewControllers(),
                      (std::vector<std::shared_ptr<ui::ViewController>>{after}));
        } else {
            EXPECT_TRUE(lines.empty());
        }
        // Ready for the next case: a fresh app in a fresh state.
        auto device = MQCaptureInputDevice::sharedCaptureDevice();
        // The capture device is shared, so a session left running would block the reset in the
        // next row.
        if (auto session = device->activeCaptureSession())
            device->finishRecordingWithSession(session);
        app->terminate();
        settle();
        // The defaults outlast the terminated app, and the next row must not start with this row's
        // times.
        defaults->removeObjectForKey(RecorderAppDelegate::SuspendTimeDefaultsKey);
        defaults->removeObjectForKey("MQTestResetNavigationStateThresholdSeconds");
    }
}

TEST_F(IdleReset, TheFirstActivationNeverStartsOver) {
    base::UserDefaults::standardUserDefaults()->setDouble(
        1, "MQTestResetNavigationStateThresholdSeconds");
    // Puts the suspend time a million seconds before the reference date, far beyond the threshold
    // of 1. Only the rule for the first activation can hold the reset back.
    base::UserDefaults::standardUserDefaults()->setDouble(
        -1e6, RecorderAppDelegate::SuspendTimeDefaultsKey);
    launch();
    EXPECT_TRUE(logLinesContaining("Resettings navigation state").empty());
}

}  // namespace
