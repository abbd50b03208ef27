// The edit screen on a phone: dismissal with its save and delete questions,
// the rename field, the riding time, takes that resume, overdub or replace a
// selection, undo and redo of takes and trims (with their usage counts), and
// trims kept or cut, in place or into a copy, including a copy whose trim fails.

#include <gtest/gtest.h>

#include <cstdlib>

#include <cmath>
#include <filesystem>

#include "ViewControllers/MQEditMemoViewController.h"
#include "ViewControllers/MQHorizontalRootViewController.h"
#include "ViewControllers/MQVerticalEditMemoPresentationViewController.h"
#include "ViewControllers/MQVerticalRootViewController.h"
#include "base/FileSystem.h"
#include "base/RunLoop.h"
#include "base/UndoManager.h"
#include "base/UsageCounters.h"
#include "recordings/MQAudioFile.h"
#include "recordings/MQAudioInput.h"
#include "recordings/MQCaptureInputDevice.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQComposition.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQSavedRecordingCompositionController.h"
#include "recordings/MQSavedRecordingsModel.h"
#include "support/ChildProcess.h"
#include "support/SonadraTestSupport.h"
#include "ui/controllers/AlertController.h"
#include "ui/controls/AlertAction.h"
#include "ui/controls/Button.h"
#include "ui/text/TextField.h"

namespace {

using sonadra_testing::ShellTest;

// A ramp, so every position of the memo has samples of its own.
std::vector<float> ramp(double seconds, float from = 0.1f, float to = 0.9f) {
    // Rounding keeps a product that lands just under a whole number from losing a frame. The loop
    // divides by count, so the first sample equals `from` and the last stays just short of `to`:
    // with 0.1 and 0.9 the middle one is 0.5. Equal ends give a constant signal.
    auto count = static_cast<size_t>(std::llround(seconds * MQSampleRate));
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = from + (to - from) * static_cast<float>(i) / static_cast<float>(count);
    return samples;
}

// Fixture for the phone's edit screen. Tests store memos with memoOf, show them with open, act on
// the screen and read the result back from disk with samplesOf. Captures take their samples from
// `input` instead of a microphone.
class EditScreen : public ShellTest {
  protected:
    EditScreen() {
        // The lambda reads `input` when a capture asks for a device, not now, so a test may change
        // the samples before it records.
        MQCaptureInputDevice::setInputFactory(
            [this] { return MQAudioInput::makeWithSamples(input); });
    }
    // The factory is static and holds a pointer to this fixture. It has to be cleared here, or a
    // later test's capture would call into a destroyed object.
    ~EditScreen() override { MQCaptureInputDevice::setInputFactory(nullptr); }

