// The edit screen's editing: takes, playback, selection editing, trims, and
// the undo and redo of takes and trims.

#include <algorithm>
#include <cmath>

#include "MQEditMemoViewController.h"
#include "MQPlaceholderWaveformDataSource.h"
#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/OperationQueue.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "base/UndoManager.h"
#include "recordings/MQActionSheetController.h"
#include "recordings/MQCaptureInputDevice.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQComposition.h"
#include "recordings/MQCompositionWaveformDataSource.h"
#include "recordings/MQFrameworkString.h"
#include "recordings/MQLog.h"
#include "recordings/MQPlaybackTime.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQSavedRecordingCompositionController.h"
#include "recordings/MQSavedRecordingPreviewController.h"
#include "recordings/MQSavedRecordingsModel.h"
#include "recordings/MQTestSettings.h"
#include "recordings/MQTrimSavedRecordingOperation.h"
#include "recordings/MQViewControllerAdditions.h"
#include "recordings/MQWaveformDataSource.h"
#include "ui/app/Application.h"
#include "ui/controls/Button.h"
#include "ui/text/Label.h"
#include "ui/views/ProgressView.h"

namespace {

constexpr const char* kLogFile = "MQEditMemoViewController";
constexpr const char* kPreviewContext = "previewRecording-waveform";

std::shared_ptr<MQSavedRecordingsModel> sharedModel() {
    return MQSavedRecordingsModel::sharedModelForQueue(base::DispatchQueue::main());
}

std::string appText(const char* key) {
    return base::localizedString(key, "Localizable", std::string());
}

// The name belongs to the action being registered, so undoTrim asks for the redo title (isUndo
// false) and runTrim and redoTrim ask for the undo title. A mode other than keep or delete gets an
// empty name.
std::string undoActionName(int64_t mode, bool isUndo) {
    if (mode == MQEditTrimModeKeep)
        return appText(isUndo ? "TITLE_FOR_TRIM_TO_RANGE_UNDO" : "TITLE_FOR_TRIM_TO_RANGE_REDO");
    if (mode == MQEditTrimModeDelete)
        return appText(isUndo ? "TITLE_FOR_DELETE_RANGE_UNDO" : "TITLE_FOR_DELETE_RANGE_REDO");
    return {};
}

}  // namespace

// --- Capture ----------------------------------------------------------------------------

void MQEditMemoViewController::controlsViewDidChooseStartRecording(MQControlsView&) {
    beginOrResumeCapturing();
}

void MQEditMemoViewController::controlsViewDidChoosePauseRecording(MQControlsView&) {
    pauseCapturing();
}

// Resumes the paused take only outside selection editing: with a selection up, the new take
// replaces the selected range even if the playhead stands where the paused take could go on.
void MQEditMemoViewController::beginOrResumeCapturing() {
    auto session = controller_->activeCaptureSession();
    // Read before the old take is ended, because captureSessionDidFinish moves the playhead to
    // that take's end. With a 3 s take paused at 2 s and the playhead dragged to 1 s, finishing
    // puts the playhead at 5 s, yet the new take still starts at 1 s.
    double t = waveform_->currentTime();
    if (!selecting_ && session && session->canResumeCapturingAtCompositionDestinationTime(t)) {
        session->resumeCapturing();
        return;
    }
    std::weak_ptr<MQEditMemoViewController> weak = base::sharedFrom(this);
    // A paused take elsewhere ends first; the new one starts at the playhead.
    endCaptureSession(false, base::weakBlock(weak, [t](const auto& self) {
                          // An empty range is a plain start point: nothing is selected, so the
                          // take begins at t as an overdub. Only selection editing swaps in a
                          // range with a length.
                          MQTimeRange range{t, t};
                          bool overdub = true;
                          if (self->selecting_) {
                              // The selection is read before cancelTrim starts hiding the overlay
                              // it comes from.
                              range = self->waveform_->selectedTimeRange();
                              self->cancelTrim();
                              overdub = false;
                          }
                          self->beginCaptureSession(range, overdub);
                      }));
}

void MQEditMemoViewController::pauseCapturing() {
    if (auto session = controller_->activeCaptureSession())
        session->pauseCapturing();
}

