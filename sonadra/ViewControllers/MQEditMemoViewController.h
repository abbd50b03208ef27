#pragma once
// The screen of one memo being recorded and edited: the waveform with its
// playhead and the time riding on it, the memo's title and date, the trim
// buttons and the transport controls (record, play, Done). It records a take
// at the playhead (resuming a paused take where it stopped, an overdub
// elsewhere, or replacing a selection), plays the memo, trims a selection
// (kept or cut, in place or into a copy) and undoes and redoes takes and
// trims through its own undo manager. Done on a new memo with its default
// name asks to save or delete it; a tap on the title renames it. It serves
// new and existing memos; the panel and the roots show and dismiss it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Date.h"
#include "recordings/MQAVState.h"
#include "recordings/MQAVWaveformViewController.h"
#include "recordings/MQCaptureSessionObserver.h"
#include "recordings/MQComposition.h"
#include "recordings/MQControlsView.h"
#include "recordings/MQTimeRange.h"
#include "ui/controllers/ViewController.h"
#include "ui/text/TextField.h"

class MQEditMemoViewController;
class MQLayoutMetrics;
class MQSavedRecording;
class MQSavedRecordingCompositionController;
class MQWaveformDataSource;
struct MQCompositionRedoItem;

namespace base {
class ObserverToken;
class OperationQueue;
class UndoManager;
}  // namespace base
namespace ui {
class AlertController;
class Button;
class Label;
class ProgressView;
}  // namespace ui

// Dismiss options: bit value 1 lets the panel's drag push the screen away,
// bit value 2 keeps the recordings list selectable while it is on show.
using MQEditMemoDismissOptions = uint64_t;
inline constexpr MQEditMemoDismissOptions MQEditMemoDismissOptionsAll = 255;
inline constexpr MQEditMemoDismissOptions MQEditMemoDismissOptionAllowsPush = 1;
inline constexpr MQEditMemoDismissOptions MQEditMemoDismissOptionAllowsListSelection = 2;

// Trim modes, the numbers the trim operation takes.
inline constexpr int64_t MQEditTrimModeKeep = 0;
inline constexpr int64_t MQEditTrimModeDelete = 1;

class MQEditMemoViewControllerDelegate {
  public:
    virtual ~MQEditMemoViewControllerDelegate() = default;
    // Done: answers whether the delegate took the screen away.
    virtual bool editMemoViewControllerDidFinish(
        MQEditMemoViewController& editMemoViewController) = 0;
};

// Implemented by the containers that hear about changed dismiss options.
class MQEditMemoDismissOptionsObserving {
  public:
    virtual ~MQEditMemoDismissOptionsObserving() = default;
    virtual void presentedEditMemoViewControllerDidChangeDismissOptions(
        const std::shared_ptr<MQEditMemoViewController>& editMemoViewController) = 0;
};
// Hands the notice to the nearest ancestor of `from` (its parent first) that observes it.
void MQAnnounceDismissOptionsChange(
    const std::shared_ptr<ui::ViewController>& from,
    const std::shared_ptr<MQEditMemoViewController>& editMemoViewController);