    std::shared_ptr<MQVerticalEditMemoPresentationViewController> panel() {
        return delegate->rootViewController()
            ->verticalRootViewController()
            ->editingListController();
    }
    // Looked up afresh on each call, so the answer changes as screens close and open. A test that
    // must compare or use a closed screen keeps its own pointer from before.
    std::shared_ptr<MQEditMemoViewController> screen() {
        return delegate->rootViewController()->presentedEditMemoViewController();
    }
    // A stored memo of these samples.
    std::shared_ptr<MQSavedRecording> memoOf(const std::string& title,
                                             const std::vector<float>& samples) {
        // The row comes first because its folder is where the audio and the composition go. The
        // composition has a single fragment that covers take.wav from frame 0 to its sample count.
        auto recording = *model()->createRecording(title, base::Date(1000));
        EXPECT_FALSE(MQWriteAudioFileAtomically(recording->folder() / "take.wav", samples));
        EXPECT_FALSE(MQComposition(recording->folder(),
                                   {{"take.wav", 0, static_cast<int64_t>(samples.size())}})
                         .save());
        // The model is told last, when both files are in the folder, so whatever it reads then is
        // complete.
        model()->recordingCompositionDidChange(recording);
        return recording;
    }
    // Opens a memo's edit screen in the panel.
    std::shared_ptr<MQEditMemoViewController> open(const std::shared_ptr<MQSavedRecording>& memo) {
        auto controller = MQSavedRecordingCompositionController::
            compositionControllerForExistingSavedRecordingURI(memo->URIRepresentation());
        panel()->presentEditMemoControllerWithCompositionController(controller, true, false,
                                                                    nullptr);
        // Presentation needs the run loop; the screen is looked up only after things have settled.
        settle();
        return screen();
    }
    // Loads the composition from the memo's folder, not from the open screen, so comparisons cover
    // what was really stored. If there is no composition, or its frames cannot be read, the result
    // is an empty vector.
    std::vector<float> samplesOf(const std::shared_ptr<MQSavedRecording>& memo) {
        auto composition = MQComposition::load(memo->folder());
        EXPECT_TRUE(composition);
        auto samples = composition ? composition->readFrames() : std::vector<float>();
        return samples ? *samples : std::vector<float>();
    }
    // Null when no edit screen is up, when it presents nothing, and when what it presents is not
    // an alert, so tests can use it directly as a yes or no.
    std::shared_ptr<ui::AlertController> alert() {
        auto presented = screen() ? screen()->presentedViewController() : nullptr;
        return std::dynamic_pointer_cast<ui::AlertController>(presented);
    }
    void choose(const std::string& title) {
        auto shown = alert();
        // A failed ASSERT returns from this helper only; the calling test carries on with the
        // failure recorded.
        ASSERT_TRUE(shown) << "no alert for " << title;
        for (const auto& action : shown->actions()) {
            if (action->title() == title) {
                shown->chooseAction(action);
                // Two seconds let the chosen alert go away and a following one appear, which the
                // delete test looks for straight after this call.
                advance(2);
                return;
            }
        }
        FAIL() << "no action " << title;
    }
    // Records `seconds` of the input at the playhead, then pauses.
    void record(double seconds) {
        screen()->beginOrResumeCapturing();
        settle();
        advance(seconds);
        // Pausing leaves the capture session active, so the take can still be resumed. A test that
        // needs the take finished goes on to undo it, choose Done or prepare the dismissal.
        screen()->pauseCapturing();
        settle();
    }
    int64_t counted(const std::string& name) {
        return base::UsageCounters::standard().value(name).value();
    }

    // A flat 0.5 for thirty seconds: far longer than the takes below, which last two seconds or
    // so, and different from the ramps that stored memos hold, so a take shows up in the samples.
    std::vector<float> input = ramp(30, 0.5f, 0.5f);
};

TEST_F(EditScreen, AnEmptyNewMemoClosesOnDoneAndOneWithAudioAsksToSave) {
    launch();
    auto first = screen();
    ASSERT_TRUE(first) << "a phone opens on a new recording";
    EXPECT_TRUE(first->isNewlyCreatedRecording());
    EXPECT_EQ(first->dismissOptions(), MQEditMemoDismissOptionsAll);
    first->commitEditing();
    settle();
    // Done is the controls' choice: commitEditing alone keeps a new memo (no Done yet).
    first->controlsViewDidChooseDone(*first->controlsView());
    settle();
    EXPECT_FALSE(alert());
    EXPECT_FALSE(screen()) << "closed without a question";
    // Nothing was captured, so the new memo never got a row in the model and there is nothing to
    // save or delete.
    EXPECT_EQ(model()->count(), 0u);

    // The panel's record button starts the next memo.
    panel()->controlsViewDidChooseStartRecording(*panel()->controlsView());
    settle();
    auto memo = screen();
    ASSERT_TRUE(memo);
    // The first screen, which had captured nothing, offered all dismiss options. A capture takes
    // them down to 0, and the last line of the test checks that pausing and saving do not bring
    // them back.
    EXPECT_EQ(memo->dismissOptions(), 0u) << "captured while visible";
    advance(2);
    EXPECT_TRUE(memo->controlsView()->doneButton()->isEnabled())
        << "Done while capturing " << memo->controlsView()->canEnableDoneButton() << " config "
        << memo->controlsView()->controlsConfiguration() << " dur "
        << memo->waveformViewController()->duration() << " panel "
        << panel()->canDismissNewRecordingPresentedMemoViewControllers();
    memo->pauseCapturing();
    settle();
    memo->controlsViewDidChooseDone(*memo->controlsView());
    // Done only starts the question; half a second lets the alert come up before alert() looks for
    // it.
    advance(0.5);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), "Save Recording");
    // Save with the field emptied keeps the default name.
    alert()->textFields().front()->setText("");
    choose("Save");
    // Saving closes this screen. `memo` still holds the old controller, which is what allows its
    // dismiss options to be read below.
    EXPECT_NE(screen(), memo);
    ASSERT_EQ(model()->count(), 1u);
    EXPECT_EQ(model()->recordingAtIndex(0)->title(), "New Recording");
    EXPECT_EQ(memo->dismissOptions(), 0u) << "stays 0 after a capture";
}