// Starts a new take over `range`. The take can be undone only when the memo already holds audio,
// so the first take of an empty memo registers no undo action, and the controller is told the same
// through `undoable`.
void MQEditMemoViewController::beginCaptureSession(MQTimeRange range, bool isOverdub) {
    auto composition = controller_->composition();
    bool undoable = composition && composition->composedDuration() > 0;
    pausePreviewing();
    std::weak_ptr<MQEditMemoViewController> weak = base::sharedFrom(this);
    if (undoable) {
        // This screen hands out undo_ as a responder, so it becomes first responder whenever it is
        // about to register something that can be undone.
        becomeFirstResponder();
        // The fragments are copied before recording can change them. The action is registered
        // before the start is known to succeed; undoCaptureFragment compares against this copy and
        // takes nothing out when the take added nothing.
        registerCaptureUndo(range, composition->fragments());
    }
    // The callback answers true only when the session is observed and has become the screen's
    // active one. An error, a null session or a screen that is already gone all answer false, and
    // in the first two cases the controls are told that the start failed.
    controller_->beginRecordingWithInputDevice(
        MQCaptureInputDevice::sharedCaptureDevice(), range, undoable, isOverdub,
        [weak](const std::shared_ptr<MQCaptureSession>& session,
               const std::optional<base::Error>& error) {
            auto self = weak.lock();
            if (!self)
                return false;
            if (error || !session) {
                if (self->controls_)
                    self->controls_->performFailedToStartRecordingActions();
                return false;
            }
            MQLog(MQLogCategory::Default, MQLogLevelInfo, kLogFile,
                  "*** created new fragment " + session->fragmentPath().filename().string());
            session->addCaptureSessionObserver(self);
            self->setActiveCaptureSession(session);
            return true;
        },
        nullptr);
}

// Runs the completion in every case: at once when there is no take, otherwise after the session
// has finished, whether or not finishing succeeded. Callers can therefore chain their next step
// here without checking for a session themselves, but must not assume the completion comes later.
void MQEditMemoViewController::endCaptureSession(bool withStopSound,
                                                 std::function<void()> completion) {
    auto session = controller_->activeCaptureSession();
    if (!session) {
        if (completion)
            completion();
        return;
    }
    // The chime has to be switched off before finishing starts. captureSessionDidFinish reads the
    // same setting to decide whether a chime is still owed at dismissal.
    if (!withStopSound)
        session->disableCaptureEndSoundEffect();
    session->inputDevice()->finishRecordingWithSession(
        session, [completion](bool, std::optional<base::Error>) {
            if (completion)
                completion();
        });
}

// Switches the screen between showing a live take and showing the stored composition. A null
// session means the take is over.
void MQEditMemoViewController::setActiveCaptureSession(
    const std::shared_ptr<MQCaptureSession>& session) {
    // Kept from before the switch, because both branches need to know what was shown until now:
    // the same session keeps its data source, and a reload follows only if a take was really
    // active.
    auto old = waveform_->activeCaptureSession();
    if (session) {
        capturedWhileVisible_ = true;
        shouldPlayEndSound_ = true;
        waveform_->setActiveCaptureSession(session);
        if (session != old)
            waveform_->setWaveformDataSource(session->captureWaveformDataSource());
        reloadMemoAttributes();
        // With no option bit set, the screen can neither be pushed away nor leave the recordings
        // list selectable. capturedWhileVisible_ keeps it so after selection editing ends as well.
        setDismissOptions(0);
        return;
    }
    waveform_->setActiveCaptureSession(nullptr);
    fixDefaultTitleIfNeeded();
    reloadMemoAttributes();
    // Passes false so that the shared preview is left alone; only the waveform goes from the
    // take's own data source back to the composition's.
    if (old)
        reloadWaveform(waveform_->currentTime(), false);
}

void MQEditMemoViewController::captureSessionDidFinish(MQCaptureSession& session, bool success) {
    // Ignores the end of a session that is not the one on show, so that a late notice cannot move
    // the playhead or close a newer take.
    if (waveform_->activeCaptureSession().get() != &session)
        return;
    (void)success;
    // A take that ended with its chime needs none at dismissal.
    if (session.isCaptureEndSoundEffectEnabled())
        shouldPlayEndSound_ = false;
    // The range and the length are taken from the session before the screen lets go of it below.
    MQTimeRange range = session.captureInsertionRange();
    double take = session.capturedDuration();
    // Kept for undoCaptureFragment, which needs the take's length to place the playhead on a redo
    // after the session is gone.
    lastTakeDuration_ = take;
    setActiveCaptureSession(nullptr);
    // Comes after setActiveCaptureSession, whose reload puts the playhead back at its old time. A
    // 3 s take inserted at 2 s leaves the playhead at 5 s, ready for the next take to follow on.
    waveform_->setCurrentTime(range.begin + take);
    updateCanPreviewOrCaptureOrTrim();
}

void MQEditMemoViewController::captureSessionRateDidChange(MQCaptureSession&, float) {
    if (controls_)
        controls_->setAVState(waveform_->AVState());
    updateCanPreviewOrCaptureOrTrim();
}

void MQEditMemoViewController::captureSessionDestinationFragmentDurationDidChange(
    MQCaptureSession& session,
    double) {
    updateTimeDisplay();
    // Done becomes possible once there is audio.
    if (controls_)
        controls_->setCanEnableDoneButton(session.captureDestinationComposedDuration() > 0 &&
                                          (canEnableDone_ || controller_->savedRecordingURI()));
}

