// The memo panel on a phone: the new-recording screen of its first
// appearance, the dismiss options of the ways a screen opens, pushing the
// edit screen away by dragging the list, its height, row selection, playback
// and the rule that a second screen needs the first one gone.

#include <gtest/gtest.h>

#include <filesystem>

#include "ViewControllers/MQEditMemoViewController.h"
#include "ViewControllers/MQHorizontalRootViewController.h"
#include "ViewControllers/MQRecordingsTableViewController.h"
#include "ViewControllers/MQVerticalEditMemoPresentationViewController.h"
#include "ViewControllers/MQVerticalRootViewController.h"
#include "base/Assert.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/UserDefaults.h"
#include "gfx/Image.h"
#include "recordings/MQAudioFile.h"
#include "recordings/MQAudioInput.h"
#include "recordings/MQCaptureInputDevice.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQComposition.h"
#include "recordings/MQLayoutMetrics.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQSavedRecordingCompositionController.h"
#include "recordings/MQSavedRecordingPreviewController.h"
#include "recordings/MQSavedRecordingsModel.h"
#include "recordings/MQWaveformDataSource.h"
#include "support/Finger.h"
#include "support/SonadraTestSupport.h"
#include "ui/app/Application.h"
#include "ui/controllers/AlertController.h"
#include "ui/lists/TableView.h"
#include "ui/views/Window.h"

namespace {

using sonadra_testing::ShellTest;

// Launches the whole app and works the memo panel through its root controllers, checking when an
// edit screen opens, what may dismiss it and what becomes of the touches meanwhile. The first
// launch already puts up a new-recording screen, so tests that open another one by button or by
// call usually dismiss it and settle first. Panel gives access to the panel and its screen, and
// feeds captures with made-up sound. SlowController stands for audio that is not ready yet, which
// brings out the placeholder and its two-second limit.
class Panel : public ShellTest {
  protected:
    Panel() {
        // Captures read 20 seconds of samples at a constant 0.3 instead of a microphone, so they
        // run the same on any machine. The factory is static and would outlive the fixture, which
        // is why the destructor takes it out again.
        MQCaptureInputDevice::setInputFactory([] {
            return MQAudioInput::makeWithSamples(std::vector<float>(MQSampleRate * 20, 0.3f));
        });
    }
    ~Panel() override { MQCaptureInputDevice::setInputFactory(nullptr); }