TEST_F(EditScreen, DeleteAsksItsCancelReturnsToSaveAndItsConfirmationRemovesTheMemo) {
    launch();
    auto memo = screen();
    record(1.5);
    memo->controlsViewDidChooseDone(*memo->controlsView());
    advance(0.5);
    // The take already has a row and a folder while the save question is open, so deleting has to
    // remove both. They are fetched now because the row is gone afterwards.
    auto recording = model()->recordingAtIndex(0);
    auto folder = recording->folder();
    choose("Delete");
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), "Delete Recording");
    choose("Cancel");
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), "Save Recording") << "back to the save question";
    // Two alerts in a row have an action titled Delete: the one on the save question only opens
    // the confirmation, and the one on the confirmation deletes. The title check between them
    // makes sure the second choice goes to the right alert.
    choose("Delete");
    ASSERT_TRUE(alert());
    ASSERT_EQ(alert()->title(), "Delete Recording");
    choose("Delete");
    EXPECT_EQ(model()->count(), 0u);
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_NE(screen(), memo);
}

TEST_F(EditScreen, AMemoNamedBeforeDoneClosesWithoutTheSaveQuestion) {
    launch();
    auto memo = screen();
    record(1.2);
    memo->editRecordingName();
    advance(0.5);
    // Renaming goes through an alert with one text field, prefilled with the current name.
    auto field = alert()->textFields().front();
    EXPECT_EQ(field->text(), "New Recording");
    field->setText("Lecture");
    choose("OK");
    EXPECT_EQ(memo->recordingNameText(), "Lecture");
    memo->controlsViewDidChooseDone(*memo->controlsView());
    advance(0.5);
    // The name was chosen by hand, so Done has nothing left to ask. The missing alert and the
    // closed screen together tell this from a Done that did nothing.
    EXPECT_FALSE(alert());
    EXPECT_NE(screen(), memo);
    EXPECT_EQ(model()->recordingAtIndex(0)->title(), "Lecture");
}

TEST_F(EditScreen, TheFirstBackspaceInAPrefilledNameEmptiesTheField) {
    auto memo = memoOf("Talk", ramp(2));
    launch();
    auto screen = open(memo);
    screen->editRecordingName();
    advance(0.5);
    auto field = alert()->textFields().front();
    ASSERT_EQ(field->text(), "Talk");
    // One backspace over the whole prefilled name.
    EXPECT_FALSE(screen->textFieldShouldChangeCharactersInRange(*field, {3, 1}, ""));
    // The range is a start and a length, so {3, 1} is the k of "Talk" and the empty replacement
    // makes it a backspace. The delegate answers false because it has already emptied the field
    // itself; true would let the field delete its one letter as well.
    EXPECT_EQ(field->text(), "");
    field->setText("Talks");
    EXPECT_TRUE(screen->textFieldShouldChangeCharactersInRange(*field, {4, 1}, ""))
        << "later backspaces delete one letter";
}