// --- Undo and redo of takes -------------------------------------------------------------

void MQEditMemoViewController::registerCaptureUndo(MQTimeRange range,
                                                   std::vector<MQCompositionFragment> before) {
    // undo_ is owned by this screen, so the action holds the screen weakly; a strong reference
    // would form a cycle and keep both alive.
    std::weak_ptr<MQEditMemoViewController> weak = base::sharedFrom(this);
    undo_->registerUndoWithTarget(
        this,
        base::weakBlock(
            weak, [range, before](const auto& self) { self->undoCaptureFragment(range, before); }),
        appText("TITLE_FOR_OVERDUB_UNDO"));
}

// Takes a recorded take out again. The redo action is registered at once, while the composition's
// own undo finishes later through callbacks; the holder shared by the two carries the result
// across.
void MQEditMemoViewController::undoCaptureFragment(MQTimeRange range,
                                                   std::vector<MQCompositionFragment> before) {
    countUsage("undo-captureFragment");
    // Starts out empty. If the undo fails or finds nothing to remove, redoItem stays null and the
    // matching redo changes nothing in the composition.
    auto holder = std::make_shared<RedoHolder>();
    std::weak_ptr<MQEditMemoViewController> weak = base::sharedFrom(this);
    undo_->registerUndoWithTarget(this,
                                  base::weakBlock(weak,
                                                  [range, holder, before](const auto& self) {
                                                      self->redoCaptureFragment(range, holder,
                                                                                before);
                                                  }),
                                  appText("TITLE_FOR_OVERDUB_REDO"));
    // The take ends first; one that captured nothing left nothing to take out.
    endCaptureSession(false, base::weakBlock(weak, [holder, range, before](const auto& self) {
                          auto composition = self->controller_->composition();
                          // Fragments equal to the earlier copy mean that the take left no trace,
                          // for instance because recording never started. Undoing the composition
                          // here would remove an older edit instead, so only the waveform is
                          // reloaded.
                          if (!composition || composition->fragments() == before) {
                              self->reloadWaveform(range.begin);
                              return;
                          }
                          // Read inside the completion, after the take has been ended, since
                          // captureSessionDidFinish is what sets lastTakeDuration_.
                          holder->takeDuration = self->lastTakeDuration_;
                          self->undoComposition(holder, "take",
                                                [range](MQEditMemoViewController& screen) {
                                                    screen.reloadWaveform(range.begin);
                                                });
                      }));
}

void MQEditMemoViewController::redoCaptureFragment(MQTimeRange range,
                                                   std::shared_ptr<RedoHolder> holder,
                                                   std::vector<MQCompositionFragment> before) {
    countUsage("redo-captureFragment");
    // The undo is registered again with the same earlier fragments, so undo and redo can alternate
    // without taking a new copy.
    registerCaptureUndo(range, before);
    // The playhead goes to the end of the restored take: with range.begin at 2 s and a take of 3
    // s, it lands at 5 s.
    redoComposition(holder, "take", range.begin + holder->takeDuration);
}

// Shared by takes and trims. `done` runs only after a successful undo and only while the screen
// exists; a failure is logged and leaves the holder without a redo item.
void MQEditMemoViewController::undoComposition(
    std::shared_ptr<RedoHolder> holder,
    const std::string& what,
    std::function<void(MQEditMemoViewController&)> done) {
    std::weak_ptr<MQEditMemoViewController> weak = base::sharedFrom(this);
    controller_->performCompositionUndoWithCompletionBlock(
        [weak, holder, what, done](std::shared_ptr<MQCompositionRedoItem> item,
                                   std::optional<base::Error> error) {
            auto self = weak.lock();
            if (!self)
                return;
            if (error) {
                MQLog(MQLogCategory::Default, MQLogLevelWarning, kLogFile,
                      "undo of a " + what + " failed: " + error->localizedDescription());
                return;
            }
            // Stored before `done` runs, so the redo is ready by the time the screen shows the
            // undone state.
            holder->redoItem = std::move(item);
            done(*self);
        });
}

void MQEditMemoViewController::redoComposition(std::shared_ptr<RedoHolder> holder,
                                               const std::string& what,
                                               double reloadTime) {
    // There is no item when the undo failed, has not completed yet or had nothing to take out. The
    // redo is then dropped quietly.
    if (!holder->redoItem)
        return;
    std::weak_ptr<MQEditMemoViewController> weak = base::sharedFrom(this);
    controller_->performCompositionRedoWithRedoItem(
        holder->redoItem, [weak, what, reloadTime](std::optional<base::Error> error) {
            auto self = weak.lock();
            if (!self)
                return;
            if (error) {
                MQLog(MQLogCategory::Default, MQLogLevelWarning, kLogFile,
                      "redo of a " + what + " failed: " + error->localizedDescription());
                return;
            }
            self->reloadWaveform(reloadTime);
        });
}

