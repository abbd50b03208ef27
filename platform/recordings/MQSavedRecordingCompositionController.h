#pragma once
// The editor of one recording's composition: it records takes into it (a
// selected range is replaced by the take, an empty range at the playhead
// inserts it), undoes and redoes takes and trims, opens trim sessions and
// deletes the recording. Every change writes new files and swaps the
// composition's manifest in only when the take or trim is complete, so a
// failed or interrupted edit leaves the recording as it was. A controller for
// a new recording has no saved recording until its first take begins. Main
// queue, except deleteCompositionFromFileSystemAndDatabase.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/URL.h"
#include "recordings/MQComposition.h"
#include "recordings/MQCompositionController.h"
#include "recordings/MQTimeRange.h"

class MQCaptureInputDevice;
class MQCaptureSession;
class MQSavedRecording;
class MQSavedRecordingsModel;
class MQWaveformDataSource;

// What redo puts back.
struct MQCompositionRedoItem {
    MQComposition composition;
    bool fromCapture = false;
};

class MQSavedRecordingCompositionController : public MQCompositionController {
  public:
    // Answers whether to go on with the prepared session.
    using SessionPreparedBlock =
        std::function<bool(const std::shared_ptr<MQCaptureSession>& session,
                           const std::optional<base::Error>& error)>;
    using SessionFinishedBlock =
        std::function<void(bool success, std::optional<base::Error> error)>;
    using UndoCompletion = std::function<void(std::shared_ptr<MQCompositionRedoItem> redoItem,
                                              std::optional<base::Error> error)>;
    using RedoCompletion = std::function<void(std::optional<base::Error> error)>;
    using TrimAssetReadyBlock =
        std::function<void(const std::shared_ptr<MQSavedRecording>& source,
                           const std::shared_ptr<MQSavedRecording>& destination,
                           std::optional<base::Error> error)>;

    static std::shared_ptr<MQSavedRecordingCompositionController>
    compositionControllerForCreatingSavedRecording();
    // A controller whose composition is none when the recording is not there.
    static std::shared_ptr<MQSavedRecordingCompositionController>
    compositionControllerForExistingSavedRecordingURI(const base::URL& uri);
    // A controller that only shows the composition (a placeholder while the
    // real controller prepares): no recording behind it until one is set.
    static std::shared_ptr<MQSavedRecordingCompositionController>
    compositionControllerWithComposition(std::shared_ptr<const MQComposition> composition);

    MQSavedRecordingCompositionController(std::shared_ptr<MQSavedRecordingsModel> model,
                                          std::shared_ptr<MQSavedRecording> recording,
                                          bool missing);
    ~MQSavedRecordingCompositionController() override;

    std::shared_ptr<MQSavedRecording> savedRecording() const { return recording_; }

    // MQCompositionController:
    std::optional<base::URL> savedRecordingURI() const override;
    // A composition of another recording (a trimmed copy) makes this the
    // editor of that recording, with a history of its own.
    void setComposition(std::shared_ptr<const MQComposition> composition) override;
    bool isTopUndoableCompositionFromCapture() const override;
    void prepareToBeginEditingWithReadyBlock(ReadyBlock readyBlock) override;
    void finalizingComposedAssetWithCompletionHandler(FinalizedBlock handler) override;

    std::shared_ptr<MQCaptureSession> activeCaptureSession() const { return session_.lock(); }
    std::shared_ptr<MQWaveformDataSource> waveformDataSource();

    void beginRecordingWithInputDevice(const std::shared_ptr<MQCaptureInputDevice>& device,
                                       MQTimeRange captureInsertionRange,
                                       bool isUndoable,
                                       bool isOverdub,
                                       SessionPreparedBlock sessionPreparedBlock,
                                       SessionFinishedBlock sessionFinishedBlock);

    bool canUndo() const { return !undoStack_.empty(); }
    bool canRedo() const { return !redoStack_.empty(); }
    void performCompositionUndoWithCompletionBlock(UndoCompletion completion);
    void performCompositionRedoWithRedoItem(const std::shared_ptr<MQCompositionRedoItem>& redoItem,
                                            RedoCompletion completion);

    // In place (the source is the destination) or into a new recording (a copy).
    void beginAccessSessionToTrimAsCopy(bool asCopy, TrimAssetReadyBlock assetReadyBlock);
    // Takes in what a finished trim wrote; an in-place trim becomes undoable.
    void endTrimAccessSession();
    bool isTrimAccessSessionOpen() const { return trimSession_.has_value(); }

    // Any queue: the row and the folder go, on the main queue.
    void deleteCompositionFromFileSystemAndDatabase();

    // --- For the input device ---------------------------------------------------------
    // The take goes in (success or not, what was written is kept).
    [[nodiscard]] std::optional<base::Error> captureSessionDidFinish(MQCaptureSession& session);
    SessionFinishedBlock takeSessionFinishedBlock();

  private:
    struct UndoEntry {
        MQComposition composition;
        bool fromCapture = false;
    };
    std::weak_ptr<MQSavedRecordingCompositionController> weakSelf();
    [[nodiscard]] std::optional<base::Error> applyComposition(const MQComposition& composition);

    std::shared_ptr<MQSavedRecordingsModel> model_;
    std::shared_ptr<MQSavedRecording> recording_;
    std::weak_ptr<MQCaptureSession> session_;
    std::shared_ptr<MQWaveformDataSource> waveform_;
    SessionFinishedBlock finishedBlock_;
    std::vector<UndoEntry> undoStack_;
    std::vector<UndoEntry> redoStack_;
    struct TrimSession {
        bool asCopy;
        std::shared_ptr<MQSavedRecording> destination;
        MQComposition before;
    };
    std::optional<TrimSession> trimSession_;
};
