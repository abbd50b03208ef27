/*
 * Edits one recording by replacing its whole composition, not by changing it in place. A take runs
 * from beginRecordingWithInputDevice through the device's session to captureSessionDidFinish, and
 * from there, like undo and redo, through applyComposition, which saves the manifest before it
 * swaps composition_ and tells the model. Trims take another path: the composition is remembered
 * at the start, the trimmed result is written to the folder outside this class, and
 * endTrimAccessSession reads it back. A take and a trim cannot be open together, because both
 * build on the composition they started from.
 */
#include "recordings/MQSavedRecordingCompositionController.h"

#include <cctype>

#include "base/Clock.h"
#include "base/Date.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/UUID.h"
#include "recordings/MQCaptureInputDevice.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQFrameworkString.h"
#include "recordings/MQLog.h"
#include "recordings/MQPendingTake.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQSavedRecordingsModel.h"
#include "recordings/MQWaveformDataSource.h"

namespace {

constexpr const char* kLogFile = "MQSavedRecordingCompositionController";

// A fresh UUID for each take means a new file does not overwrite one that the manifest or an entry
// on the undo stack still names.
std::string newFileName(const char* prefix) {
    std::string uuid = base::UUID().uuidString();
    // The cast to unsigned char matters: std::tolower is undefined for most negative values, which
    // a signed char can hold.
    for (auto& c : uuid)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::string(prefix) + "-" + uuid + ".wav";
}

// Refusals by this controller share code 20 and differ only in their description; errors from
// saving, the model or the device are passed on as they are.
base::Error editError(const std::string& description) {
    return base::Error::withDescription(MQAudioErrorDomain, 20, description);
}

}  // namespace

// No row or folder is made yet. A null recording with missing false gives an empty composition,
// and the first take creates the row.
std::shared_ptr<MQSavedRecordingCompositionController>
MQSavedRecordingCompositionController::compositionControllerForCreatingSavedRecording() {
    return base::make<MQSavedRecordingCompositionController>(
        MQSavedRecordingsModel::sharedModelForQueue(base::DispatchQueue::main()), nullptr, false);
}

// A failed lookup must be passed on as missing: a null recording alone would look like a new one,
// and a take would then create a row instead of being refused.
std::shared_ptr<MQSavedRecordingCompositionController>
MQSavedRecordingCompositionController::compositionControllerForExistingSavedRecordingURI(
    const base::URL& uri) {
    auto model = MQSavedRecordingsModel::sharedModelForQueue(base::DispatchQueue::main());
    auto recording = model->recordingWithURIRepresentation(uri);
    return base::make<MQSavedRecordingCompositionController>(model, recording, !recording);
}

MQSavedRecordingCompositionController::MQSavedRecordingCompositionController(
    std::shared_ptr<MQSavedRecordingsModel> model,
    std::shared_ptr<MQSavedRecording> recording,
    bool missing)
    : model_(std::move(model)), recording_(std::move(recording)) {
    if (missing)
        return;
    if (!recording_) {
        composition_ = std::make_shared<MQComposition>();
        return;
    }
    auto loaded = MQComposition::load(recording_->folder());
    // When no manifest can be loaded, an empty composition on the same folder stands in, so there
    // is still something to record into.
    MQComposition composition = loaded ? *loaded : MQComposition(recording_->folder(), {});
    // setComposition compares this URI with the recording's to decide whether the editor moves to
    // another recording.
    composition.setSavedRecordingURI(recording_->uri());
    composition_ = std::make_shared<MQComposition>(std::move(composition));
}

std::shared_ptr<MQSavedRecordingCompositionController>
MQSavedRecordingCompositionController::compositionControllerWithComposition(
    std::shared_ptr<const MQComposition> composition) {
    auto model = MQSavedRecordingsModel::sharedModelForQueue(base::DispatchQueue::main());
    std::shared_ptr<MQSavedRecording> recording;
    if (composition && composition->savedRecordingURI())
        recording = model->recordingWithURIRepresentation(*composition->savedRecordingURI());
    // Missing is true here even when the recording was found: it only keeps the constructor from
    // loading the folder, as the given composition is put in on the next line.
    auto controller = base::make<MQSavedRecordingCompositionController>(model, recording, true);
    controller->composition_ = std::move(composition);
    return controller;
}

MQSavedRecordingCompositionController::~MQSavedRecordingCompositionController() = default;