// The order of the cases matters: a placeholder composition gives only its duration, a take in
// progress shows its live data, and after that comes the stored composition. The answer may be
// null when there is no composition.
std::shared_ptr<MQWaveformDataSource> MQEditMemoViewController::previewWaveformDataSource() const {
    auto composition = controller_->composition();
    if (composition && composition->isPlaceholder())
        return std::make_shared<MQPlaceholderWaveformDataSource>(composition->composedDuration());
    auto session = controller_->activeCaptureSession();
    if (session) {
        // A session in some other state, such as one that has ended, falls through to the
        // composition, which is then what there is to show.
        int64_t state = session->AVState().captureState;
        if (state == MQAVCaptureStateCapturing || state == MQAVCaptureStatePreparing ||
            state == MQAVCaptureStatePaused)
            return session->captureWaveformDataSource();
    }
    if (!composition)
        return nullptr;
    auto source = std::make_shared<MQCompositionWaveformDataSource>(composition);
    // The highlight marks a fresh take, so it is on only when the newest undoable step came from a
    // capture and not from a trim.
    source->setHighlightLastDecomposedFragment(controller_->isTopUndoableCompositionFromCapture());
    return source;
}

// Rebuilds the waveform from the controller's current state, so callers must change the
// composition first. A null source is still handed over, which replaces the old data instead of
// leaving it on show.
void MQEditMemoViewController::reloadWaveform(double initialTime, bool resetPreview) {
    if (resetPreview) {
        auto preview = MQSavedRecordingPreviewController::sharedRecordingPreviewController();
        // The preview controller is shared, so it is paused only if it is playing this memo.
        if (preview->compositionController() == controller_)
            preview->pause();
    }
    auto source = previewWaveformDataSource();
    if (source)
        source->beginLoading();
    waveform_->setWaveformDataSource(source);
    // Set after the new data source, so that the time applies to the new audio and not to the old.
    waveform_->setCurrentTime(initialTime);
    updateCanPreviewOrCaptureOrTrim();
}

// --- Playback ---------------------------------------------------------------------------

void MQEditMemoViewController::controlsViewDidChooseStartPlaying(MQControlsView&) {
    beginOrResumePreviewing();
}

void MQEditMemoViewController::controlsViewDidChoosePausePlaying(MQControlsView&) {
    pausePreviewing();
}

void MQEditMemoViewController::beginOrResumePreviewing() {
    // Any active take blocks playback, even a paused one, and so does an empty waveform.
    if (controller_->activeCaptureSession() || waveform_->duration() <= 0)
        return;
    auto preview = MQSavedRecordingPreviewController::sharedRecordingPreviewController();
    if (preview->compositionController() != controller_)
        preview->setCompositionController(controller_);
    MQTimeRange range = selecting_ ? waveform_->selectedTimeRange() : MQTimeRangeEverything;
    double start = waveform_->nextPreviewStartTime();
    // An empty range has no end of its own, so the waveform's duration stands in for it.
    double end = range.isEmpty() ? waveform_->duration() : range.end;
    // The 0.01 s margin catches a playhead that stopped just short of the end. With a selection
    // from 2 s to 5 s, a start of 4.995 s is past 4.99 s, so playback begins again at 2 s.
    if (start >= end - 0.01)
        start = range.begin;  // at the end: play again from the start
    preview->playWithTimeRange(range, start, kPreviewContext);
    waveform_->setActivePreviewController(preview);
}

void MQEditMemoViewController::pausePreviewing() {
    auto preview = MQSavedRecordingPreviewController::sharedRecordingPreviewController();
    // Both conditions keep this from disturbing another memo in the shared preview controller,
    // which makes the call harmless when nothing of this memo is playing.
    if (preview->compositionController() == controller_ && preview->AVState().isPreviewActive())
        preview->pause();
}

// --- Selection editing ------------------------------------------------------------------

void MQEditMemoViewController::beginSelectionEditing() {
    if (selecting_ || isCapturing())
        return;
    setSelectionEditing(true);
}

// Does nothing outside selection editing, so takes, failed trims, finished trims and redos can all
// call it without checking first.
void MQEditMemoViewController::cancelTrim() {
    if (selecting_)
        setSelectionEditing(false);
}

