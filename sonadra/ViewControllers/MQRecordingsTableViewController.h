/*
 * Combines the table's data source and delegate roles with callbacks from its cells, a capture
 * session and a gesture recognizer, so that they share one set of state. At its centre is a
 * selected recording paired with a composition controller, which the selection setters take in and
 * the cell actions and the owner read back. Boolean settings, changed through setters, decide how
 * rows look and what may be done with them. The owner is held weakly and must be kept alive
 * elsewhere. Private helpers turn model, preview and session changes into updates of rows, timer
 * and selection.
 */
#pragma once
// The recordings list: one row a saved recording of the shared model, newest
// first, then filler rows (or the single "no recordings" row when empty). It
// keeps one selected recording with its composition controller, plays it
// inline through the shared preview controller, and answers every action of
// its rows: play, scrub, share, edit, delete, rename. Used as the split
// view's list column (the selection highlighted, rows never expand) and under
// the memo panel (the selected row expands, the others dim).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MQRecordingsTableViewDelegate.h"
#include "Views/MQRecordingCellDelegate.h"
#include "base/Notification.h"
#include "base/ObserverToken.h"
#include "recordings/MQCaptureSessionObserver.h"
#include "ui/controllers/TableViewController.h"
#include "ui/gestures/GestureRecognizer.h"

namespace ui {
class TapGestureRecognizer;
}
namespace base {
class Timer;
}
// Forward declarations are enough here, because the header names these types through references
// and shared or weak pointers alone. MQSavedRecording and its composition controller are declared
// by the delegate header, so that include must stay.
class MQCaptureSession;
class MQRecordingCell;
class MQRecordingsTableView;
class MQSavedRecordingsModel;