// The capture session and the waveform source get a weak pointer; this controller owns the
// waveform source, so a strong one held there would be a cycle.
std::weak_ptr<MQSavedRecordingCompositionController>
MQSavedRecordingCompositionController::weakSelf() {
    return std::static_pointer_cast<MQSavedRecordingCompositionController>(shared_from_this());
}

void MQSavedRecordingCompositionController::setComposition(
    std::shared_ptr<const MQComposition> composition) {
    // A composition without a URI, or with this recording's own, skips this block and keeps the
    // history. One whose recording is not found is ignored altogether.
    if (composition && composition->savedRecordingURI() &&
        (!recording_ || recording_->uri() != *composition->savedRecordingURI())) {
        auto other = model_->recordingWithURIRepresentation(*composition->savedRecordingURI());
        if (!other)
            return;
        recording_ = other;
        // Old entries belong to the previous recording. applyComposition saves into the folder of
        // recording_, so undoing one now would write the old fragments into the new recording's
        // manifest.
        undoStack_.clear();
        redoStack_.clear();
    }
    MQCompositionController::setComposition(std::move(composition));
}

// A trim on top gives false, because endTrimAccessSession pushes its entry with fromCapture false.
// Undo and redo carry the flag along.
bool MQSavedRecordingCompositionController::isTopUndoableCompositionFromCapture() const {
    return !undoStack_.empty() && undoStack_.back().fromCapture;
}

void MQSavedRecordingCompositionController::prepareToBeginEditingWithReadyBlock(
    ReadyBlock readyBlock) {
    // Only a deleted recording is refused here, with the block called before this returns. A
    // controller that has no recording yet goes on to the base class.
    if (recording_ && recording_->isDeleted()) {
        if (readyBlock)
            readyBlock(false);
        return;
    }
    MQCompositionController::prepareToBeginEditingWithReadyBlock(std::move(readyBlock));
}

void MQSavedRecordingCompositionController::finalizingComposedAssetWithCompletionHandler(
    FinalizedBlock handler) {
    // Every change is written when it is made; the row only needs the length.
    bool success = recording_ && !recording_->isDeleted() && composition_;
    if (success)
        model_->recordingCompositionDidChange(recording_);
    // The model is told at once but the handler is queued, with success fixed now: a deletion in
    // between does not change the answer.
    if (handler)
        base::DispatchQueue::main()->async([handler, success] { handler(success); });
}

std::optional<base::URL> MQSavedRecordingCompositionController::savedRecordingURI() const {
    if (!recording_)
        return std::nullopt;
    return recording_->URIRepresentation();
}

std::shared_ptr<MQWaveformDataSource> MQSavedRecordingCompositionController::waveformDataSource() {
    if (!waveform_)
        waveform_ = std::make_shared<MQWaveformDataSource>(weakSelf());
    return waveform_;
}