TEST_F(EditScreen, TheRidingTimeShowsHundredthsRoundedDownAndIsWrittenOnlyWhenItChanges) {
    auto memo = memoOf("memo", ramp(20));
    launch();
    auto screen = open(memo);
    auto waveform = screen->waveformViewController();
    // Rounding to the nearest hundredth would give 12.35; cutting off gives 12.34.
    waveform->setCurrentTime(12.349);
    EXPECT_EQ(screen->timeText(), "00:12.34");
    int writes = screen->timeTextWrites();
    // 12.341 is a different time with the same text. The write counter is needed because comparing
    // the text alone could not show that the label was left untouched.
    waveform->setCurrentTime(12.341);
    EXPECT_EQ(screen->timeText(), "00:12.34");
    EXPECT_EQ(screen->timeTextWrites(), writes) << "12.341 rewrites nothing";
}

TEST_F(EditScreen, SelectionRulesFollowTheMemosLength) {
    launch();
    // The flags are what the screen should answer for a selection that starts at 0 and lasts
    // `selection` seconds in a memo of `duration` seconds.
    struct Case {
        const char* name;
        double duration;
        double selection;
        bool offersSelection, canKeep, canDelete;
    };
    // Keeping needs a result of about a second and a cut that is worth making: 1.0 of 1.06 drops
    // 0.06 and is allowed, 1.0 of 1.04 drops 0.04 and is not, and 0.5 of 10 would keep too little.
    // Deleting looks at what remains: 0.5 of 10 leaves 9.5 and is allowed, 9.5 of 10 leaves 0.5
    // and is not.
    const Case cases[] = {
        {"exactly one second", 1.0, 1.0, false, false, false},
        {"just over one second", 1.01, 0.5, true, false, false},
        {"keep 1.0 of 1.06", 1.06, 1.0, true, true, false},
        {"keep 1.0 of 1.04", 1.04, 1.0, true, false, false},
        {"delete 0.5 of 10", 10, 0.5, true, false, true},
        {"delete 9.5 of 10", 10, 9.5, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case stores its own memo and opens it in the same running app, in place of the one
        // before.
        auto screen = open(memoOf(c.name, ramp(c.duration)));
        ASSERT_TRUE(screen);
        screen->loadViewIfNeeded();
        screen->beginSelectionEditing();
        screen->waveformViewController()->setSelectedTimeRange({0, c.selection});
        EXPECT_EQ(screen->canKeepSelection(), c.canKeep);
        EXPECT_EQ(screen->canDeleteSelection(), c.canDelete);
        // Selection editing is cancelled first, because the Edit Selection control is judged as it
        // looks outside that mode.
        screen->cancelTrim();
        settle();
        bool offered = false;
        // Being offered means being visible: the control counts only with an alpha above 0, and a
        // control that is not there at all counts as not offered. Only direct subviews are
        // searched.
        for (const auto& v : screen->view()->subviews())
            if (v->accessibilityLabel() == std::optional<std::string>("Edit Selection"))
                offered = v->alpha() > 0;
        EXPECT_EQ(offered, c.offersSelection);
    }
}

TEST_F(EditScreen, RecordResumesAPausedTakeAtItsEndAndOverdubsElsewhere) {
    auto memo = memoOf("memo", ramp(10));
    launch();
    auto screen = open(memo);
    screen->waveformViewController()->setCurrentTime(5.0);
    record(1.0);
    auto session = screen->compositionController()->activeCaptureSession();
    ASSERT_TRUE(session);
    // One second recorded at 5.0 leaves the playhead near 6.0. The tolerance is there because the
    // captured length need not come to exactly one second.
    EXPECT_NEAR(screen->waveformViewController()->currentTime(), 6.0, 0.06);
    // The playhead still stands at the end of the paused take, so recording goes on in the same
    // session and does not start another.
    screen->beginOrResumeCapturing();
    settle();
    EXPECT_EQ(screen->compositionController()->activeCaptureSession(), session) << "resumed";
    screen->pauseCapturing();
    settle();
    // Moving the playhead away from the take's end is what turns the next record into a new take.
    screen->waveformViewController()->setCurrentTime(2.0);
    // The chime count is a running total shared by all sessions, so tests compare it with a value
    // taken just before.
    auto chimes = MQCaptureSession::captureEndSoundEffectCount();
    screen->beginOrResumeCapturing();
    settle();
    auto overdub = screen->compositionController()->activeCaptureSession();
    ASSERT_TRUE(overdub);
    EXPECT_NE(overdub, session) << "a new take at the playhead";
    EXPECT_TRUE(overdub->isOverdub());
    // A range is a start and an end. Equal ends mark a point on the timeline, with nothing
    // selected to replace.
    EXPECT_EQ(overdub->captureInsertionRange(), (MQTimeRange{2.0, 2.0}));
    EXPECT_EQ(MQCaptureSession::captureEndSoundEffectCount(), chimes) << "no stop sound between";
    // Done ends the overdub with its chime, once, and only then dismisses.
    advance(0.5);
    screen->controlsViewDidChooseDone(*screen->controlsView());
    settle();
    EXPECT_EQ(MQCaptureSession::captureEndSoundEffectCount(), chimes + 1);
    EXPECT_FALSE(screen->compositionController()->activeCaptureSession());
}

TEST_F(EditScreen, ATakeEndedSilentlyGetsItsChimeWhenTheScreenIsDismissed) {
    auto memo = memoOf("memo", ramp(3));
    launch();
    auto screen = open(memo);
    record(1.0);
    // Undo ends the take without the chime.
    auto chimes = MQCaptureSession::captureEndSoundEffectCount();
    screen->undoManager()->undo();
    settle();
    // This makes sure that undo really ended the take; otherwise the missing chime would only mean
    // that the take was still open.
    ASSERT_FALSE(screen->compositionController()->activeCaptureSession());
    EXPECT_EQ(MQCaptureSession::captureEndSoundEffectCount(), chimes);
    bool dismissed = false;
    screen->prepareToDismissWithDismissHandler([&](bool) { dismissed = true; });
    settle();
    // The count goes up when the sound starts, while the handler waits until it has finished.
    // Settling alone does not let that much time pass.
    EXPECT_EQ(MQCaptureSession::captureEndSoundEffectCount(), chimes + 1);
    EXPECT_FALSE(dismissed) << "the chime is still playing";
    // The extra 0.05 carries the clock just beyond the end of the sound.
    advance(MQCaptureSession::CaptureEndSoundEffectDuration + 0.05);
    EXPECT_TRUE(dismissed);
    // Once is enough.
    screen->prepareToDismissWithDismissHandler(nullptr);
    // A second preparation must not play the sound again for a take that has already had its
    // chime.
    settle();
    EXPECT_EQ(MQCaptureSession::captureEndSoundEffectCount(), chimes + 1);
}

TEST_F(EditScreen, RecordingOverASelectionReplacesItAndLeavesSelectionEditing) {
    auto memo = memoOf("memo", ramp(10));
    launch();
    auto screen = open(memo);
    screen->beginSelectionEditing();
    screen->waveformViewController()->setSelectedTimeRange({2, 4});
    screen->beginOrResumeCapturing();
    settle();
    EXPECT_FALSE(screen->isInSelectionEditingMode());
    auto session = screen->compositionController()->activeCaptureSession();
    ASSERT_TRUE(session);
    // A range with a length, here 2 to 4, makes the take a replacement. With no selection the same
    // call gave an overdub at a single point.
    EXPECT_FALSE(session->isOverdub());
    EXPECT_EQ(session->captureInsertionRange(), (MQTimeRange{2, 4}));
}

TEST_F(EditScreen, UndoingATakeReloadsAtItsStartCountsAndRedoReloadsAtItsEnd) {
    auto memo = memoOf("memo", ramp(6));
    launch();
    auto screen = open(memo);
    // Taken before any recording, as the reference that undo has to reproduce sample for sample.
    auto original = samplesOf(memo);
    screen->waveformViewController()->setCurrentTime(1.0);
    record(1.0);
    screen->prepareToDismissWithDismissHandler(nullptr);  // ends the take
    settle();
    // Without this check, a take that changed nothing would make the comparison after undo pass
    // for no reason.
    ASSERT_NE(samplesOf(memo), original);
    ASSERT_TRUE(screen->undoManager()->canUndo());
    EXPECT_EQ(screen->undoManager()->undoActionName(), "Recording");
    screen->undoManager()->undo();
    settle();
    EXPECT_EQ(samplesOf(memo), original);
    // Undo returns to the exact position where the take began, so the tolerance is tiny. Redo goes
    // to the take's end, 1.0 plus about one recorded second, and gets the wider 0.06.
    EXPECT_NEAR(screen->waveformViewController()->currentTime(), 1.0, 1e-6);
    // Another process reads the count: this executable again, not a fork of
    // the running app, which can inherit a lock another thread held.
    auto reader = testing_support::ChildProcess::thisTest(
        "EditScreenChild.DISABLED_CountsOneUndo",
        {.environment = {"EDIT_TEST_COUNTERS=" + base::applicationDataDirectory().string()}});
    // The child's exit code carries its verdict: 0 means that its checks on the stored count
    // passed.
    EXPECT_EQ(reader.wait(), 0);
    screen->undoManager()->redo();
    settle();
    EXPECT_NE(samplesOf(memo), original);
    EXPECT_NEAR(screen->waveformViewController()->currentTime(), 2.0, 0.06);
    EXPECT_EQ(counted("redo-captureFragment"), 1);
}

TEST_F(EditScreen, TrimmingInPlaceKeepsTheRangeAndUndoRestoresSamplesAndSelection) {
    auto memo = memoOf("memo", ramp(4));
    launch();
    auto screen = open(memo);
    auto original = samplesOf(memo);
    screen->beginSelectionEditing();
    screen->waveformViewController()->setSelectedTimeRange({1, 2});
    bool done = false, succeeded = false;
    // The first flag keeps the selection, where false deletes it; the second puts the result in a
    // copy, where false changes the memo itself. The result arrives later through the callback, so
    // the test runs the main loop until `done` is set.
    screen->trimSelectedTimeRange(true, false, [&](bool ok) {
        done = true;
        succeeded = ok;
    });
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return done; }, 20));
    EXPECT_TRUE(succeeded);
    EXPECT_FALSE(screen->isShowingTrimProgress()) << "a short trim shows no progress bar";
    screen->cancelTrim();
    settle();
    auto trimmed = samplesOf(memo);
    // Keeping 1 to 2 of a four second memo leaves one second of frames. The first of them must be
    // the original's frame at one second, whose index is MQSampleRate.
    ASSERT_EQ(trimmed.size(), static_cast<size_t>(MQSampleRate));
    EXPECT_FLOAT_EQ(trimmed.front(), original[MQSampleRate]);
    EXPECT_EQ(counted("trim-keepSelection-inOriginal"), 1);

    screen->undoManager()->undo();
    settle();
    EXPECT_EQ(samplesOf(memo), original);
    // Undo brings back more than the audio: the screen had left selection editing with cancelTrim,
    // and it returns to it with the same range.
    EXPECT_TRUE(screen->isInSelectionEditingMode());
    EXPECT_EQ(screen->waveformViewController()->selectedTimeRange(), (MQTimeRange{1, 2}));
    EXPECT_EQ(counted("undo-trim"), 1);
}