// Enters or leaves selection editing. Leaving is also the last stage of a trim: the reload that
// runTrim stored in endTrimReloadBlock_ waits until the overlay is hidden.
void MQEditMemoViewController::setSelectionEditing(bool selecting) {
    // Set first, because the button and time updates below read it.
    selecting_ = selecting;
    std::weak_ptr<MQEditMemoViewController> weak = base::sharedFrom(this);
    if (selecting) {
        setTimeDisplayType(2);
        setDismissOptions(0);
        waveform_->showSelectionOverlay();
    } else {
        setTimeDisplayType(1);
        // Once a take has been recorded on this screen, ending the selection does not give the
        // dismiss options back.
        setDismissOptions(capturedWhileVisible_ ? 0 : MQEditMemoDismissOptionsAll);
        waveform_->hideSelectionOverlayWithCompletionBlock(
            base::weakBlock(weak, [](const auto& self) {
                // Moved out and cleared before it is called, so one trim reloads the waveform at
                // most once and a later cancel cannot repeat it.
                auto block = std::move(self->endTrimReloadBlock_);
                self->endTrimReloadBlock_ = nullptr;
                if (block)
                    block();
            }));
    }
    setTitle(MQFrameworkString(selecting ? "EDIT_MEMO_SCREEN_SELECTION_MODE_TITLE"
                                         : "EDIT_MEMO_SCREEN_DEFAULT_NAVIGATION_TITLE"));
    setControlsConfiguration(selecting ? 4 : 2);
    updateTrimModeButtons();
    updateTimeDisplay();
}

bool MQEditMemoViewController::canKeepSelection() const {
    double length = MQTimeRangeDeltaWithUIPrecision(waveform_->selectedTimeRange());
    double duration = MQTimeWithUIPrecision(waveform_->duration());
    // The small 1e-9 terms absorb rounding in the subtraction. Keeping 9.95 s of 10 s leaves 0.05
    // s, which comes out as slightly more than 0.05 in doubles; without the tolerance that trim
    // would be allowed although it cuts no more than the minimum.
    return length >= 1.0 - 1e-9 && duration - length > 0.05 + 1e-9;
}

bool MQEditMemoViewController::canDeleteSelection() const {
    double length = MQTimeRangeDeltaWithUIPrecision(waveform_->selectedTimeRange());
    double duration = MQTimeWithUIPrecision(waveform_->duration());
    // The limits of canKeepSelection change places here. In a memo of 3 s, deleting 2 s leaves
    // exactly 1 s and is allowed, while deleting 2.05 s leaves 0.95 s and is refused.
    return length > 0.05 + 1e-9 && duration - length >= 1.0 - 1e-9;
}

void MQEditMemoViewController::performTrimByKeepingSelectedRange() {
    confirmTrim(true);
}

void MQEditMemoViewController::performTrimByDeletingSelectedRange() {
    confirmTrim(false);
}

// Asks before trimming. A selection outside the limits ends selection editing without showing a
// sheet.
void MQEditMemoViewController::confirmTrim(bool keep) {
    if (!(keep ? canKeepSelection() : canDeleteSelection())) {
        cancelTrim();
        return;
    }
    std::vector<std::string> titles;
    // A new memo is offered only the trim in place, so index 1, the copy, cannot be picked for it.
    if (newlyCreated_) {
        titles = {MQFrameworkString(keep ? "TRIM_TO_RANGE_CONFIRMATION_ACTION_TITLE_TRIM"
                                         : "DELETE_RANGE_CONFIRMATION_ACTION_TITLE_DELETE")};
    } else {
        titles = {MQFrameworkString(keep ? "TRIM_TO_RANGE_CONFIRMATION_OPTION_USE_ORIGINAL"
                                         : "DELETE_RANGE_CONFIRMATION_OPTION_USE_ORIGINAL"),
                  MQFrameworkString(keep ? "TRIM_TO_RANGE_CONFIRMATION_OPTION_SAVE_AS_NEW"
                                         : "DELETE_RANGE_CONFIRMATION_OPTION_SAVE_AS_NEW")};
    }
    auto sheet = std::make_shared<MQActionSheetController>(
        std::nullopt, MQFrameworkString("CANCEL"), std::move(titles));
    sheet->setActionsDestructive(!keep);
    std::weak_ptr<MQEditMemoViewController> weak = base::sharedFrom(this);
    sheet->showInViewController(shared_from_this(),
                                base::weakBlock(weak, [keep](const auto& self, int64_t index) {
                                    // Index 0 trims the memo itself, 1 a copy; anything else keeps
                                    // the selection.
                                    if (index != 0 && index != 1)
                                        return;
                                    std::weak_ptr<MQEditMemoViewController> again = self;
                                    self->trimSelectedTimeRange(keep, index == 1, [again](bool) {
                                        // runTrim calls this completion before it clears
                                        // trimRunning_ and removes the progress bar. Posting to
                                        // the main queue lets that cleanup finish first;
                                        // cancelTrim then leaves selection editing and sets off
                                        // the stored reload. It runs after a failed trim too,
                                        // where the reload block does nothing.
                                        base::DispatchQueue::main()->async([again] {
                                            if (auto screen = again.lock())
                                                screen->cancelTrim();
                                        });
                                    });
                                }));
}