// The steps are: refuse, create the row, note the take, start the device, remember the session,
// ask the caller. A failure up to the device's start is reported through sessionPreparedBlock with
// a null session, and sessionFinishedBlock is then not stored.
void MQSavedRecordingCompositionController::beginRecordingWithInputDevice(
    const std::shared_ptr<MQCaptureInputDevice>& device,
    MQTimeRange range,
    bool isUndoable,
    bool isOverdub,
    SessionPreparedBlock sessionPreparedBlock,
    SessionFinishedBlock sessionFinishedBlock) {
    // The block's answer is ignored here, since there is no session to go on with.
    auto fail = [&](const base::Error& error) {
        if (sessionPreparedBlock)
            sessionPreparedBlock(nullptr, error);
    };
    if (!device || device->activeCaptureSession())
        return fail(editError("the capture device is busy"));
    // endTrimAccessSession takes a changed manifest for the trim's result, so a take landing
    // during an in-place trim would be recorded as that trim.
    if (trimSession_)
        return fail(editError("the recording is being trimmed"));
    // A null composition_ marks a recording that was not found.
    if (!composition_)
        return fail(editError("the recording is gone"));
    if (!recording_) {
        auto created = model_->createRecording(
            model_->nextRecordingDefaultLabelWithCustomTitleBase(), base::Clock::current().now());
        if (!created)
            return fail(created.error());
        // Set before the device starts: if a later step fails, the next attempt reuses this row
        // instead of creating another.
        recording_ = *created;
        // The constructor's empty composition had no folder or URI, so it is rebuilt on the new
        // row before it becomes the session's base.
        composition_ = std::make_shared<MQComposition>(
            recording_->folder(), std::vector<MQCompositionFragment>{}, recording_->uri());
    }
    auto fileName = newFileName("take");
    // A take into existing audio is noted first, so a crash cannot lose it.
    bool pending = !composition_->fragments().empty();
    if (pending) {
        MQPendingTake take{fileName, MQFramesForSeconds(range.begin),
                           MQFramesForSeconds(range.end)};
        if (auto error = take.save(recording_->folder()))
            return fail(*error);
    }
    // The session is given the composition as it stands now. captureSessionDidFinish builds both
    // the result and the undo entry from the session's base, not from composition_.
    auto session = std::make_shared<MQCaptureSession>(device, weakSelf(), device->makeInput(),
                                                      range, isUndoable, isOverdub, *composition_,
                                                      recording_->folder() / fileName);
    if (auto error = device->startSession(session)) {
        // Without this the note would stand for a take that never began.
        if (pending)
            MQPendingTake::remove(recording_->folder());
        return fail(*error);
    }
    // session_ is a weak pointer, so activeCaptureSession gives null once the session is gone,
    // even if no finish was reported.
    session_ = session;
    finishedBlock_ = std::move(sessionFinishedBlock);
    // An empty recording points at the growing file at once, so a crash keeps what was captured.
    if (composition_->fragments().empty()) {
        // The fragment has no frame count while the file grows. composition_ itself stays empty
        // until the take is finished.
        MQComposition growing(recording_->folder(), {{fileName, 0, std::nullopt}},
                              recording_->uri());
        // A failed save costs only the protection against a crash, so the capture goes on;
        // captureSessionDidFinish saves the manifest again.
        if (auto error = growing.save())
            MQLog(MQLogCategory::Default, MQLogLevelWarning, kLogFile,
                  "cannot save the growing composition: " + error->localizedDescription());
    }
    // No block counts as a yes. After a no, the device is asked to finish only if it still runs
    // this session, as the block may have ended it already.
    bool goOn = sessionPreparedBlock ? sessionPreparedBlock(session, std::nullopt) : true;
    if (!goOn && device->activeCaptureSession() == session)
        device->finishRecordingWithSession(session);
}

std::optional<base::Error> MQSavedRecordingCompositionController::captureSessionDidFinish(
    MQCaptureSession& session) {
    session_.reset();
    auto fragment = session.capturedFragment();
    bool captured = fragment.frameCount.value_or(0) > 0;
    // Nothing captured into an existing recording: its composition stays as it was.
    if (!captured && !session.baseComposition().fragments().empty()) {
        if (recording_)
            MQPendingTake::remove(recording_->folder());
        return std::nullopt;
    }
    // Also reached with nothing captured when the base was empty: saving that empty base replaces
    // the manifest that pointed at the growing file.
    auto updated = session.baseComposition();
    if (captured) {
        // In a 10 s recording, a 4 s take over the range 2 to 5 gives 11 s (10 - 3 + 4); with the
        // empty range 4 to 4 it is inserted and gives 14 s.
        const auto& range = session.captureInsertionRange();
        updated = updated.replacingRange(MQFramesForSeconds(range.begin),
                                         MQFramesForSeconds(range.end), fragment);
    }
    auto error = applyComposition(updated);
    // Removed only after the save has been tried, so a crash during the save still finds the note.
    if (recording_)
        MQPendingTake::remove(recording_->folder());
    // The entry holds the composition from before the take. A take that is not undoable leaves
    // both stacks as they were.
    if (!error && captured && session.isUndoable()) {
        undoStack_.push_back({session.baseComposition(), true});
        redoStack_.clear();
    }
    return error;
}

MQSavedRecordingCompositionController::SessionFinishedBlock
MQSavedRecordingCompositionController::takeSessionFinishedBlock() {
    auto block = std::move(finishedBlock_);
    // A moved-from std::function is left unspecified, so it is emptied explicitly; a second call
    // then gives an empty block.
    finishedBlock_ = nullptr;
    return block;
}

// Only the fragments of the argument are used; folder and URI come from recording_. Memory is
// changed after the save has worked, so on an error composition_ and, in the callers, the stacks
// stay as they were.
std::optional<base::Error> MQSavedRecordingCompositionController::applyComposition(
    const MQComposition& composition) {
    if (!recording_ || recording_->isDeleted())
        return editError("the recording is gone");
    MQComposition stored(recording_->folder(), composition.fragments(), recording_->uri());
    if (auto error = stored.save())
        return error;
    composition_ = std::make_shared<MQComposition>(std::move(stored));
    model_->recordingCompositionDidChange(recording_);
    return std::nullopt;
}

