// Launch and activation: the route assertion joins 0.5 s after becoming
// active (not when the app left within that time), the suspend time is
// written on entering the background, the auto-select test hook plays the
// newest recording, a capture session is followed for the lock screen, and a
// secure screen shows the recording screen in a secure window.

#include <gtest/gtest.h>

#include <numbers>

#include "Controllers/MQStatusBarStyleOverrideAssertion.h"
#include "ViewControllers/MQEditMemoViewController.h"
#include "ViewControllers/MQHorizontalRootViewController.h"
#include "ViewControllers/MQLockScreenViewController.h"
#include "base/UserDefaults.h"
#include "recordings/MQAudioSessionRoutingController.h"
#include "recordings/MQCaptureInputDevice.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQSavedRecordingCompositionController.h"
#include "recordings/MQSavedRecordingPreviewController.h"
#include "support/SonadraTestSupport.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"
#include "ui/views/WindowSecurity.h"

namespace {

using sonadra_testing::ShellTest;

class Launch : public ShellTest {};

TEST_F(Launch, TheRouteAssertionJoinsHalfASecondAfterActivation) {
    launch();
    auto routes = MQAudioSessionRoutingController::sharedRouteController();
    auto assertion = delegate->foregroundRouteAssertion();
    // The assertion already exists after the launch but is not yet among the routes; it joins when
    // the half second is over.
    EXPECT_FALSE(routes->containsRouteAssertion(assertion));
    advance(0.5);
    EXPECT_TRUE(routes->containsRouteAssertion(assertion));

    // Leaving within the half second: it never joins.
    app->enterBackground();
    // Leaving the foreground takes the assertion out at once, without any wait.
    EXPECT_FALSE(routes->containsRouteAssertion(assertion));
    double suspended = base::UserDefaults::standardUserDefaults()->doubleForKey(
        RecorderAppDelegate::SuspendTimeDefaultsKey);
    // The suspend time is stored as seconds since the reference date, the form in which it can
    // later be subtracted from the current time.
    EXPECT_DOUBLE_EQ(suspended, clock->now().timeIntervalSinceReferenceDate());
    app->enterForeground();
    // Half of the delay. The app then leaves, and the full second that follows would let a join
    // still pending from this activation show itself.
    advance(0.25);
    app->enterBackground();
    advance(1);
    EXPECT_FALSE(routes->containsRouteAssertion(assertion));
}

TEST_F(Launch, TheAutoSelectHookPlaysTheNewestRecording) {
    makeRecording("older", 10);
    auto newest = makeRecording("newest", 20);
    // Only two recordings exist, yet the hook is given 3 and the newest is still expected, so the
    // value is not used here as a position in the list.
    base::UserDefaults::standardUserDefaults()->setInteger(3, "MQTestAutoSelectedRecordingIndex");
    launch();
    auto preview = MQSavedRecordingPreviewController::sharedRecordingPreviewController();
    // Playback must wait for the half second after activation, so nothing may be playing straight
    // after the launch.
    EXPECT_FALSE(preview->AVState().isPreviewActive());
    advance(0.5);
    EXPECT_TRUE(preview->AVState().isPreviewActive());
    ASSERT_TRUE(preview->compositionController());
    EXPECT_EQ(preview->compositionController()->savedRecordingURI()->absoluteString(),
              newest->uri());
}

TEST_F(Launch, ACaptureIsFollowedForTheLockScreenAndShownOnASecureScreen) {
    launch();
    app->performShortcutItem(
        ui::ShortcutItem(RecorderAppDelegate::NewRecordingShortcutType, "New"));
    settle();
    EXPECT_TRUE(delegate->isRecordingActiveOrPaused());
    EXPECT_EQ(logLinesContaining("[RecorderAppDelegate] Enabling lockscreen plugin").size(), 1u);
    auto assertion = delegate->doubleHeightStatusBarAssertion();
    ASSERT_TRUE(assertion);
    advance(1.2);
    // Whole seconds are shown and the fraction is cut off, so 1.2 s reads as 0:01.
    EXPECT_EQ(assertion->statusString(), "0:01");
    auto session = MQCaptureInputDevice::sharedCaptureDevice()->activeCaptureSession();
    ASSERT_TRUE(session);
    session->pauseCapturing();
    // Nothing is settled between the pause and this check, so the assertion has to learn of it
    // within the call.
    EXPECT_TRUE(assertion->isPaused());

    auto secure = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
    delegate->screenDidConnect(secure, true);
    // The recording now shows on the secure screen, so the status bar assertion is given up for
    // that time. It comes back when the screen disconnects.
    EXPECT_FALSE(delegate->doubleHeightStatusBarAssertion());
    ASSERT_TRUE(delegate->virtualWindow());
    EXPECT_TRUE(ui::isSecureWindow(*delegate->virtualWindow()));
    ASSERT_TRUE(delegate->virtualViewController());
    // The lock screen gets the very session that is already running, here a paused one, and does
    // not start its own.
    EXPECT_EQ(delegate->virtualViewController()->captureSession(), session);

    delegate->screenDidDisconnect(secure, true);
    EXPECT_FALSE(delegate->virtualWindow());
    EXPECT_TRUE(delegate->doubleHeightStatusBarAssertion());
    // The app's own window must be key again, or input would have nowhere to go once the secure
    // window is gone.
    EXPECT_TRUE(delegate->window()->isKeyWindow());

    // Finishing has to undo all that the capture set up: the status bar assertion, the lock screen
    // plugin and the background task. One disabling line answers the one enabling line.
    session->inputDevice()->finishRecordingWithSession(session);
    settle();
    EXPECT_FALSE(delegate->isRecordingActiveOrPaused());
    EXPECT_FALSE(delegate->doubleHeightStatusBarAssertion());
    EXPECT_EQ(logLinesContaining("[RecorderAppDelegate] Disabling lockscreen plugin").size(), 1u);
    EXPECT_EQ(delegate->backgroundTaskIdentifier(), ui::BackgroundTaskInvalid);
}

TEST_F(Launch, ASecureScreenWithoutARecordingShowsNothing) {
    launch();
    delegate->screenDidConnect(std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844")),
                               true);
    // With no recording there is nothing to show, so connecting the screen makes neither a window
    // nor a controller.
    EXPECT_FALSE(delegate->virtualWindow());
    EXPECT_FALSE(delegate->virtualViewController());
}

}  // namespace