// Opens an access session, runs the trim and closes the session again. Each way out must call
// endTrimAccessSession, including the error and the case where the screen has gone. The completion
// is called only once runTrim has been reached.
void MQEditMemoViewController::trimSelectedTimeRange(bool keep,
                                                     bool asCopy,
                                                     std::function<void(bool)> completion) {
    countUsage(base::format("trim-%@-%@", keep ? "keepSelection" : "deleteSelection",
                            asCopy ? "inCopy" : "inOriginal"));
    std::weak_ptr<MQEditMemoViewController> weak = base::sharedFrom(this);
    // Held strongly by the callbacks, so the access session can be ended even when the screen no
    // longer exists.
    auto controller = controller_;
    controller_->beginAccessSessionToTrimAsCopy(
        asCopy, [weak, controller, keep, asCopy, completion](
                    const std::shared_ptr<MQSavedRecording>& source,
                    const std::shared_ptr<MQSavedRecording>& destination,
                    std::optional<base::Error> error) {
            auto self = weak.lock();
            if (!self) {
                controller->endTrimAccessSession();
                return;
            }
            if (error || !source || !destination) {
                MQLog(MQLogCategory::Default, MQLogLevelWarning, kLogFile,
                      "the audio is not ready for a trim: " +
                          (error ? error->localizedDescription() : std::string("no recording")));
                self->cancelTrim();
                controller->endTrimAccessSession();
                return;
            }
            self->runTrim(keep, asCopy, source, destination, [controller, completion](bool ok) {
                controller->endTrimAccessSession();
                if (completion)
                    completion(ok);
            });
        });
}

// Prepares undo, playhead and waveform, then queues the trim operation. User input stays ignored
// until `finish` runs, so a new early return must call `finish` or the application remains
// unresponsive.
void MQEditMemoViewController::runTrim(bool keep,
                                       bool asCopy,
                                       const std::shared_ptr<MQSavedRecording>& source,
                                       const std::shared_ptr<MQSavedRecording>& destination,
                                       std::function<void(bool)> completion) {
    auto app = ui::Application::shared();
    app->beginIgnoringInteractionEvents();
    pausePreviewing();
    MQTimeRange range = waveform_->selectedTimeRange();
    double b = range.begin;
    double length = MQTimeRangeDeltaWithUIPrecision(range);
    double s = waveform_->nextPreviewStartTime();
    int64_t mode = keep ? MQEditTrimModeKeep : MQEditTrimModeDelete;
    // Where the playhead goes after the trim. Deleting closes the gap at the selection's start, so
    // b itself is right.
    double redoTime = b;
    if (keep) {
        // Keeping moves the selection's start to zero. For a selection from 4 s to 9 s, a playhead
        // at 6 s becomes 2 s, one at 3 s is raised from -1 s to 0, and one at 9 s would give 5 s,
        // the very end, and so returns to 0.
        redoTime = std::max(s - b, 0.0);
        if (redoTime >= length)
            redoTime = 0;
    }
    becomeFirstResponder();
    std::weak_ptr<MQEditMemoViewController> weak = base::sharedFrom(this);
    if (asCopy) {
        // The copy starts a history of its own.
        undo_->removeAllActionsWithTarget(this);
    } else {
        undo_->registerUndoWithTarget(
            this,
            base::weakBlock(weak, [mode, range, redoTime](
                                      const auto& self) { self->undoTrim(mode, range, redoTime); }),
            undoActionName(mode, true));
    }
    auto waveformSource = waveform_->waveformDataSource();
    // The waveform stops loading while the audio is being trimmed. `finish` lifts the pause only
    // if this call answered true.
    bool unpause = waveformSource && waveformSource->setPaused(true);
    trimRunning_ = true;
    // Shared with the delayed progress block below, which must not install a progress bar once the
    // trim is over, whether it succeeded or failed.
    auto finished = std::make_shared<bool>(false);
    auto model = sharedModel();
    // Runs once, on the main queue, with the trim's outcome.
    auto finish = [weak, finished, completion, app, asCopy, destination, model, waveformSource,
                   unpause](bool success) {
        *finished = true;
        // After a success the old source describes audio from before the trim, so its loading is
        // ended before the pause is lifted, and it does not start up again.
        if (success && waveformSource)
            waveformSource->terminateLoadingImmediately();
        if (unpause)
            waveformSource->setPaused(false);
        if (!success && asCopy && model->recordingWithURIRepresentation(destination->uri())) {
            // A copy whose trim failed holds no audio: it must not stay as a silent row.
            model->deleteRecording(destination);
        }
        if (completion)
            completion(success);
        if (auto self = weak.lock()) {
            // Cleared before updateTrimProgress, which refreshes the buttons from this flag. The
            // value 1.0 counts as finished there and removes the bar.
            self->trimRunning_ = false;
            self->updateTrimProgress(1.0);
        }
        app->endIgnoringInteractionEvents();
    };

    // Checked again because trimSelectedTimeRange can be called without confirmTrim, and because
    // the access callback may come after confirmTrim's check. The refusal still goes through
    // `finish`, which also deletes a copy that was already made.
    bool trimmable = keep ? canKeepSelection() : canDeleteSelection();
    if (!trimmable) {
        MQLog(MQLogCategory::Default, MQLogLevelInfo, kLogFile,
              "NOTE: ignoring request to trim time range: " +
                  MQTimeRangeDescription(range.begin, range.end));
        finish(false);
        return;
    }
    if (asCopy) {
        std::string copyTitle = model->nextRecordingDefaultLabelWithCustomTitleBase(base::format(
            MQFrameworkString("RECORDING_COPY_FORMAT"), source->titleDisallowingEmptyString()));
        destination->setTitle(copyTitle);
        model->saveIfNecessary();
    }
    auto operation =
        std::make_shared<MQTrimSavedRecordingOperation>(source, destination, range, mode);
    // The operation holds its own completion block, so a strong reference inside that block would
    // keep the operation alive in a cycle.
    std::weak_ptr<MQTrimSavedRecordingOperation> weakOperation = operation;
    base::DispatchQueue::main()->asyncAfter(TrimProgressDelay, [weak, finished, weakOperation] {
        auto self = weak.lock();
        auto op = weakOperation.lock();
        if (!self || !op || *finished)
            return;
        op->setProgressUpdateBlock([weak](double fraction) {
            if (auto screen = weak.lock())
                screen->updateTrimProgress(fraction);
        });
    });
    // Separate from `finished`, which is also set by a failure: the reload block has to know that
    // the audio really changed.
    auto succeeded = std::make_shared<bool>(false);
    // Runs on the operation's thread, while the operation still exists.
    operation->setCompletionBlock([weakOperation, finish, succeeded] {
        auto op = weakOperation.lock();
        bool success = op && op->success();
        // No progress report may follow the final 1.0, or the bar would come back after the trim.
        if (op)
            op->setProgressUpdateBlock(nullptr);
        base::DispatchQueue::main()->async([finish, succeeded, success] {
            *succeeded = success;
            // The flag above is set before this call, because `finish` leads to cancelTrim and
            // from there to the reload block that reads it.
            finish(success);
        });
    });
    std::string destinationURI = destination->uri();
    // Stored before the operation is queued, so it is in place however fast the trim ends.
    // setSelectionEditing runs it once the overlay is hidden; after a failed trim it leaves the
    // waveform as it is.
    endTrimReloadBlock_ = [weak, succeeded, asCopy, destinationURI, redoTime] {
        auto self = weak.lock();
        if (!self || !*succeeded)
            return;
        if (asCopy) {
            // The same controller goes on with the copy.
            auto composition =
                MQComposition::compositionLoadedForSavedRecordingURI(destinationURI, true);
            if (!composition)
                return;
            // The composition is replaced before the reload below, since previewWaveformDataSource
            // builds the waveform from whatever the controller holds.
            self->controller_->setComposition(composition);
            self->newlyCreated_ = false;
            self->reloadMemoAttributes();
        }
        self->reloadWaveform(redoTime);
    };
    // Kept in a member so that the queue outlives this call while the operation runs.
    trimQueue_ = std::make_shared<base::OperationQueue>();
    trimQueue_->addOperation(operation);
}