// With A on the stack and B current, undo saves A, moves B to the redo stack and hands B out as
// the redo item. It is refused during a capture, whose finish would save over it from its own
// base.
void MQSavedRecordingCompositionController::performCompositionUndoWithCompletionBlock(
    UndoCompletion completion) {
    if (undoStack_.empty() || activeCaptureSession()) {
        if (completion)
            completion(nullptr, editError("nothing to undo"));
        return;
    }
    MQComposition current = *composition_;
    // Copied rather than popped, so a failed save keeps the entry for another try.
    auto previous = undoStack_.back();
    if (auto error = applyComposition(previous.composition)) {
        if (completion)
            completion(nullptr, error);
        return;
    }
    undoStack_.pop_back();
    redoStack_.push_back({current, previous.fromCapture});
    if (completion)
        completion(std::make_shared<MQCompositionRedoItem>(
                       MQCompositionRedoItem{current, previous.fromCapture}),
                   std::nullopt);
}

void MQSavedRecordingCompositionController::performCompositionRedoWithRedoItem(
    const std::shared_ptr<MQCompositionRedoItem>& redoItem,
    RedoCompletion completion) {
    if (!redoItem || activeCaptureSession()) {
        if (completion)
            completion(editError("nothing to redo"));
        return;
    }
    MQComposition current = *composition_;
    if (auto error = applyComposition(redoItem->composition)) {
        if (completion)
            completion(error);
        return;
    }
    // Redo follows the item it is given, not the stack. The top entry is dropped only if it is the
    // same composition; the rest stay, unlike after a new take or trim.
    if (!redoStack_.empty() && redoStack_.back().composition == redoItem->composition)
        redoStack_.pop_back();
    undoStack_.push_back({current, redoItem->fromCapture});
    if (completion)
        completion(std::nullopt);
}

void MQSavedRecordingCompositionController::beginAccessSessionToTrimAsCopy(
    bool asCopy,
    TrimAssetReadyBlock assetReadyBlock) {
    auto fail = [&](const base::Error& error) {
        if (assetReadyBlock)
            assetReadyBlock(nullptr, nullptr, error);
    };
    if (!recording_ || recording_->isDeleted() || !composition_)
        return fail(editError("the recording is gone"));
    if (activeCaptureSession() || trimSession_)
        return fail(editError("the recording is busy"));
    std::shared_ptr<MQSavedRecording> destination = recording_;
    if (asCopy) {
        auto created = model_->createRecording(recording_->title(), base::Clock::current().now());
        if (!created)
            return fail(created.error());
        destination = *created;
    }
    // Opened before the block is called, so that the block may already end the session. The stored
    // composition is what an in-place trim is compared with and undone to.
    trimSession_ = TrimSession{asCopy, destination, *composition_};
    if (assetReadyBlock)
        assetReadyBlock(recording_, destination, std::nullopt);
}

void MQSavedRecordingCompositionController::endTrimAccessSession() {
    if (!trimSession_)
        return;
    // Moving the value out leaves the optional engaged, so the reset is what closes the session.
    // It comes first so that code called below sees no open trim.
    auto session = std::move(*trimSession_);
    trimSession_.reset();
    if (session.asCopy) {
        // A copy whose trim never completed holds nothing: it goes again.
        if (!MQComposition::load(session.destination->folder()))
            model_->deleteRecording(session.destination);
        else
            model_->recordingCompositionDidChange(session.destination);
        return;
    }
    auto loaded = MQComposition::load(recording_->folder());
    if (!loaded)
        return;
    loaded->setSavedRecordingURI(recording_->uri());
    // Equal fragments mean the trim changed nothing, so no undo step is added.
    if (loaded->fragments() == session.before.fragments())
        return;
    // The manifest on disk already holds the trim, so this skips applyComposition and only catches
    // up in memory.
    composition_ = std::make_shared<MQComposition>(*loaded);
    undoStack_.push_back({session.before, false});
    redoStack_.clear();
    model_->recordingCompositionDidChange(recording_);
}

void MQSavedRecordingCompositionController::deleteCompositionFromFileSystemAndDatabase() {
    auto model = model_;
    auto recording = recording_;
    if (!recording)
        return;
    // Captures the model and the recording instead of this, so the controller may be gone before
    // the main queue runs it.
    auto remove = [model, recording] { model->deleteRecording(recording); };
    if (base::DispatchQueue::isMainThread())
        remove();
    else
        base::DispatchQueue::main()->async(remove);
}