TEST_F(EditScreen, SaveAsNewTrimsACopyDropsTheUndoActionsAndEditsTheCopy) {
    auto memo = memoOf("Interview", ramp(10));
    launch();
    auto screen = open(memo);
    screen->waveformViewController()->setCurrentTime(3);
    // This take puts an action on the undo stack. Without it, the check at the end that nothing
    // can be undone would prove nothing.
    record(0.5);
    screen->prepareToDismissWithDismissHandler(nullptr);
    settle();
    ASSERT_TRUE(screen->undoManager()->canUndo());
    // Read after the take and before the trim, so the copy is measured against the memo with its
    // recording in it.
    auto before = samplesOf(memo);
    screen->beginSelectionEditing();
    screen->waveformViewController()->setSelectedTimeRange({0, 0.5});
    bool done = false;
    // Here the selection is deleted and the result goes to a copy.
    screen->trimSelectedTimeRange(false, true, [&](bool) { done = true; });
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return done; }, 20));
    screen->cancelTrim();
    settle();
    ASSERT_EQ(model()->count(), 2u);
    std::shared_ptr<MQSavedRecording> copy;
    // The copy is recognised by having another URI than the source, so the test does not depend on
    // the order of the model's rows.
    for (const auto& r : model()->recordings())
        if (r->uri() != memo->uri())
            copy = r;
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->title(), "Interview Copy");
    EXPECT_EQ(samplesOf(memo), before) << "the original is untouched";
    // Deleting 0 to 0.5 takes half a second of frames off whatever length the memo had after the
    // take.
    EXPECT_EQ(samplesOf(copy).size(), before.size() - MQSampleRate / 2);
    EXPECT_FALSE(screen->undoManager()->canUndo());
    EXPECT_EQ(screen->compositionController()->savedRecordingURI()->absoluteString(), copy->uri());
}

