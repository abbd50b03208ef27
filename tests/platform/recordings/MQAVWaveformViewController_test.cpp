// The waveform part and the transport row: peaks following a take as it is
// captured, the playhead riding it and dragged while nothing plays, the
// selection handles, and the controls' configurations and choices.

#include <gtest/gtest.h>

#include <algorithm>

#include "base/Make.h"
#include "recordings/MQAVWaveformViewController.h"
#include "recordings/MQCaptureInputDevice.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQControlsView.h"
#include "recordings/MQSavedRecordingCompositionController.h"
#include "recordings/MQWaveformDataSource.h"
#include "support/Finger.h"
#include "support/RecordingsTestSupport.h"
#include "ui/controls/Button.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

using namespace recordings_testing;

// The fixture is itself the waveform's delegate and counts the calls it gets, so the tests can
// tell that changes were reported.
class Waveform : public RecordingsTest, public MQAVWaveformViewControllerDelegate {
  protected:
    void SetUp() override {
        window = base::make<ui::Window>(
            std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844")));
        window->makeKeyAndVisible();
        controller =
            MQSavedRecordingCompositionController::compositionControllerForCreatingSavedRecording();
        waveform = base::make<MQAVWaveformViewController>(
            controller->waveformDataSource(),
            std::static_pointer_cast<MQAVWaveformViewControllerDelegate>(self));
        // The view covers y from 100 to 327, so the touches at y = 200 below land on it.
        waveform->view()->setFrame({{0, 100}, {390, 227}});
        window->addSubview(waveform->view());
        window->layoutIfNeeded();
    }
    void waveformViewControllerTimesDidChange(MQAVWaveformViewController&) override { ++times; }
    void waveformViewControllerStateDidChange(MQAVWaveformViewController&) override { ++states; }

    // The test framework owns the fixture, so this pointer has an empty deleter and merely lends
    // the fixture out as a shared delegate. It is declared before the waveform, and so destroyed
    // after it.
    std::shared_ptr<Waveform> self = std::shared_ptr<Waveform>(this, [](Waveform*) {});
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<MQSavedRecordingCompositionController> controller;
    std::shared_ptr<MQAVWaveformViewController> waveform;
    int times = 0, states = 0;
};

TEST_F(Waveform, PeaksAndThePlayheadFollowATakeAsItIsCaptured) {
    setCaptureInput(tone(10, 300, 0.6), "input.wav");
    std::shared_ptr<MQCaptureSession> session;
    // The handler hands over the session. It has to run during this call, because the session is
    // checked right after it with no time advanced in between.
    controller->beginRecordingWithInputDevice(
        MQCaptureInputDevice::sharedCaptureDevice(), {0, 0}, false, true,
        [&](const std::shared_ptr<MQCaptureSession>& s, const std::optional<base::Error>&) {
            session = s;
            return true;
        },
        nullptr);
    ASSERT_TRUE(session);
    // Attached before time advances, so the waveform grows with the take; there is no reloadData()
    // in this test.
    waveform->setActiveCaptureSession(session);
    advance(2.0);
    EXPECT_NEAR(waveform->duration(), 2.0, 0.06);
    EXPECT_NEAR(waveform->currentTime(), 2.0, 0.06) << "the playhead rides the take";
    EXPECT_GT(states, 0);
    auto peaks = waveform->visiblePeaks();
    ASSERT_FALSE(peaks.empty());
    // Bars at the screen's scale: one every two device pixels, where there is audio.
    double pointsPerSecond = 390 / waveform->visibleTimeRange().duration();
    // At 3 device pixels a point and a bar every 2, there are 1.5 bars a point. If 6 s were
    // visible, a second would take 65 points, and 2 s of sound would give 195 bars.
    EXPECT_NEAR(static_cast<double>(peaks.size()), waveform->duration() * pointsPerSecond * 3 / 2,
                3);
    size_t loud = std::count_if(peaks.begin(), peaks.end(), [](float p) { return p > 0.5f; });
    // Two bars may be quieter, which leaves room for the edges of the take.
    EXPECT_GE(loud, peaks.size() - 2) << "the take's tone shows as it is written";
    // The take is still running at this point, so it is finished before the fixture goes away.
    MQCaptureInputDevice::sharedCaptureDevice()->finishRecordingWithSession(session);
}

TEST_F(Waveform, ADragMovesThePlayheadAndTheHandlesSetTheSelection) {
    setCaptureInput(tone(10, 300, 0.6), "input.wav");
    ASSERT_TRUE(recordTake(controller, {0, 0}, 5.0));
    // This take was recorded without being attached to the waveform as a session, so its sound has
    // to be loaded now.
    waveform->reloadData();
    ASSERT_NEAR(waveform->duration(), 5.0, 0.06);
    // Points per second: the view's width over the time it shows.
    double pps = 390.0 / waveform->visibleTimeRange().duration();
    {
        // Dragging left moves forward in time, by the points dragged.
        testing_support::Finger finger(*window, clock.clock(), {300, 200});
        finger.moveBy(-20, 0, 2);  // past the pan's hysteresis
        // Read after the first 20 points, so that the part of the drag the pan swallows does not
        // enter the measurement.
        double before = waveform->currentTime();
        // One second's worth of points to the left, so the playhead should move on by 1.0 s.
        finger.moveBy(-pps, 0, 4);
        EXPECT_NEAR(waveform->currentTime() - before, 1.0, 0.02);
        finger.lift();
    }
    waveform->showSelectionOverlay();
    EXPECT_TRUE(waveform->isSelectionOverlayVisible());
    // The overlay opens with the whole take selected, from 0 to its duration.
    EXPECT_EQ(waveform->selectedTimeRange().begin, 0);
    EXPECT_NEAR(waveform->selectedTimeRange().end, waveform->duration(), 1e-9);
    // Leaves a margin on both sides of the 5 s take so that neither handle sits at the edge. Six
    // seconds over 390 points make 65 points a second, which puts the end handle near x = 351 and
    // 3 s at x = 221.
    waveform->setVisibleTimeRange({-0.4, 5.6});
    {
        // The end handle, dragged to 3 s.
        double x = waveform->xForTime(waveform->selectedTimeRange().end);
        testing_support::Finger finger(*window, clock.clock(), {x, 200});
        // A short move first to get the drag under way. The next one goes to an absolute place, so
        // the handle has to end up under the finger whatever the start used up.
        finger.moveTo({x - 12, 200});
        finger.moveTo({waveform->xForTime(3.0), 200});
        finger.lift();
    }
    // The tolerance of 0.02 s is about 1.3 points at this zoom.
    EXPECT_NEAR(waveform->selectedTimeRange().end, 3.0, 0.02);
    EXPECT_EQ(waveform->selectedTimeRange().begin, 0);
    EXPECT_GT(times, 0);
}

// Acts as the controls' delegate and notes each choice as a word, in order, so a test can compare
// the whole sequence at once. Pausing playback is noted as "stop" to tell it from pausing a
// recording.
class Controls : public ::testing::Test, public MQControlsViewDelegate {
  protected:
    void controlsViewDidChooseStartRecording(MQControlsView&) override {
        chosen.push_back("record");
    }
    void controlsViewDidChoosePauseRecording(MQControlsView&) override {
        chosen.push_back("pause");
    }
    void controlsViewDidChooseStartPlaying(MQControlsView&) override { chosen.push_back("play"); }
    void controlsViewDidChoosePausePlaying(MQControlsView&) override { chosen.push_back("stop"); }
    void controlsViewDidChooseDone(MQControlsView&) override { chosen.push_back("done"); }
    // Lent out without ownership, as in the waveform's fixture.
    std::shared_ptr<Controls> self = std::shared_ptr<Controls>(this, [](Controls*) {});
    std::vector<std::string> chosen;
};

TEST_F(Controls, ConfigurationsShowTheirButtonsAndChoicesFollowTheState) {
    auto controls = base::make<MQControlsView>();
    controls->setDelegate(std::static_pointer_cast<MQControlsViewDelegate>(self));
    struct Case {
        int64_t configuration;
        bool play, done;
    };
    for (const Case& c :
         {Case{1, false, false}, Case{2, true, true}, Case{3, true, true}, Case{4, true, false}}) {
        SCOPED_TRACE(c.configuration);
        controls->setControlsConfiguration(c.configuration);
        // A button that a configuration leaves out is hidden by its alpha, so the test looks at
        // that and not at whether the button exists.
        EXPECT_EQ(controls->playButton()->alpha() > 0, c.play);
        EXPECT_EQ(controls->doneButton()->alpha() > 0, c.done);
    }
    controls->setControlsConfiguration(2);
    // The record button has two meanings: sent now, with nothing being captured, it chooses
    // "record"; sent again below while capturing, it chooses "pause".
    controls->recordButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    MQAVState capturing;
    capturing.captureState = MQAVCaptureStateCapturing;
    controls->setAVState(capturing);
    EXPECT_EQ(controls->recordButton()->accessibilityLabel(), std::optional<std::string>("Pause"));
    EXPECT_FALSE(controls->playButton()->isEnabled()) << "no playback while capturing";
    controls->recordButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    // A default state means nothing is being captured, which gives the play button its use back.
    controls->setAVState({});
    controls->playButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    controls->doneButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    // Four taps give four choices: changing the state or the configuration reports none of its
    // own.
    EXPECT_EQ(chosen, (std::vector<std::string>{"record", "pause", "play", "done"}));

    controls->setTopPadding(4);
    // The padding is added on top of the fixed height of the button area.
    EXPECT_EQ(controls->intrinsicContentSize().height, MQControlsView::ButtonAreaHeight + 4);
    controls->setCanEnableDoneButton(false);
    // Configuration 2 still shows the button; being enabled is separate from being visible.
    EXPECT_FALSE(controls->doneButton()->isEnabled());
    controls->performFailedToStartRecordingActions();
    EXPECT_EQ(controls->failedToStartRecordingCount(), 1);
}

}  // namespace