    // Looked up anew on each call, and usable only after launch, since the root controller comes
    // from the running app.
    std::shared_ptr<MQVerticalEditMemoPresentationViewController> panel() {
        return delegate->rootViewController()
            ->verticalRootViewController()
            ->editingListController();
    }
    // Null while no edit screen is up, which is how the tests tell that one has gone.
    std::shared_ptr<MQEditMemoViewController> screen() {
        return panel()->presentedEditMemoViewController();
    }
    std::shared_ptr<MQSavedRecordingCompositionController> controllerFor(
        const std::shared_ptr<MQSavedRecording>& recording) {
        return MQSavedRecordingCompositionController::
            compositionControllerForExistingSavedRecordingURI(recording->URIRepresentation());
    }
    // Drags a finger on the list from y0 to y1 (window points) over `seconds`.
    void drag(double y0, double y1, double seconds) {
        // The assertion leaves only this helper, not the test that called it.
        auto window = panel()->view()->window();
        ASSERT_TRUE(window);
        testing_support::Finger finger(*window, clock.clock(), {200, y0});
        // Ten equal moves share the given time, so the speed is the distance divided by seconds.
        // The quick lift keeps that speed as the last one seen, and the wait after it lets the
        // screen spring back or leave.
        int steps = 10;
        finger.moveBy(0, y1 - y0, steps, seconds / steps);
        finger.lift(0.01);
        advance(0.5);
    }
};

TEST_F(Panel, TheFirstAppearanceShowsANewRecordingAtOnceWithEverythingAllowed) {
    launch();
    auto shown = screen();
    ASSERT_TRUE(shown);
    // A recording that has not been saved has no URI, which marks this as the new-recording
    // screen.
    EXPECT_FALSE(shown->compositionController()->savedRecordingURI());
    EXPECT_EQ(shown->dismissOptions(), MQEditMemoDismissOptionsAll);
    EXPECT_TRUE(panel()->recordingsTableViewController()->isSelectionEnabled());
    EXPECT_GT(panel()->pushMemoViewTrackingAnchorY(), 0) << "a drag can push it";
}

// Opens a screen in two ways and compares what may dismiss it. Recording allows nothing, the
// animated edit allows a push and nothing else, and in both cases the list takes no selection.
TEST_F(Panel, TheRecordButtonAndAnAnimatedEditOpenWithTheirOwnOptions) {
    auto memo = makeRecording("memo", 10);
    launch();
    // The screen from the first appearance has to go before the record button is used, because a
    // second one may not open on top of it.
    panel()->dismissPresentedEditMemoViewControllerAnimated(false, nullptr);
    settle();
    ASSERT_FALSE(screen());
    panel()->controlsViewDidChooseStartRecording(*panel()->controlsView());
    advance(0.5);
    ASSERT_TRUE(screen());
    EXPECT_EQ(screen()->dismissOptions(), 0u);
    EXPECT_FALSE(panel()->recordingsTableViewController()->isSelectionEnabled());
    auto device = MQCaptureInputDevice::sharedCaptureDevice();
    // The capture is finished before its screen is dismissed, as that screen was opened with no
    // dismiss option at all.
    device->finishRecordingWithSession(device->activeCaptureSession());
    settle();
    panel()->dismissPresentedEditMemoViewControllerAnimated(false, nullptr);
    settle();

    // With the last flag true the screen gets the push option alone. The placeholder test further
    // down passes false and gets all options.
    panel()->presentEditMemoControllerWithCompositionController(controllerFor(memo), true, true,
                                                                nullptr);
    advance(0.5);
    ASSERT_TRUE(screen());
    EXPECT_EQ(screen()->dismissOptions(), MQEditMemoDismissOptionAllowsPush);
    EXPECT_FALSE(panel()->recordingsTableViewController()->isSelectionEnabled());
}

// Both drags cover the same distance and differ only in time, so it is the speed that decides
// between springing back and leaving.
TEST_F(Panel, ADragPastTwoThirdsOrAFastFlickPushesTheScreenAwayElseItSpringsBack) {
    makeRecording("memo", 10);
    MQLayoutMetrics::defaultMetrics()->hPresentedRecordMemoHeight = 400;
    // Taking the button area's height off makes the two add up to 100. The screen is 400 high, so
    // it can be pushed over a range of 300 points, and two thirds of that is 200.
    MQLayoutMetrics::defaultMetrics()->vDeltaControlsTopToNavigationBottom =
        100 - MQControlsView::ButtonAreaHeight;
    launch();
    ASSERT_TRUE(screen());
    // The frame and the anchor are right only after a layout pass.
    panel()->view()->window()->layoutIfNeeded();
    EXPECT_EQ(screen()->view()->frame().height(), 400);
    double anchor = panel()->pushMemoViewTrackingAnchorY();
    ASSERT_GT(anchor, 0);
    double top = panel()->view()->safeAreaInsets().top;
    // The anchor is the lower edge of the screen at rest: its height below the top safe area. Each
    // drag starts 20 points lower, on the list, and crosses it on the way up.
    EXPECT_DOUBLE_EQ(anchor, top + 400);

    // 150 points up, slowly: back to rest.
    drag(anchor + 20, anchor - 150, 1.0);
    EXPECT_TRUE(screen());
    // The offset and the frame must both be back at rest, otherwise the next drag would start from
    // a shifted screen.
    EXPECT_EQ(panel()->pushMemoViewTrackingOffsetY(), 0);
    EXPECT_DOUBLE_EQ(screen()->view()->frame().y(), top);
    // 150 points up in a flick faster than 1000 points a second: away.
    drag(anchor + 20, anchor - 150, 0.05);
    // 170 points in 0.05 s is 3,400 points a second, against 170 a second for the slow drag. The
    // push itself, 150 points, is short of the 200 needed by distance.
    EXPECT_FALSE(screen());
}

TEST_F(Panel, ADragBeyondTwoThirdsOfTheRangeTakesTheScreenAway) {
    makeRecording("memo", 10);
    MQLayoutMetrics::defaultMetrics()->hPresentedRecordMemoHeight = 400;
    MQLayoutMetrics::defaultMetrics()->vDeltaControlsTopToNavigationBottom =
        100 - MQControlsView::ButtonAreaHeight;
    launch();
    panel()->view()->window()->layoutIfNeeded();
    double anchor = panel()->pushMemoViewTrackingAnchorY();
    // 270 points in one second is far below the speed of a flick, so distance alone decides here:
    // 250 points past the anchor is more than 200.
    drag(anchor + 20, anchor - 250, 1.0);
    EXPECT_FALSE(screen()) << "250 of a 300 point range";
}

TEST_F(Panel, WithoutAPresentedHeightTheScreenIsAsTallAsThePanelIsWide) {
    // A negative height means that none is given, and the panel's width is used instead. It is set
    // before launch because the first screen is laid out during launch.
    MQLayoutMetrics::defaultMetrics()->hPresentedRecordMemoHeight = -1;
    launch();
    ASSERT_TRUE(screen());
    EXPECT_EQ(screen()->view()->frame().height(), panel()->view()->bounds().width());
}

TEST_F(Panel, SelectingARowWithSelectionAllowedTakesTheScreenAwayWithoutAsking) {
    auto memo = makeRecording("memo", 10);
    launch();
    ASSERT_TRUE(screen());
    auto list = panel()->recordingsTableViewController();
    // Calls the delegate method as the list would after a tap. The screen of the first appearance
    // allows every way of dismissal, so it leaves without a question to the user.
    panel()->recordingsTableViewControllerDidSelectRecording(*list, memo, controllerFor(memo));
    advance(0.5);
    EXPECT_FALSE(screen());
}

TEST_F(Panel, PlayingAnotherRecordingReplacesTheScreenThenPlays) {
    auto memo = makeRecording("memo", 10);
    launch();
    // Held on to until the comparison below, so a new screen cannot turn up at the old one's
    // address and pass for it.
    auto first = screen();
    // No dismissal comes first: this path takes the current screen away itself before it shows the
    // memo's.
    panel()->previewSavedRecordingWithCompositionController(controllerFor(memo));
    advance(0.5);
    ASSERT_TRUE(screen());
    EXPECT_NE(screen(), first);
    EXPECT_EQ(screen()->compositionController()->savedRecordingURI()->absoluteString(),
              memo->uri());
    auto preview = MQSavedRecordingPreviewController::sharedRecordingPreviewController();
    EXPECT_EQ(preview->AVState().previewState, MQAVPreviewStatePlaying);
}

TEST_F(Panel, WhileCapturingPlaybackRequestsStopThePlayer) {
    launch();
    panel()->dismissPresentedEditMemoViewControllerAnimated(false, nullptr);
    settle();
    panel()->controlsViewDidChooseStartRecording(*panel()->controlsView());
    advance(0.5);
    auto preview = MQSavedRecordingPreviewController::sharedRecordingPreviewController();
    // The request goes through the panel, which has a capture running, so the shared player has to
    // end up not playing although playing was asked for.
    MQAVState playing;
    playing.previewState = MQAVPreviewStatePlaying;
    panel()->setAVState(playing, true);
    EXPECT_EQ(preview->AVState().previewState, MQAVPreviewStateNotPlaying);
}

// A controller whose audio takes its time: it holds the ready block.
class SlowController : public MQSavedRecordingCompositionController {
  public:
    using MQSavedRecordingCompositionController::MQSavedRecordingCompositionController;
    // Keeps the block and does not call it, so the audio counts as unready until the test calls
    // held itself.
    void prepareToBeginEditingWithReadyBlock(ReadyBlock block) override { held = std::move(block); }
    ReadyBlock held;
};

TEST_F(Panel, AScreenOnAPlaceholderGetsTheRealControllerWhenReadyOrAfterTwoSeconds) {
    auto memo = makeRecording("memo", 10);
    launch();
    panel()->dismissPresentedEditMemoViewControllerAnimated(false, nullptr);
    settle();
    auto application = ui::Application::shared();

    // Ready at once: the real controller is on show straight away.
    auto quick = controllerFor(memo);
    bool completed = false;
    panel()->presentEditMemoControllerWithCompositionController(quick, true, false,
                                                                [&](bool) { completed = true; });
    // Nothing advances the clock between the call and these checks, so a controller that is ready
    // at once must complete within the call and leave touches enabled.
    ASSERT_TRUE(screen());
    EXPECT_TRUE(completed);
    EXPECT_EQ(screen()->compositionController(), quick);
    EXPECT_FALSE(application->isIgnoringInteractionEvents());
    panel()->dismissPresentedEditMemoViewControllerAnimated(false, nullptr);
    settle();

    // Slow: a placeholder as long as the memo, empty, touches ignored.
    auto slow = base::make<SlowController>(model(), memo, false);
    completed = false;
    panel()->presentEditMemoControllerWithCompositionController(slow, true, false,
                                                                [&](bool) { completed = true; });
    auto shown = screen();
    ASSERT_TRUE(shown);
    // The panel has asked for the audio and is waiting. Without the stored block the late call at
    // the end of the test would have nothing to run.
    ASSERT_TRUE(slow->held);
    EXPECT_FALSE(completed);
    EXPECT_NE(shown->compositionController(), slow);
    EXPECT_TRUE(shown->compositionController()->composition()->isPlaceholder());
    // The placeholder takes the memo's length of one second and its name, while its waveform is
    // flat, so the screen has its final layout before there is sound to draw.
    EXPECT_NEAR(shown->waveformViewController()->duration(), 1.0, 0.01);
    auto peaks = shown->activeWaveformDataSource()->waveformSegments(4);
    EXPECT_EQ(peaks, (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(shown->recordingNameText(), "memo");
    EXPECT_EQ(shown->dismissOptions(), MQEditMemoDismissOptionsAll);
    EXPECT_TRUE(application->isIgnoringInteractionEvents());
    // 1.9 s is just inside the limit of two seconds, and the 0.2 s that follow bring the total to
    // 2.1 s, just past it.
    advance(1.9);
    EXPECT_TRUE(application->isIgnoringInteractionEvents());
    advance(0.2);
    // Timed out: the same screen goes on with the real controller.
    EXPECT_FALSE(application->isIgnoringInteractionEvents());
    EXPECT_TRUE(completed);
    EXPECT_EQ(screen(), shown);
    EXPECT_EQ(shown->compositionController(), slow);
    // A level above zero shows that the waveform now comes from the memo and no longer from the
    // flat placeholder.
    EXPECT_GT(shown->activeWaveformDataSource()->waveformSegments(4)[1], 0.1f);
    // A late ready block changes nothing.
    completed = false;
    slow->held(true);
    // The flag was cleared before the late call, so a completion run for a second time would set
    // it again.
    EXPECT_FALSE(completed);
    EXPECT_FALSE(application->isIgnoringInteractionEvents());
}

// Goes through the three answers of the chooser in one run: 2 writes a snapshot, 1 opens the trim
// sheet and 0 opens the full screen. The second default gives the answer in advance, so no one has
// to tap.
TEST_F(Panel, TheTestChooserOpensFullScreenOrWritesAPrivateSnapshot) {
    auto memo = makeRecording("memo", 10);
    auto defaults = base::UserDefaults::standardUserDefaults();
    defaults->setBool(true, "MQTestEditInTrimSheetAllowed");
    defaults->setInteger(2, "MQTestEditInTrimSheetAllowedGetDefaultOption");
    launch();
    panel()->dismissPresentedEditMemoViewControllerAnimated(false, nullptr);
    settle();

    // Snapshot, chosen for the test a second later: a PNG in the app's own folder.
    bool completed = false;
    panel()->presentEditMemoControllerWithCompositionController(controllerFor(memo), true, true,
                                                                [&](bool) { completed = true; });
    settle();
    EXPECT_FALSE(screen());
    advance(1.5);
    auto snapshot = base::applicationDataDirectory() / "tmp" / "WaveformSnapshot.png";
    ASSERT_TRUE(std::filesystem::exists(snapshot));
    // The folder may be open to its owner alone. The mask drops special bits, so just the read,
    // write and execute bits are compared.
    EXPECT_EQ(
        std::filesystem::status(snapshot.parent_path()).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_all);
    auto image = gfx::Image::readPNG(snapshot.string());
    ASSERT_TRUE(image);
    EXPECT_EQ((*image)->pixelWidth(), 270 * 3);
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(panel()->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "snapshot");
    EXPECT_FALSE(completed) << "a snapshot opens no screen";
    // Closes the alert so that the trim sheet can become the panel's presented controller next.
    alert->chooseAction(alert->actions().front());
    advance(0.5);

    // Trim sheet: the memo as one file, trimmed to a third of its length at most.
    defaults->setInteger(1, "MQTestEditInTrimSheetAllowedGetDefaultOption");
    completed = false;
    panel()->presentEditMemoControllerWithCompositionController(controllerFor(memo), true, true,
                                                                [&](bool) { completed = true; });
    advance(2.0);
    EXPECT_TRUE(completed);
    auto trimming = panel()->trimController();
    ASSERT_TRUE(trimming);
    EXPECT_EQ(panel()->presentedViewController(), trimming->sheetViewController());
    // A third of the one-second memo.
    EXPECT_NEAR(trimming->maximumTrimmedDuration(), 0.33, 0.001);
    trimming->trim();
    advance(1.0);
    EXPECT_FALSE(panel()->trimController());
    EXPECT_FALSE(panel()->presentedViewController());
    auto trimmed = base::applicationDataDirectory() / "tmp" / "Trimmed memo.wav";
    // Empty when the file cannot be read as audio, hence the assertion before the count is turned
    // into seconds.
    auto frames = MQAudioFileFrameCount(trimmed);
    ASSERT_TRUE(frames);
    EXPECT_NEAR(MQSecondsForFrames(*frames), 0.33, 0.01);

    // Full screen: the edit screen as without the chooser.
    completed = false;
    defaults->setInteger(0, "MQTestEditInTrimSheetAllowedGetDefaultOption");
    panel()->presentEditMemoControllerWithCompositionController(controllerFor(memo), true, true,
                                                                [&](bool) { completed = true; });
    advance(2.5);
    ASSERT_TRUE(screen());
    EXPECT_TRUE(completed);
    // The same option as for an animated edit with the chooser off.
    EXPECT_EQ(screen()->dismissOptions(), MQEditMemoDismissOptionAllowsPush);
}

TEST_F(Panel, ASecondEditScreenNeedsTheFirstGone) {
    auto memo = makeRecording("memo", 10);
    launch();
    ASSERT_TRUE(screen());
    // A failed assertion arrives as an exception, so it can be caught and its message checked. The
    // settle is inside the block as well, in case it is raised only once the pending work runs.
    try {
        // The record button's screen, while another is up.
        auto controller = controllerFor(memo);
        panel()->controlsViewDidChooseStartRecording(*panel()->controlsView());
        settle();
    } catch (const base::AssertionFailure& failure) {
        EXPECT_NE(
            std::string(failure.what()).find("hide the already presented view controller first"),
            std::string::npos);
        // The expected way out. Coming through the block without an exception leads to the failure
        // below it.
        return;
    }
    FAIL() << "no assertion";
}

}  // namespace