class MQEditMemoViewController : public ui::ViewController,
                                 public MQCaptureSessionObserver,
                                 public MQAVWaveformViewControllerDelegate,
                                 public MQControlsViewDelegate,
                                 public ui::TextFieldDelegate {
  public:
    // The waveform's height.
    static constexpr double WaveformHeight = 227;
    // Trims that take longer than this show a progress bar.
    static constexpr double TrimProgressDelay = 1.25;

    // nullptr: a new recording.
    explicit MQEditMemoViewController(
        std::shared_ptr<MQSavedRecordingCompositionController> controller);
    ~MQEditMemoViewController() override;
    void didCreate() override;
    std::string className() const override { return "MQEditMemoViewController"; }

    const std::shared_ptr<MQSavedRecordingCompositionController>& compositionController() const {
        return controller_;
    }
    // The real controller of a screen made on a placeholder composition.
    void replacePlaceholderViewCompositionControllerWithController(
        std::shared_ptr<MQSavedRecordingCompositionController> controller);
    std::shared_ptr<MQEditMemoViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MQEditMemoViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<MQAVWaveformViewController>& waveformViewController() const {
        return waveform_;
    }
    // Loads the view first.
    std::shared_ptr<MQControlsView> controlsView();
    bool isNewlyCreatedRecording() const { return newlyCreated_; }

    // --- Name, date and time ------------------------------------------------------
    // An empty name shows the "unnamed" text.
    void setRecordingNameText(const std::string& text);
    std::string recordingNameText() const;
    void setRecordingDateText(const std::string& text);
    std::string recordingDateText() const;
    const std::string& defaultRecordingTitle() const { return defaultTitle_; }
    // The text riding on the playhead, and how often it was rewritten.
    std::string timeText() const;
    int timeTextWrites() const { return timeWrites_; }
    // 1 the current time, 2 the selection's length.
    void setTimeDisplayType(int64_t type);

    // --- Controls -----------------------------------------------------------------
    int64_t controlsConfiguration() const;
    void setControlsConfiguration(int64_t configuration, bool animate = true);
    void setControlsHidden(bool hidden);
    bool controlsHidden() const;
    void setLayoutMetrics(std::shared_ptr<MQLayoutMetrics> metrics);
    // A new recording's Done button is enabled only when allowed.
    void setCanEnableDoneButton(bool enabled);
    // False on a store demonstration device past its recording limit.
    bool canEnableCaptureButton() const;

    // --- State --------------------------------------------------------------------
    MQAVState AVState() const;
    bool isCapturing() const;
    std::shared_ptr<MQWaveformDataSource> activeWaveformDataSource() const;
    MQEditMemoDismissOptions dismissOptions() const { return dismissOptions_; }
    // Announced up the parent chain when it changes.
    void setDismissOptions(MQEditMemoDismissOptions options);
    bool canDismissForIdleEvent() const;
    // A new memo with audio and its default name.
    bool isSaveRequiredBeforeDismissal() const;

    // --- Capture and playback -------------------------------------------------------
    // Resumes a paused take at its end; elsewhere starts a take at the playhead
    // (over the selection while one is being edited).
    void beginOrResumeCapturing();
    void pauseCapturing();
    void beginOrResumePreviewing();
    void pausePreviewing();

    // --- Selection and trim ---------------------------------------------------------
    bool isInSelectionEditingMode() const { return selecting_; }
    void beginSelectionEditing();
    void cancelTrim();
    // The trim and delete buttons: a confirmation sheet, unless the selection
    // cannot be trimmed that way (then selection editing ends).
    void performTrimByKeepingSelectedRange();
    void performTrimByDeletingSelectedRange();
    // Whether the selection may be kept (at least 1 s, and 0.05 s left out) or
    // deleted (more than 0.05 s, and at least 1 s left).
    bool canKeepSelection() const;
    bool canDeleteSelection() const;
    // What the confirmation runs.
    void trimSelectedTimeRange(bool keep,
                               bool asCopy,
                               std::function<void(bool success)> completion);
    bool isShowingTrimProgress() const { return showTrimProgress_; }

    // --- Dismissal ------------------------------------------------------------------
    // Done: finishes the take, asks to save a new memo, then dismisses.
    void commitEditing();
    // For presenters: finishes the take and asks to save; the handler always hears true.
    void prepareToDismissWithDismissHandler(std::function<void(bool canDismiss)> handler);
    void dismiss();
    // Opens the rename alert (what a tap on the title does).
    void editRecordingName();

    // ui::Responder:
    bool canBecomeFirstResponder() const override { return true; }
    std::shared_ptr<base::UndoManager> undoManager() const override { return undo_; }

    // ui::ViewController:
    void loadView() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void setTitle(std::optional<std::string> title) override;

    // MQCaptureSessionObserver:
    void captureSessionDidFinish(MQCaptureSession& session, bool success) override;
    void captureSessionRateDidChange(MQCaptureSession& session, float rate) override;
    void captureSessionDestinationFragmentDurationDidChange(MQCaptureSession& session,
                                                            double duration) override;
    // MQAVWaveformViewControllerDelegate:
    void waveformViewControllerDataSourceDidChange(MQAVWaveformViewController&) override;
    void waveformViewControllerTimesDidChange(MQAVWaveformViewController&) override;
    void waveformViewControllerStateDidChange(MQAVWaveformViewController&) override;
    // MQControlsViewDelegate:
    void controlsViewDidChooseStartRecording(MQControlsView&) override;
    void controlsViewDidChoosePauseRecording(MQControlsView&) override;
    void controlsViewDidChooseStartPlaying(MQControlsView&) override;
    void controlsViewDidChoosePausePlaying(MQControlsView&) override;
    void controlsViewDidChooseDone(MQControlsView&) override;
    // ui::TextFieldDelegate:
    bool textFieldShouldChangeCharactersInRange(ui::TextField& textField,
                                                base::Range range,
                                                const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;

  private:
    // One rename alert's state.
    struct AlertContext {
        bool keyboardInputHandled = false;
        std::weak_ptr<ui::AlertController> alert;
        std::weak_ptr<ui::TextField> textField;
        std::function<void()> cancelAction;
        std::function<void()> confirmationAction;
        std::optional<std::string> targetRecordingURI;
    };

    // What an undo leaves for its redo, filled in once the undo completes.
    struct RedoHolder {
        std::shared_ptr<MQCompositionRedoItem> redoItem;
        double takeDuration = 0;
    };

    std::shared_ptr<MQSavedRecording> savedRecording() const;
    void layoutEditView();
    void updateTimeDisplay();
    void updateTrimModeButtons();
    void updateCanPreviewOrCaptureOrTrim();
    void reloadMemoAttributes();
    void fixDefaultTitleIfNeeded();
    void setActiveCaptureSession(const std::shared_ptr<MQCaptureSession>& session);
    void beginCaptureSession(MQTimeRange range, bool isOverdub);
    void endCaptureSession(bool withStopSound, std::function<void()> completion);
    // Every dismissal starts here: the take ends with its chime (or the chime
    // of a take ended silently earlier plays), then the completion.
    void finishCaptureSession(std::function<void()> completion);
    // `before`: the fragments the take started from.
    void registerCaptureUndo(MQTimeRange range, std::vector<MQCompositionFragment> before);
    void undoCaptureFragment(MQTimeRange range, std::vector<MQCompositionFragment> before);
    void redoCaptureFragment(MQTimeRange range,
                             std::shared_ptr<RedoHolder> holder,
                             std::vector<MQCompositionFragment> before);
    // The composition controller's undo or redo, logged when it fails; the
    // undo leaves its redo item in the holder.
    void undoComposition(std::shared_ptr<RedoHolder> holder,
                         const std::string& what,
                         std::function<void(MQEditMemoViewController&)> done);
    void redoComposition(std::shared_ptr<RedoHolder> holder,
                         const std::string& what,
                         double reloadTime);
    // What the waveform shows when nothing is captured.
    std::shared_ptr<MQWaveformDataSource> previewWaveformDataSource() const;
    void reloadWaveform(double initialTime, bool resetPreview = true);
    void setSelectionEditing(bool selecting);
    void confirmTrim(bool keep);
    void runTrim(bool keep,
                 bool asCopy,
                 const std::shared_ptr<MQSavedRecording>& source,
                 const std::shared_ptr<MQSavedRecording>& destination,
                 std::function<void(bool)> completion);
    void undoTrim(int64_t mode, MQTimeRange range, double redoTime);
    void redoTrim(int64_t mode,
                  MQTimeRange range,
                  double redoTime,
                  std::shared_ptr<RedoHolder> holder);
    void updateTrimProgress(double fraction);
    void showSaveAlert(std::function<void()> completion);
    void showDeleteQuestion(std::function<void()> completion);
    void showRenameAlert(std::optional<std::string> title,
                         std::optional<std::string> message,
                         const std::string& confirmationTitle,
                         const std::string& cancelTitle,
                         std::function<void(bool confirmed)> completion);
    void countUsage(const std::string& name);
    void modelDidChange(const std::shared_ptr<MQSavedRecording>& recording, uint64_t changeType);

    std::shared_ptr<MQSavedRecordingCompositionController> controller_;
    std::weak_ptr<MQEditMemoViewControllerDelegate> delegate_;
    std::shared_ptr<MQAVWaveformViewController> waveform_;
    std::shared_ptr<MQControlsView> controls_;
    std::shared_ptr<MQLayoutMetrics> metrics_;
    std::shared_ptr<base::UndoManager> undo_;
    std::shared_ptr<ui::Label> timeLabel_, nameLabel_, dateLabel_;
    std::shared_ptr<ui::Button> modeButton_, trimButton_, deleteButton_, cancelButton_;
    std::shared_ptr<ui::ProgressView> progressBar_;
    std::shared_ptr<base::OperationQueue> trimQueue_;
    std::shared_ptr<base::ObserverToken> modelObserver_;
    std::optional<AlertContext> alertContext_;
    std::function<void()> endTrimReloadBlock_;
    std::string defaultTitle_;
    std::optional<base::Date> defaultDate_;
    std::string pendingName_;
    int64_t controlsConfiguration_ = 2;
    int64_t timeDisplayType_ = 1;
    double lastShownTime_ = -1;
    double lastTakeDuration_ = 0;
    int timeWrites_ = 0;
    MQEditMemoDismissOptions dismissOptions_ = MQEditMemoDismissOptionsAll;
    bool canEnableDone_ = true;
    bool newlyCreated_ = false;
    bool commitHandled_ = false;
    bool editingFinished_ = false;
    bool capturedWhileVisible_ = false;
    bool selecting_ = false;
    bool nameChangedBeforeCreation_ = false;
    bool showTrimProgress_ = false;
    bool trimRunning_ = false;
    bool shouldPlayEndSound_ = false;
};