// Brings back the untrimmed audio together with the selection. As with takes, the redo is
// registered first and shares a holder that is filled when the undo succeeds.
void MQEditMemoViewController::undoTrim(int64_t mode, MQTimeRange range, double redoTime) {
    countUsage("undo-trim");
    auto holder = std::make_shared<RedoHolder>();
    std::weak_ptr<MQEditMemoViewController> weak = base::sharedFrom(this);
    undo_->registerUndoWithTarget(
        this,
        base::weakBlock(weak,
                        [mode, range, redoTime, holder](const auto& self) {
                            self->redoTrim(mode, range, redoTime, holder);
                        }),
        undoActionName(mode, false));
    // The overlay has to be up again before the restored range can be shown on it.
    if (!selecting_)
        setSelectionEditing(true);
    undoComposition(holder, "trim", [range](MQEditMemoViewController& screen) {
        // The reload comes first, because the old range may reach past the end of the trimmed
        // audio. Deleting 4 s to 9 s of a 10 s memo leaves 5 s, in which 9 s does not exist.
        screen.reloadWaveform(range.begin);
        // The selection comes back as it was before the trim.
        screen.waveform_->setSelectedTimeRange(range, 0.3);
    });
}

void MQEditMemoViewController::redoTrim(int64_t mode,
                                        MQTimeRange range,
                                        double redoTime,
                                        std::shared_ptr<RedoHolder> holder) {
    countUsage("redo-trim");
    std::weak_ptr<MQEditMemoViewController> weak = base::sharedFrom(this);
    undo_->registerUndoWithTarget(
        this,
        base::weakBlock(weak, [mode, range, redoTime](
                                  const auto& self) { self->undoTrim(mode, range, redoTime); }),
        undoActionName(mode, true));
    // undoTrim opened selection editing; the range it restored no longer fits the audio once the
    // trim is applied again.
    cancelTrim();
    redoComposition(holder, "trim", redoTime);
}