TEST_F(EditScreen, ACopyWhoseTrimFailsLeavesNoCopy) {
    auto memo = memoOf("Interview", ramp(10));
    launch();
    auto screen = open(memo);
    screen->beginSelectionEditing();
    screen->waveformViewController()->setSelectedTimeRange({0, 2});
    // The source's audio goes missing before the trim reads it.
    ASSERT_FALSE(base::removeItem(memo->folder() / "take.wav"));
    // `succeeded` starts as true, so the expectation below holds only if the callback really
    // reported false.
    bool done = false, succeeded = true;
    screen->trimSelectedTimeRange(true, true, [&](bool ok) {
        done = true;
        succeeded = ok;
    });
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return done; }, 20));
    settle();
    EXPECT_FALSE(succeeded);
    ASSERT_EQ(model()->count(), 1u) << "no row without audio is left behind";
    EXPECT_EQ(model()->recordingAtIndex(0)->uri(), memo->uri());
    // The folders on disk are counted as well as the rows, since removing a row would not by
    // itself show that the copy's folder went too. The one left belongs to the source.
    size_t folders = 0;
    for (const auto& entry : std::filesystem::directory_iterator(model()->recordingsFolder()))
        folders += entry.is_directory() ? 1 : 0;
    EXPECT_EQ(folders, 1u);
}

// The second process of the undo test: reads the count it left.
TEST(EditScreenChild, DISABLED_CountsOneUndo) {
    // The parent test passes the folder in the environment. The DISABLED_ prefix keeps this test
    // out of ordinary runs, where the variable would not be set.
    const char* directory = std::getenv("EDIT_TEST_COUNTERS");
    ASSERT_TRUE(directory);
    // Opens the counters from the given folder, not through standard(), so the value has to come
    // from what the parent process stored.
    auto value = base::UsageCounters(directory).value("undo-captureFragment");
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, 1);
}

}  // namespace