class MQRecordingsTableViewController : public ui::TableViewController,
                                        public MQRecordingCellDelegate,
                                        public MQCaptureSessionObserver,
                                        public ui::GestureRecognizerDelegate {
  public:
    static constexpr const char* CellReuseIdentifier = "_MQRecordingsCellReuseIdentifier";
    // How long rows take to dim, and how long after a deletion the fillers are counted again.
    static constexpr double AnimationDuration = 0.5;
    // A preparing state shorter than this never shows its indicator.
    static constexpr double PendingIndicatorDelay = 0.5;

    explicit MQRecordingsTableViewController(ui::TableViewStyle style = ui::TableViewStyle::Plain);
    ~MQRecordingsTableViewController() override;
    void didCreate() override;
    std::string className() const override { return "MQRecordingsTableViewController"; }

    // Null before an owner is set and after it is gone, so a caller must test the result before
    // use.
    std::shared_ptr<MQRecordingsTableViewDelegate> delegate() const { return delegate_.lock(); }
    // Taken weakly because an owner such as MQVerticalEditMemoPresentationViewController holds the
    // list by shared_ptr and passes itself here; a strong reference back would keep both alive for
    // good.
    void setDelegate(std::weak_ptr<MQRecordingsTableViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    bool showsSelection() const { return showsSelection_; }
    void setShowsSelection(bool shows);
    bool showsExpandedContentWhenSelected() const { return showsExpanded_; }
    // The memo panel turns this off while an edit screen is open and on again as the screen is
    // hidden, so the value changes during the list's life.
    void setShowsExpandedContentWhenSelected(bool shows);
    bool isEditingEnabled() const { return editingEnabled_; }
    void setEditingEnabled(bool enabled);
    // Whether a selected row keeps its playback controls hidden (true while nothing is selected).
    bool playbackControlsHidden() const { return playbackControlsHidden_ || !selectedRecording_; }
    // Clearing the flag is not enough to show controls: playbackControlsHidden() also needs a
    // selection. With the flag false and no selected recording it still returns true.
    void setPlaybackControlsHidden(bool hidden);
    bool isSelectionEnabled() const { return selectionEnabled_; }
    // The memo panel sets this from the open edit screen's AllowsListSelection option and puts it
    // back to true when that screen is hidden.
    void setSelectionEnabled(bool enabled);
    bool isShowingDisabled() const { return drawsDisabled_; }
    void setShowingDisabled(bool disabled);

    std::shared_ptr<MQSavedRecording> selectedRecording() const { return selectedRecording_; }
    std::shared_ptr<MQSavedRecordingCompositionController> selectedRecordingCompositionController()
        const {
        return selectedController_;
    }
    // Replaces only the controller and leaves selectedRecording_ as it is. The two stay a matching
    // pair only if the caller passes a controller made for the recording now selected.
    void setSelectedRecordingCompositionController(
        std::shared_ptr<MQSavedRecordingCompositionController> controller) {
        selectedController_ = std::move(controller);
    }
    // Selects without telling the delegate and hands the selection to the preview controller.
    void setSelectedRecording(const std::shared_ptr<MQSavedRecording>& recording);
    // Selects without telling the delegate or touching the preview; no controller makes one.
    void setSelectedRecording(const std::shared_ptr<MQSavedRecording>& recording,
                              std::shared_ptr<MQSavedRecordingCompositionController> controller);
    void scrollSelectedRecordingToVisible();
    // The memo panel calls this after it has appeared and again once an edit screen has gone, so
    // it must bear repeated calls.
    void reloadModelData();
    void resumeAllowingReloads();
    // The completion may be left out; its default is an empty function, which has to be tested
    // before it is called.
    void mq_runAutomatedDebuggingTestsWithCompletion(std::function<void()> completion = nullptr);

    // The filler rows after the last recording.
    const std::vector<ui::IndexPath>& indexPathsOfAdditionalBlankRows() const { return blankRows_; }
    const std::shared_ptr<ui::TapGestureRecognizer>& tapGestureRecognizer() const { return tap_; }
    std::shared_ptr<MQRecordingsTableView> recordingsTableView();

    // ui::ViewController:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void setEditing(bool editing, bool animated) override;

    // ui::TableViewDataSource:
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void commitEditingStyle(ui::TableView& tableView,
                            ui::TableViewCellEditingStyle editingStyle,
                            const ui::IndexPath& indexPath) override;
    // ui::TableViewDelegate:
    double heightForRowAtIndexPath(ui::TableView& tableView,
                                   const ui::IndexPath& indexPath) override;
    bool shouldHighlightRowAtIndexPath(ui::TableView& tableView,
                                       const ui::IndexPath& indexPath) override;
    // The optional lets the list answer with no row at all, which refuses the selection, or with a
    // row other than the one touched.
    std::optional<ui::IndexPath> willSelectRowAtIndexPath(ui::TableView& tableView,
                                                          const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // MQRecordingCellDelegate:
    void playbackCellDidRequestPreviewState(MQRecordingCell& cell, int64_t state) override;
    void playbackCellDidScrubToTime(MQRecordingCell& cell, double time) override;
    void playbackCellShareButtonTapped(MQRecordingCell& cell) override;
    void playbackCellEditButtonTapped(MQRecordingCell& cell) override;
    void playbackCellDeleteButtonTapped(MQRecordingCell& cell) override;
    void playbackCellDidRevealDeleteButton(MQRecordingCell& cell) override;
    bool playbackCellShouldBeginEditingTitleField(MQRecordingCell& cell,
                                                  MQRecordingCellTextView& titleView) override;
    // Gets the title before and after the edit and returns a string, so the list can answer with a
    // title other than the one typed.
    std::string playbackCellDidEndRetitingFromTitle(MQRecordingCell& cell,
                                                    const std::string& oldTitle,
                                                    const std::string& newTitle) override;
    void playbackCellRequestsSuspendingReloads(MQRecordingCell& cell) override;
    void playbackCellRequestsResumingReloads(MQRecordingCell& cell) override;

    // MQCaptureSessionObserver:
    void captureSessionDidFinish(MQCaptureSession& session, bool success) override;
    void captureSessionDestinationFragmentDurationDidChange(MQCaptureSession& session,
                                                            double duration) override;

    // ui::GestureRecognizerDelegate:
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                             const ui::Touch& touch) override;

  private:
    std::shared_ptr<MQSavedRecordingsModel> model() const;
    bool isUnusableRow(int64_t row) const;
    bool isSelected(const std::shared_ptr<MQSavedRecording>& recording) const;
    bool isDisabled(const std::shared_ptr<MQSavedRecording>& recording) const;
    std::vector<std::shared_ptr<MQRecordingCell>> visibleRecordingCells();
    std::shared_ptr<MQRecordingCell> cellForRecording(
        const std::shared_ptr<MQSavedRecording>& recording);
    // The result is empty when the recording has no row, so it must be checked before it is used
    // as a position.
    std::optional<ui::IndexPath> indexPathForRecording(
        const std::shared_ptr<MQSavedRecording>& recording) const;
    std::shared_ptr<MQSavedRecordingCompositionController> controllerForRecording(
        const std::shared_ptr<MQSavedRecording>& recording) const;

    void updateEditButton();
    gfx::Color backgroundColorForState() const;
    void applyDisabledRule();
    void applySeparatorRule();
    void reloadBlankRows(bool cover);
    void reloadBlankRowsAfterDelay();
    // The two flags are what separates the public setters. By their notes, the overload without a
    // controller needs notifyDelegate false and changePreview true, while the one with a
    // controller needs both false.
    void changeSelection(const std::shared_ptr<MQSavedRecording>& recording,
                         std::shared_ptr<MQSavedRecordingCompositionController> controller,
                         bool notifyDelegate,
                         bool changePreview);
    // Removes a deleted recording's row; a list left empty is reloaded whole.
    void removeRowOfDeletedRecording(const std::optional<ui::IndexPath>& indexPath);
    void modelDidChange(const base::Notification& notification);
    void reloadRowOfUpdatedRecording(const std::shared_ptr<MQSavedRecording>& recording);
    void handleExternalDeletion(const std::shared_ptr<MQSavedRecording>& deleted);
    // Takes no argument: the recording to delete is carried in recordingBeingDeleted_, which must
    // be set before this runs.
    void performDeleteOfRecordingBeingDeleted();
    void previewDidChange();
    void updatePlaybackTimer();
    void captureDeviceSessionDidChange();
    void exportedURLsDidChange();

    std::weak_ptr<MQRecordingsTableViewDelegate> delegate_;
    // By default a new list shows no highlight, no expanded row and no editing, and hides its
    // playback controls, but its rows can be selected.
    bool showsSelection_ = false;
    bool showsExpanded_ = false;
    bool editingEnabled_ = false;
    bool selectionEnabled_ = true;
    bool playbackControlsHidden_ = true;
    bool drawsDisabled_ = false;
    bool deferredReloadRequested_ = false;
    int64_t lastPreviewState_ = 0;
    // Null means nothing is selected; playbackControlsHidden() relies on this. Code that changes
    // it should consider selectedController_ in the same step.
    std::shared_ptr<MQSavedRecording> selectedRecording_;
    std::shared_ptr<MQSavedRecordingCompositionController> selectedController_;
    // indexPathsOfAdditionalBlankRows() returns this vector by reference, so a caller that keeps
    // the reference sees later changes, and its iterators may become invalid.
    std::vector<ui::IndexPath> blankRows_;
    // Held strongly so that the recording object stays alive while its deletion is pending, even
    // if the model lets go of it.
    std::shared_ptr<MQSavedRecording> recordingBeingDeleted_;
    std::shared_ptr<MQSavedRecording> recordingBeingDeselected_;
    std::shared_ptr<MQRecordingCell> cellBecomingFirstResponder_;
    // Weak, so a request to suspend reloads does not keep a cell alive; lock() gives null once the
    // cell is gone.
    std::weak_ptr<MQRecordingCell> cellRequestedReloadSuspension_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
    std::shared_ptr<MQCaptureSession> observedSession_;
    std::shared_ptr<base::Timer> playbackTimer_;
    std::vector<std::shared_ptr<base::ObserverToken>> lifeObservers_;
    // Kept apart from lifeObservers_, so that one group of tokens can be dropped without touching
    // the other.
    std::vector<std::shared_ptr<base::ObserverToken>> appearanceObservers_;
};