// Shows the bar only for fractions strictly between 0 and 1, so 0 and 1 both hide it. The flag is
// set even when no view is loaded, since the buttons and the play control depend on it and not on
// the bar.
void MQEditMemoViewController::updateTrimProgress(double fraction) {
    bool show = fraction > 0 && fraction < 1;
    showTrimProgress_ = show;
    // The bar is made on the first report that needs it, so a trim shorter than TrimProgressDelay
    // creates none.
    if (show && !progressBar_ && isViewLoaded()) {
        progressBar_ = std::make_shared<ui::ProgressView>(ui::ProgressViewStyle::Default);
        view()->addSubview(progressBar_);
        view()->setNeedsLayout();
    } else if (!show && progressBar_) {
        progressBar_->removeFromSuperview();
        progressBar_.reset();
    }
    if (progressBar_)
        progressBar_->setProgress(fraction);
    updateTrimModeButtons();
    updateCanPreviewOrCaptureOrTrim();
}

// --- What may be used -------------------------------------------------------------------

bool MQEditMemoViewController::canEnableCaptureButton() const {
    if (!MQIsRunningInStoreDemoMode())
        return true;
    auto session = controller_->activeCaptureSession();
    // A session whose limit is 0 counts as unlimited.
    if (session && session->storeDemoTimeLimit() == 0)
        return true;
    bool a =
        session && session->captureDestinationComposedDuration() < session->storeDemoTimeLimit();
    auto source = waveform_->waveformDataSource();
    // Without a data source there is no duration to compare, so recording is allowed only if no
    // session is open yet. Either test is enough: a session at 20 s with a limit of 30 s passes
    // through `a`, whatever the waveform says.
    bool b = source ? source->duration() < MQDemoRecordingSessionTimeLimit : !session;
    return a || b;
}

void MQEditMemoViewController::updateTrimModeButtons() {
    if (!modeButton_)
        return;
    auto session = controller_->activeCaptureSession();
    bool busy = false;
    if (session) {
        auto state = session->AVState();
        // A paused take does not count as busy, so the selection mode button stays usable beside
        // it.
        busy = state.captureState == MQAVCaptureStateCapturing ||
               state.captureState == MQAVCaptureStatePreparing || state.isPreviewActive();
    }
    auto composition = controller_->composition();
    double duration = composition ? composition->composedDuration() : 0;
    // A memo of 1 s or less could never pass canKeepSelection or canDeleteSelection, which both
    // need at least 1 s to remain and something more to be cut.
    bool trimmable = !selecting_ && MQTimeWithUIPrecision(duration) > 1.0;
    // Copies the values worked out above, so the block does not depend on this call's locals when
    // it is handed to the animation.
    auto apply = [=, this] {
        modeButton_->setAlpha(trimmable ? (busy ? 0.85 : 1.0) : 0.0);
        modeButton_->setEnabled(trimmable && !busy);
        double alpha = selecting_ && !showTrimProgress_ ? 1.0 : 0.0;
        for (const auto& button : {trimButton_, deleteButton_, cancelButton_}) {
            button->setAlpha(alpha);
            button->setEnabled(selecting_ && !trimRunning_);
        }
        // Depends on the alpha set in the loop just above, so it must stay after it. The name and
        // date give way to the trim buttons and return when those are hidden, which includes the
        // time a progress bar is up during selection editing.
        double labels = trimButton_->alpha() <= 0 ? 1.0 : 0.0;
        nameLabel_->setAlpha(labels);
        dateLabel_->setAlpha(labels);
    };
    // Outside a window there is nothing to see, so the values are applied directly.
    if (view()->window())
        ui::View::animate(0.3, apply);
    else
        apply();
}

void MQEditMemoViewController::updateCanPreviewOrCaptureOrTrim() {
    // Also skipped while screen updates are disabled, in which case the trim buttons below are not
    // refreshed either.
    if (!controls_ || mq_screenUpdatesDisabled(*this))
        return;
    double duration = waveform_->duration();
    controls_->setCanEnablePreviewButton(duration > 0 && !showTrimProgress_);
    controls_->setCanEnableCaptureButton(canEnableCaptureButton());
    // Follows the waveform's duration, unlike the update during a take, which asks the session. In
    // both, a memo that has a recording URI is not held back by canEnableDone_.
    controls_->setCanEnableDoneButton(duration > 0 &&
                                      (canEnableDone_ || controller_->savedRecordingURI()));
    updateTrimModeButtons();
}
