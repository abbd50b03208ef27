/*
 * Shows the saved recordings as rows, followed by filler rows that take up the space below, and
 * lets one recording be selected, played, renamed, shared or deleted. Touches, model changes and
 * deletions that alter the selection go through changeSelection, which keeps the row, the
 * composition controller, the shared preview player and the delegate in step. Model notifications
 * lead to a one-row reload, a full reload or a row removal, and a cell may hold full reloads back
 * for a while. Player notifications and a timer feed the selected row. Notifications are delivered
 * on the main queue, where the model is also used.
 */
#include "MQRecordingsTableViewController.h"

#include <algorithm>
#include <cmath>

#include "MQRecordingsTableView.h"
#include "Views/MQRecordingCell.h"
#include "base/DispatchQueue.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "base/Timer.h"
#include "recordings/MQCaptureInputDevice.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQFrameworkString.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQSavedRecordingCompositionController.h"
#include "recordings/MQSavedRecordingPreviewController.h"
#include "recordings/MQSavedRecordingService.h"
#include "recordings/MQSavedRecordingsModel.h"
#include "recordings/MQShareMemoViewController.h"
#include "recordings/MQTimeRange.h"
#include "recordings/MQViewAdditions.h"
#include "recordings/MQViewControllerAdditions.h"
#include "ui/controllers/AlertController.h"
#include "ui/controls/AlertAction.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/gestures/TapGestureRecognizer.h"
#include "ui/text/TextView.h"
#include "ui/views/Screen.h"
#include "ui/views/Touch.h"
#include "ui/views/Window.h"

namespace {

constexpr const char* kPlaybackContextName = "previewRecording-miniPlayer";
// Scrubbing within this of the end and pressing play only moves to the end.
constexpr double kEndTolerance = 0.1;

std::shared_ptr<MQSavedRecordingPreviewController> preview() {
    return MQSavedRecordingPreviewController::sharedRecordingPreviewController();
}

// Identity goes by URI because the model may hand out a new object for the same recording. Null
// matches nothing, not even another null, so a filler row is never taken for the selected one.
bool sameRecording(const std::shared_ptr<MQSavedRecording>& a,
                   const std::shared_ptr<MQSavedRecording>& b) {
    return a && b && a->uri() == b->uri();
}

}  // namespace

MQRecordingsTableViewController::MQRecordingsTableViewController(ui::TableViewStyle style)
    : ui::TableViewController(style) {}

MQRecordingsTableViewController::~MQRecordingsTableViewController() = default;

// These observers last as long as the controller, unlike those added in viewWillAppear. Their
// blocks hold it weakly, so a subscription does not keep it alive. The tap recognizer is made here
// because setSelectionEnabled uses it and may run before the view loads.
void MQRecordingsTableViewController::didCreate() {
    ui::TableViewController::didCreate();
    auto& center = base::NotificationCenter::defaultCenter();
    lifeObservers_.push_back(
        center.addObserver(MQCaptureInputDevice::CaptureSessionDidChangeNotification, nullptr,
                           base::DispatchQueue::main(),
                           base::weakBlock(this, [](const auto& self, const base::Notification&) {
                               self->captureDeviceSessionDidChange();
                           })));
    lifeObservers_.push_back(center.addObserver(
        MQSavedRecordingPreviewController::DidChangeNotification, nullptr,
        base::DispatchQueue::main(),
        base::weakBlock(
            this, [](const auto& self, const base::Notification&) { self->previewDidChange(); })));
    lifeObservers_.push_back(center.addObserver(
        base::Locale::currentLocaleDidChangeNotification, nullptr, base::DispatchQueue::main(),
        base::weakBlock(this, [](const auto& self, const base::Notification&) {
            if (self->isViewLoaded())
                self->tableView()->reloadData();
        })));
    tap_ = base::make<ui::TapGestureRecognizer>(
        base::weakBlock(this, [](const auto& self, ui::GestureRecognizer&) {
            self->changeSelection(nullptr, nullptr, true, true);
        }));
    tap_->setDelegate(base::sharedFrom<ui::GestureRecognizerDelegate>(this));
    mq_automaticallyUpdateScreenUpdatesDisabled(base::sharedFrom(this), nullptr);
}

std::shared_ptr<MQSavedRecordingsModel> MQRecordingsTableViewController::model() const {
    return MQSavedRecordingsModel::sharedModelForQueue(base::DispatchQueue::main());
}

std::shared_ptr<MQRecordingsTableView> MQRecordingsTableViewController::recordingsTableView() {
    return std::dynamic_pointer_cast<MQRecordingsTableView>(tableView());
}

// --- Rows and rules ---------------------------------------------------------------------------

bool MQRecordingsTableViewController::isUnusableRow(int64_t row) const {
    // With 3 recordings rows 0 to 2 are usable and row 3 onwards are fillers. With none, row 0 is
    // the no-content row and is unusable too. Callers check this before asking the model for a
    // row.
    auto n = static_cast<int64_t>(model()->count());
    return n == 0 || row >= n;
}

bool MQRecordingsTableViewController::isSelected(
    const std::shared_ptr<MQSavedRecording>& recording) const {
    return sameRecording(recording, selectedRecording_);
}

// The order of the checks decides. An empty list is never dimmed, while a list drawn disabled or a
// recording pending restore is dimmed whatever the selection. After that dimming applies in
// expanded mode: with A selected, B and the fillers are dimmed and A is not. While A collapses,
// recordingBeingDeselected_ keeps the others dimmed until changeSelection clears it.
bool MQRecordingsTableViewController::isDisabled(
    const std::shared_ptr<MQSavedRecording>& recording) const {
    if (model()->count() == 0)
        return false;
    if (drawsDisabled_ || (recording && recording->isPendingRestore()))
        return true;
    if (!showsExpanded_)
        return false;
    if (selectedRecording_ && !isSelected(recording))
        return true;
    if (!recordingBeingDeselected_)
        return false;
    return !sameRecording(recording, recordingBeingDeselected_);
}

gfx::Color MQRecordingsTableViewController::backgroundColorForState() const {
    // An empty list keeps the plain background even when selection is off, in line with
    // isDisabled.
    if (model()->count() == 0)
        return gfx::Color::systemBackground();
    if (!selectionEnabled_ || (selectedRecording_ && showsExpanded_))
        return MQRecordingCell::dimmedBackgroundColor();
    return gfx::Color::systemBackground();
}

std::vector<std::shared_ptr<MQRecordingCell>>
MQRecordingsTableViewController::visibleRecordingCells() {
    std::vector<std::shared_ptr<MQRecordingCell>> cells;
    // Gives an empty list before the view loads, so the setters that loop over it can be called at
    // that stage. Filler and no-content rows are MQRecordingCell objects as well and are included.
    if (!isViewLoaded())
        return cells;
    for (const auto& visible : tableView()->visibleCells())
        if (auto cell = std::dynamic_pointer_cast<MQRecordingCell>(visible))
            cells.push_back(std::move(cell));
    return cells;
}

std::optional<ui::IndexPath> MQRecordingsTableViewController::indexPathForRecording(
    const std::shared_ptr<MQSavedRecording>& recording) const {
    if (!recording)
        return std::nullopt;
    // The recording passed in may be an older object, so the model's current one is found by URI
    // before its index is asked for. The result is empty once the recording has left the model.
    auto current = model()->recordingWithURIRepresentation(recording->uri());
    auto index = model()->indexOfRecording(current);
    if (!index)
        return std::nullopt;
    return ui::IndexPath(0, static_cast<int64_t>(*index));
}

std::shared_ptr<MQRecordingCell> MQRecordingsTableViewController::cellForRecording(
    const std::shared_ptr<MQSavedRecording>& recording) {
    if (!recording)
        return nullptr;
    // Finds a cell among the visible rows. Null therefore means off screen as well as absent, and
    // callers must not read it as deleted.
    for (const auto& cell : visibleRecordingCells())
        if (sameRecording(cell->recording(), recording))
            return cell;
    return nullptr;
}

std::shared_ptr<MQSavedRecordingCompositionController>
MQRecordingsTableViewController::controllerForRecording(
    const std::shared_ptr<MQSavedRecording>& recording) const {
    // Null for a recording that is not selected, since a composition controller is kept for the
    // selection alone.
    return isSelected(recording) ? selectedController_ : nullptr;
}

void MQRecordingsTableViewController::applyDisabledRule() {
    for (const auto& cell : visibleRecordingCells())
        cell->setShowingDisabled(isDisabled(cell->recording()));
}

void MQRecordingsTableViewController::applySeparatorRule() {
    if (!isViewLoaded())
        return;
    auto table = tableView();
    auto selected = indexPathForRecording(selectedRecording_);
    auto rows = table->indexPathsForVisibleRows();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        auto cell = std::dynamic_pointer_cast<MQRecordingCell>(table->cellForRowAtIndexPath(*it));
        if (!cell)
            continue;
        // The selected row and the one above it draw full-width separators, so an expanded row is
        // framed on both sides. With row 3 selected these are rows 2 and 3; the others are set
        // back to normal.
        bool endToEnd = selected && (it->row == selected->row || it->row + 1 == selected->row);
        cell->setSeparatorInsetsDrawEndToEnd(endToEnd);
    }
}

void MQRecordingsTableViewController::updateEditButton() {
    editButtonItem()->setEnabled(model()->count() > 0);
}

// --- View ---------------------------------------------------------------------------------------

void MQRecordingsTableViewController::loadView() {
    // The table must be of this subclass: recordingsTableView() casts to it, and scrolling to the
    // selection relies on its translation of positions. The editing state is copied because it may
    // have been set before the table existed.
    auto table = base::make<MQRecordingsTableView>(ui::Screen::main()->bounds(), tableViewStyle());
    table->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth |
                               ui::ViewAutoresizingFlexibleHeight);
    table->setDataSource(base::sharedFrom<ui::TableViewDataSource>(this));
    table->setDelegate(base::sharedFrom<ui::TableViewDelegate>(this));
    table->setEditing(isEditing(), false);
    setTableView(table);
}

void MQRecordingsTableViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    // The selection belongs to selectedRecording_, so the table must not clear its own when the
    // view comes back.
    setClearsSelectionOnViewWillAppear(false);
    auto table = tableView();
    table->registerCellClass(CellReuseIdentifier, [](const std::string& identifier) {
        return base::make<MQRecordingCell>(identifier);
    });
    table->setRowHeight(ui::RowHeightAutomatic);
    table->setEstimatedRowHeight(MQRecordingCell::estimatedTableRowHeight());
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    table->setBackgroundColor(backgroundColorForState());
    // The tap gives way to the recognizers already on the view. It is added after this loop, so it
    // is not made to wait for itself.
    for (const auto& other : view()->gestureRecognizers())
        tap_->requireGestureRecognizerToFail(other);
    tap_->setEnabled(selectionEnabled_);
    view()->addGestureRecognizer(tap_);
}

void MQRecordingsTableViewController::viewWillAppear(bool animated) {
    ui::TableViewController::viewWillAppear(animated);
    // Guards against a second subscription if the view is about to appear twice without
    // disappearing between. The tokens are dropped in viewWillDisappear, which ends these
    // subscriptions.
    if (appearanceObservers_.empty()) {
        auto& center = base::NotificationCenter::defaultCenter();
        appearanceObservers_.push_back(center.addObserver(
            MQSavedRecordingsModel::DidChangeNotification, nullptr, base::DispatchQueue::main(),
            base::weakBlock(this, [](const auto& self, const base::Notification& notification) {
                self->modelDidChange(notification);
            })));
        appearanceObservers_.push_back(center.addObserver(
            MQSavedRecordingService::CompositionAVURLsBeingExportedDidChangeNotification, nullptr,
            base::DispatchQueue::main(),
            base::weakBlock(this, [](const auto& self, const base::Notification&) {
                self->exportedURLsDidChange();
            })));
    }
    updateEditButton();
}

void MQRecordingsTableViewController::viewDidAppear(bool animated) {
    ui::TableViewController::viewDidAppear(animated);
    // Model changes are not heard while the view is away, so the table is reloaded here to catch
    // up.
    reloadBlankRows(false);
    mq_runAutomatedDebuggingTestsWithCompletion(nullptr);
}

void MQRecordingsTableViewController::viewWillDisappear(bool animated) {
    ui::TableViewController::viewWillDisappear(animated);
    appearanceObservers_.clear();
}

void MQRecordingsTableViewController::mq_runAutomatedDebuggingTestsWithCompletion(
    std::function<void()> completion) {
    // There are no tests to run, so a given completion is called at once.
    if (completion)
        completion();
}

// --- Filler rows --------------------------------------------------------------------------------

void MQRecordingsTableViewController::reloadBlankRows(bool cover) {
    if (!isViewLoaded())
        return;
    auto table = tableView();
    auto n = static_cast<int64_t>(model()->count());
    // An empty model shows one no-content row and no fillers. The table is reloaded only when
    // fillers were there to remove; other callers with an empty model reload it themselves.
    if (n == 0) {
        if (!blankRows_.empty()) {
            blankRows_.clear();
            table->reloadData();
        }
        return;
    }
    double h = MQRecordingCell::estimatedTableRowHeight();
    // The table first holds the model's rows, so the last one can be measured.
    blankRows_.clear();
    table->reloadData();
    table->layoutIfNeeded();
    gfx::Rect last = table->rectForRowAtIndexPath(ui::IndexPath(0, n - 1));
    // If the visible area ends at 700, the last recording at 480 and a row is 64 high, the gap is
    // 220 and holds 3 whole fillers. A list longer than the screen gives a negative gap, which
    // counts as none, and a zero row height is kept out of the division.
    double gap = std::floor(table->bounds().maxY() - last.maxY());
    auto k = h > 0 ? static_cast<int64_t>(std::max(0.0, gap / h)) : 0;
    // Outside selection one filler is enough; during selection the gap is filled.
    if (!cover && !selectedRecording_ && k >= 1)
        k = 1;
    // With 5 recordings and 3 fillers these are rows 5, 6 and 7. numberOfRowsInSection uses how
    // many there are, so a second reload is needed for the table to learn of them.
    for (int64_t row = n; row < n + k; ++row)
        blankRows_.emplace_back(0, row);
    table->reloadData();
    // The reload has rebuilt the rows, so the table's own selection is set again from
    // selectedRecording_, without scrolling.
    if (showsSelection_) {
        if (auto selected = indexPathForRecording(selectedRecording_))
            table->selectRowAtIndexPath(*selected, true, ui::TableViewScrollPosition::None);
    }
}

void MQRecordingsTableViewController::reloadBlankRowsAfterDelay() {
    // Waits for the row's fade to run before the fillers are counted again, because that count
    // reloads the whole table.
    base::DispatchQueue::main()->asyncAfter(
        AnimationDuration,
        base::weakBlock(this, [](const auto& self) { self->reloadBlankRows(false); }));
}

// --- Data source --------------------------------------------------------------------------------

int64_t MQRecordingsTableViewController::numberOfRowsInSection(ui::TableView&, int64_t) {
    // This count must agree with the kinds of row made in cellForRowAtIndexPath: one no-content
    // row for an empty model, otherwise the recordings and then the fillers, such as 5 + 3 = 8.
    auto n = static_cast<int64_t>(model()->count());
    return n == 0 ? 1 : n + static_cast<int64_t>(blankRows_.size());
}

std::shared_ptr<ui::TableViewCell> MQRecordingsTableViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<MQRecordingCell>(
        tableView.dequeueReusableCellWithIdentifier(CellReuseIdentifier));
    if (!cell)
        cell = base::make<MQRecordingCell>(CellReuseIdentifier);
    std::shared_ptr<MQSavedRecording> recording;
    // Cells are reused, so the state of the previous row is overwritten here, and without
    // animation, since otherwise an enclosing animated update could show the change from one
    // recording to another. The variable recording stays null for filler and no-content rows, and
    // the lines below rely on that.
    ui::View::performWithoutAnimation([&] {
        auto n = static_cast<int64_t>(model()->count());
        if (n == 0) {
            cell->prepareForDisplayAsNoContentCell();
        } else if (indexPath.row >= n) {
            cell->prepareForDisplayAsBlankCell();
        } else if ((recording = model()->recordingAtIndex(static_cast<size_t>(indexPath.row)))) {
            cell->prepareForDisplayAsSavedRecording(recording);
            cell->setActionControlsVisible(!playbackControlsHidden() && isSelected(recording));
        }
        cell->setShowingSaveInProgressIndicator(
            recording && MQSavedRecordingService::sharedInstance()->isExporting(recording->url()));
        cell->setDelegate(base::sharedFrom<MQRecordingCellDelegate>(this));
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
        cell->setSelectionStyle(showsSelection_ ? ui::TableViewCellSelectionStyle::Default
                                                : ui::TableViewCellSelectionStyle::None);
        cell->setEditingEnabled(editingEnabled_);
        cell->setShowingDisabled(isDisabled(recording));
        // Player notifications reach the selected row only while it is visible, so a row that
        // scrolls back in has to read the player's present state and time itself.
        if (recording && isSelected(recording)) {
            cell->setAVState(preview()->AVState());
            cell->setCurrentTime(preview()->currentTime());
        }
    });
    return cell;
}

double MQRecordingsTableViewController::heightForRowAtIndexPath(ui::TableView&,
                                                                const ui::IndexPath&) {
    return ui::RowHeightAutomatic;
}

// --- Selection by touch -------------------------------------------------------------------------

bool MQRecordingsTableViewController::shouldHighlightRowAtIndexPath(
    ui::TableView&,
    const ui::IndexPath& indexPath) {
    if (!selectionEnabled_ || isUnusableRow(indexPath.row))
        return false;
    auto recording = model()->recordingAtIndex(static_cast<size_t>(indexPath.row));
    return !(recording && recording->isPendingRestore());
}

std::optional<ui::IndexPath> MQRecordingsTableViewController::willSelectRowAtIndexPath(
    ui::TableView&,
    const ui::IndexPath& indexPath) {
    // Filler rows are let through on purpose: a touch on one reaches didSelectRowAtIndexPath,
    // where it can clear the selection.
    if (!selectionEnabled_)
        return std::nullopt;
    return indexPath;
}

void MQRecordingsTableViewController::didSelectRowAtIndexPath(ui::TableView&,
                                                              const ui::IndexPath& indexPath) {
    bool unusable = isUnusableRow(indexPath.row);
    auto recording =
        unusable ? nullptr : model()->recordingAtIndex(static_cast<size_t>(indexPath.row));
    // With nothing selected a touch on a recording selects it. Otherwise a touch on the selected
    // row does nothing, and one elsewhere closes the selection in expanded mode or moves it to the
    // touched recording in plain mode. A filler gives a null recording, so it clears the selection
    // in both modes.
    if (!selectedRecording_ && !unusable) {
        if (recording)
            changeSelection(recording, nullptr, true, true);
        return;
    }
    auto selected = indexPathForRecording(selectedRecording_);
    if (selected && *selected == indexPath)
        return;
    changeSelection(showsExpanded_ ? nullptr : recording, nullptr, true, true);
}

bool MQRecordingsTableViewController::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&,
                                                                          const ui::Touch& touch) {
    // The tap that clears the selection takes touches below the rows and on dimmed rows. Touches
    // on ordinary rows are refused so that the table can handle them as selections.
    auto table = tableView();
    auto row = table->indexPathForRowAtPoint(touch.locationInView(table.get()));
    if (!row)
        return true;
    auto cell = std::dynamic_pointer_cast<MQRecordingCell>(table->cellForRowAtIndexPath(*row));
    return cell && cell->isShowingDisabled();
}

// --- Selection ----------------------------------------------------------------------------------

void MQRecordingsTableViewController::setSelectedRecording(
    const std::shared_ptr<MQSavedRecording>& recording) {
    // A selection made from code is not reported to the delegate, but the preview player does
    // follow it.
    changeSelection(recording, nullptr, false, true);
}

// For a caller that already has the controller: it is taken over as the selected one, and the
// preview player is left as it is.
void MQRecordingsTableViewController::setSelectedRecording(
    const std::shared_ptr<MQSavedRecording>& recording,
    std::shared_ptr<MQSavedRecordingCompositionController> controller) {
    changeSelection(recording, std::move(controller), false, false);
}

// The single place where the selection changes; a null recording clears it. Nothing happens when
// both the recording and the controller are unchanged. Selecting the same recording with a null
// controller still runs in full while selectedController_ is set, because the two controllers then
// differ.
void MQRecordingsTableViewController::changeSelection(
    const std::shared_ptr<MQSavedRecording>& recording,
    std::shared_ptr<MQSavedRecordingCompositionController> controller,
    bool notifyDelegate,
    bool changePreview) {
    if (recording == selectedRecording_ && controller == selectedController_)
        return;
    bool loaded = isViewLoaded();
    // The gap under the list is filled before the row expands. This reloads the table and may
    // replace its cells, so it has to come before the old cell is looked up.
    if (recording && loaded) {
        reloadBlankRows(true);
        mq_layoutBelowIfNeeded(*tableView());
    }
    // Must be read before selectedRecording_ is overwritten, as the row to collapse could not be
    // found afterwards.
    auto old = cellForRecording(selectedRecording_);
    selectedRecording_ = recording;
    selectedController_.reset();
    if (recording)
        selectedController_ = controller ? std::move(controller)
                                         : MQSavedRecordingCompositionController::
                                               compositionControllerForExistingSavedRecordingURI(
                                                   recording->URIRepresentation());
    // Both colour rules read selectedRecording_, so they are applied after it has changed. In
    // plain mode the selection does not dim other rows and this is skipped.
    if (showsExpanded_ && loaded) {
        ui::View::animate(AnimationDuration, [&] {
            tableView()->setBackgroundColor(backgroundColorForState());
            applyDisabledRule();
        });
    }
    // The player is switched before the new row reads its state and time below; otherwise the row
    // would show those of the previous recording.
    if (changePreview)
        preview()->setCompositionController(selectedController_);
    if (old)
        old->setActionControlsVisible(false);
    auto current = cellForRecording(recording);
    if (current) {
        current->setAVState(preview()->AVState());
        current->setCurrentTime(preview()->currentTime());
        // An expanded row takes up more of the gap, so the fillers are counted again once the
        // controls have come into view.
        current->setActionControlsVisible(
            !playbackControlsHidden(),
            base::weakBlock(this, [](const auto& self) { self->reloadBlankRows(false); }));
    }
    applySeparatorRule();
    // The delegate is told when selectedRecording_, selectedController_ and the player already
    // match, so it can query them. It is also told of a cleared selection, with a null recording.
    if (notifyDelegate) {
        if (auto d = delegate())
            d->recordingsTableViewControllerDidSelectRecording(*this, recording,
                                                               selectedController_);
    }
    if (!loaded)
        return;
    auto table = tableView();
    // A cleared selection gives an empty index path here, which leaves the table with no selected
    // row.
    if (showsSelection_)
        table->selectRowAtIndexPath(indexPathForRecording(selectedRecording_), true,
                                    ui::TableViewScrollPosition::None);
    if (showsExpanded_) {
        // Both rows go behind their neighbours while their heights change, so the rows around them
        // are drawn on top.
        if (old)
            old->superview()->sendSubviewToBack(old);
        if (current)
            current->superview()->sendSubviewToBack(current);
        if (!showsSelection_) {
            // Kept for the length of the batch so that isDisabled goes on dimming the other rows
            // while the old one closes. It is reset before the last animation, which then brings
            // the rows to their final look.
            recordingBeingDeselected_ = old ? old->recording() : nullptr;
            mq_performAnimatedTableUpdatesWithAnimationBlock(*table, [&] {
                if (auto selected = table->indexPathForSelectedRow())
                    table->deselectRowAtIndexPath(*selected, true);
                table->layoutIfNeeded();
            });
            recordingBeingDeselected_.reset();
            ui::View::animate(AnimationDuration, [&] { applyDisabledRule(); });
        }
    }
    // Comes after the height changes, so that the scrolling works with the row's new size.
    scrollSelectedRecordingToVisible();
    // A row expanded in place freezes the list under it.
    table->setScrollEnabled(!current || showsSelection_);
}

void MQRecordingsTableViewController::scrollSelectedRecordingToVisible() {
    if (!isViewLoaded())
        return;
    // The requested position has no weight of its own; the table subclass lets the shown cell
    // choose. Nothing happens when the selection is empty or no longer in the model.
    if (auto selected = indexPathForRecording(selectedRecording_))
        recordingsTableView()->scrollToRowAtIndexPath(*selected, ui::TableViewScrollPosition::None,
                                                      true);
}

// --- Settings -----------------------------------------------------------------------------------

void MQRecordingsTableViewController::setShowsExpandedContentWhenSelected(bool shows) {
    // The two settings are tied: expanded rows show their playback controls, and turning expansion
    // off hides them.
    showsExpanded_ = shows;
    setPlaybackControlsHidden(!shows);
}

void MQRecordingsTableViewController::setPlaybackControlsHidden(bool hidden) {
    if (hidden == playbackControlsHidden_)
        return;
    // Stored before the cell is looked up, so a selected row that is off screen picks the value up
    // in cellForRowAtIndexPath when it appears.
    playbackControlsHidden_ = hidden;
    auto cell = cellForRecording(selectedRecording_);
    if (!cell)
        return;
    mq_performAnimatedTableUpdatesWithAnimationBlock(*tableView(), [&] {
        cell->setActionControlsVisible(
            !hidden, base::weakBlock(this, [](const auto& self) { self->applySeparatorRule(); }));
    });
}

void MQRecordingsTableViewController::setSelectionEnabled(bool enabled) {
    if (enabled == selectionEnabled_)
        return;
    // Stored before setShowingDisabled is called, because that repaints the background from
    // selectionEnabled_.
    selectionEnabled_ = enabled;
    tap_->setEnabled(enabled);
    setShowingDisabled(!enabled);
}

void MQRecordingsTableViewController::setShowingDisabled(bool disabled) {
    if (disabled == drawsDisabled_)
        return;
    drawsDisabled_ = disabled;
    if (isViewLoaded())
        tableView()->setBackgroundColor(backgroundColorForState());
    applyDisabledRule();
}

// Updates the visible rows at once; rows made later read editingEnabled_ in cellForRowAtIndexPath.
void MQRecordingsTableViewController::setEditingEnabled(bool enabled) {
    editingEnabled_ = enabled;
    for (const auto& cell : visibleRecordingCells())
        cell->setEditingEnabled(enabled);
}

void MQRecordingsTableViewController::setShowsSelection(bool shows) {
    if (shows == showsSelection_)
        return;
    showsSelection_ = shows;
    for (const auto& cell : visibleRecordingCells())
        cell->setSelectionStyle(shows ? ui::TableViewCellSelectionStyle::Default
                                      : ui::TableViewCellSelectionStyle::None);
}

void MQRecordingsTableViewController::setEditing(bool editing, bool animated) {
    // Entering and leaving edit mode are both ignored while selection or editing is switched off.
    if (!selectionEnabled_ || !editingEnabled_)
        return;
    // Titles still being typed are committed before edit mode ends, so the text is not lost.
    if (!editing)
        for (const auto& cell : visibleRecordingCells())
            cell->commitEditedChanges();
    ui::TableViewController::setEditing(editing, animated);
}

// --- Keeping up with the model ------------------------------------------------------------------

void MQRecordingsTableViewController::reloadModelData() {
    // While the cell that asked for quiet is alive, the reload is just noted, and
    // resumeAllowingReloads makes up for it. The cell is held weakly, so its end also ends the
    // suspension.
    if (cellRequestedReloadSuspension_.lock()) {
        deferredReloadRequested_ = true;
        return;
    }
    // The selection is looked up again by URI. If the recording is gone the selection is cleared
    // and the delegate told; otherwise the fresh object replaces the old one quietly and the
    // composition controller is kept.
    if (selectedRecording_) {
        auto current = model()->recordingWithURIRepresentation(selectedRecording_->uri());
        if (!current)
            changeSelection(nullptr, nullptr, true, true);
        else
            selectedRecording_ = current;
    }
    if (isViewLoaded()) {
        // With the fillers cleared here, reloadBlankRows finds an empty model and nothing to
        // remove, so it returns without a reload. The explicit reload further down then brings up
        // the no-content row.
        if (model()->count() == 0)
            blankRows_.clear();
        tableView()->setBackgroundColor(backgroundColorForState());
    }
    reloadBlankRows(false);
    if (isViewLoaded() && model()->count() == 0)
        tableView()->reloadData();
    deferredReloadRequested_ = false;
}

void MQRecordingsTableViewController::resumeAllowingReloads() {
    // The suspension must be lifted first, or reloadModelData would just defer the reload again.
    cellRequestedReloadSuspension_.reset();
    if (deferredReloadRequested_)
        reloadModelData();
}

void MQRecordingsTableViewController::modelDidChange(const base::Notification& notification) {
    auto type = notification.userInfoValue<uint64_t>(MQSavedRecordingsModel::ChangeTypeUserInfoKey);
    // A notification without a change type is ignored altogether, including the update of the edit
    // button.
    if (!type)
        return;
    auto changed = notification.userInfoValue<std::shared_ptr<MQSavedRecording>>(
        MQSavedRecordingsModel::ChangedRecordingUserInfoKey);
    // An update during a suspension falls through to reloadModelData, which puts it off until the
    // cell is done. An update without a recording also ends there.
    if (*type == static_cast<uint64_t>(MQSavedRecordingsModelChangeType::Updated) && changed &&
        *changed && !cellRequestedReloadSuspension_.lock()) {
        // A new title or length keeps the order: only its row, when shown, changes.
        reloadRowOfUpdatedRecording(*changed);
    } else if (*type != static_cast<uint64_t>(MQSavedRecordingsModelChangeType::Deleted)) {
        reloadModelData();
    } else if (!recordingBeingDeleted_) {
        auto deleted = notification.userInfoValue<std::shared_ptr<MQSavedRecording>>(
            MQSavedRecordingsModel::ChangedRecordingUserInfoKey);
        if (deleted && *deleted)
            handleExternalDeletion(*deleted);
        else
            reloadModelData();
    }
    updateEditButton();
}

void MQRecordingsTableViewController::reloadRowOfUpdatedRecording(
    const std::shared_ptr<MQSavedRecording>& recording) {
    // A row off screen needs nothing now: cellForRowAtIndexPath reads the model when it comes into
    // view.
    auto cell = cellForRecording(recording);
    if (!cell)
        return;
    if (auto indexPath = tableView()->indexPathForCell(*cell))
        tableView()->reloadRowsAtIndexPaths({*indexPath}, ui::TableViewRowAnimation::None);
}

void MQRecordingsTableViewController::removeRowOfDeletedRecording(
    const std::optional<ui::IndexPath>& indexPath) {
    if (!isViewLoaded())
        return;
    auto table = tableView();
    // The last recording gone: the fillers give way to the one no-content row,
    // which no single row deletion can express.
    if (!indexPath || model()->count() == 0) {
        blankRows_.clear();
        table->setBackgroundColor(backgroundColorForState());
        table->reloadData();
        return;
    }
    // The model must already be one shorter and the fillers unchanged, so that the count drops by
    // exactly one, as from 5 + 3 = 8 to 4 + 3 = 7. The fillers are therefore recounted later,
    // after the fade.
    table->deleteRowsAtIndexPaths({*indexPath}, ui::TableViewRowAnimation::Fade);
    reloadBlankRowsAfterDelay();
}

void MQRecordingsTableViewController::handleExternalDeletion(
    const std::shared_ptr<MQSavedRecording>& deleted) {
    // A suspension held for another recording, such as one being renamed, must outlive this
    // deletion. Its recording is remembered, not its cell, because the reload may show it in a
    // different cell.
    std::shared_ptr<MQSavedRecording> suspended;
    if (auto cell = cellRequestedReloadSuspension_.lock())
        if (!sameRecording(cell->recording(), deleted))
            suspended = cell->recording();
    cellRequestedReloadSuspension_.reset();
    // The selection goes before the row does, so the player and the delegate let go of the deleted
    // recording first.
    if (isSelected(deleted))
        changeSelection(nullptr, nullptr, true, true);
    std::optional<ui::IndexPath> shownAt;
    if (isViewLoaded()) {
        auto table = tableView();
        // The model has already dropped the recording, so its row is found through the cells still
        // on screen, not with indexPathForRecording.
        for (const auto& cell : visibleRecordingCells())
            if (sameRecording(cell->recording(), deleted))
                shownAt = table->indexPathForCell(*cell);
    }
    // A row off screen still counts: the table reloads so its count matches the model.
    removeRowOfDeletedRecording(shownAt);
    if (suspended)
        cellRequestedReloadSuspension_ = cellForRecording(suspended);
}

void MQRecordingsTableViewController::playbackCellRequestsSuspendingReloads(MQRecordingCell& cell) {
    // One suspension is kept at a time, so a later request replaces an earlier one.
    cellRequestedReloadSuspension_ = base::sharedFrom(&cell);
}

void MQRecordingsTableViewController::playbackCellRequestsResumingReloads(MQRecordingCell&) {
    resumeAllowingReloads();
}

// --- Deleting -----------------------------------------------------------------------------------

bool MQRecordingsTableViewController::canEditRowAtIndexPath(ui::TableView& tableView,
                                                            const ui::IndexPath& indexPath) {
    // Besides fillers, this rules out a recording whose content is being modified, a dimmed row
    // and a row showing its playback controls, which has a delete button path of its own through
    // the cell delegate.
    if (isUnusableRow(indexPath.row) || !editingEnabled_)
        return false;
    auto recording = model()->recordingAtIndex(static_cast<size_t>(indexPath.row));
    if (!recording || recording->isContentBeingModified() || isDisabled(recording))
        return false;
    auto cell =
        std::dynamic_pointer_cast<MQRecordingCell>(tableView.cellForRowAtIndexPath(indexPath));
    return !(cell && cell->actionControlsVisible());
}

void MQRecordingsTableViewController::commitEditingStyle(ui::TableView& tableView,
                                                         ui::TableViewCellEditingStyle editingStyle,
                                                         const ui::IndexPath& indexPath) {
    if (editingStyle != ui::TableViewCellEditingStyle::Delete)
        return;
    auto recording = model()->recordingAtIndex(static_cast<size_t>(indexPath.row));
    if (!recording)
        return;
    auto cell =
        std::dynamic_pointer_cast<MQRecordingCell>(tableView.cellForRowAtIndexPath(indexPath));
    // The controller is obtained before the deletion, because the delegate is told of it while the
    // recording still exists. For a recording that is not selected one is made from its URI.
    auto controller =
        isSelected(recording)
            ? selectedController_
            : MQSavedRecordingCompositionController::
                  compositionControllerForExistingSavedRecordingURI(recording->URIRepresentation());
    if (auto d = delegate())
        d->recordingsTableViewControllerWillDeleteRecording(*this, recording, controller);
    // Set before the model is changed, so that modelDidChange skips the deletion and leaves the
    // row to this method.
    recordingBeingDeleted_ = recording;
    model()->deleteRecording(recording);
    if (isSelected(recording))
        changeSelection(nullptr, nullptr, true, true);
    removeRowOfDeletedRecording(indexPath);
    // If the deleted row was the one holding reloads back, nothing else may release them, so they
    // are resumed here.
    if (cell && cellRequestedReloadSuspension_.lock() == cell)
        resumeAllowingReloads();
    recordingBeingDeleted_.reset();
}

void MQRecordingsTableViewController::playbackCellDeleteButtonTapped(MQRecordingCell& cell) {
    auto recording = cell.recording();
    if (!recording)
        return;
    // Remembers what the sheet is about until one of its actions runs. The delete action reads it
    // through performDeleteOfRecordingBeingDeleted, and the cancel action clears it.
    recordingBeingDeleted_ = recording;
    std::string title =
        recording->titleDisallowingEmptyString().empty()
            ? MQFrameworkString("DELETE_MEMO_NO_LABEL")
            : base::format(MQFrameworkString("DELETE_MEMO_FORMAT"), recording->title());
    auto sheet = ui::AlertController::alertControllerWithTitle(
        std::nullopt, std::nullopt, ui::AlertControllerStyle::ActionSheet);
    std::weak_ptr<MQRecordingsTableViewController> weakList = base::sharedFrom(this);
    // The action holds the list weakly but the recording strongly. If the list is gone by the time
    // the user confirms, the recording is still deleted, straight from the model.
    sheet->addAction(ui::AlertAction::actionWithTitle(
        title, ui::AlertActionStyle::Destructive, [weakList, recording](ui::AlertAction&) {
            if (auto list = weakList.lock())
                list->performDeleteOfRecordingBeingDeleted();
            else
                MQSavedRecordingsModel::sharedModelForQueue(base::DispatchQueue::main())
                    ->deleteRecording(recording);
        }));
    sheet->addAction(ui::AlertAction::actionWithTitle(
        MQFrameworkString("CANCEL"), ui::AlertActionStyle::Cancel, [weakList](ui::AlertAction&) {
            if (auto list = weakList.lock())
                list->recordingBeingDeleted_.reset();
        }));
    presentViewController(sheet, true);
}

void MQRecordingsTableViewController::performDeleteOfRecordingBeingDeleted() {
    auto recording = recordingBeingDeleted_;
    // The row number is taken while the model still has the recording, as it cannot be found
    // afterwards. If the recording has vanished since the sheet opened, nothing is deleted and the
    // marker is just cleared.
    auto indexPath = indexPathForRecording(recording);
    if (recording && indexPath) {
        if (isSelected(recording))
            changeSelection(nullptr, nullptr, true, true);
        // The model gets its own current object, found by URI, since the remembered one may be
        // older.
        model()->deleteRecording(model()->recordingWithURIRepresentation(recording->uri()));
        removeRowOfDeletedRecording(indexPath);
    }
    recordingBeingDeleted_.reset();
}

void MQRecordingsTableViewController::playbackCellDidRevealDeleteButton(MQRecordingCell&) {
    // Showing a delete button ends title editing in the visible rows and keeps what was typed.
    for (const auto& cell : visibleRecordingCells())
        cell->commitEditedChanges();
}

void MQRecordingsTableViewController::exportedURLsDidChange() {
    auto service = MQSavedRecordingService::sharedInstance();
    // The visible rows are refreshed here; a row that appears later asks the service in
    // cellForRowAtIndexPath. Rows without a recording show no indicator.
    for (const auto& cell : visibleRecordingCells())
        cell->setShowingSaveInProgressIndicator(cell->recording() &&
                                                service->isExporting(cell->recording()->url()));
}

// --- Playback -----------------------------------------------------------------------------------

void MQRecordingsTableViewController::playbackCellDidRequestPreviewState(MQRecordingCell& cell,
                                                                         int64_t state) {
    // The state to start from is the one the selected row shows, or the player's when that row is
    // off screen.
    auto selected = cellForRecording(selectedRecording_);
    MQAVState current = selected ? selected->AVState() : preview()->AVState();
    auto player = preview();
    // The player is pointed at this row's composition first. For a row that is not selected this
    // is null.
    player->setCompositionController(controllerForRecording(cell.recording()));
    if (state == MQAVPreviewStatePlaying) {
        double duration = cell.recording() ? cell.recording()->duration() : 0;
        // With a duration of 60 and the scrubber at 59.95, 60.05 is past the end, so the player
        // just moves to 60 and does not start. At 59.8 the sum is 59.9 and playback begins.
        if (selected && selected->isScrubbing() &&
            player->currentTime() + kEndTolerance > duration) {
            player->setCurrentTime(duration);
            return;
        }
        // The row shows the preparing state at once, without waiting for the player to report it;
        // previewDidChange later replaces it with the real one.
        if (selected) {
            auto preparing = current;
            preparing.previewState = MQAVPreviewStatePreparing;
            selected->setAVState(preparing);
        }
        player->playWithTimeRange(MQTimeRangeEverything, player->currentTime(),
                                  kPlaybackContextName);
    } else {
        // The row is shown as stopped before the player is paused, for the same quick response as
        // when starting.
        if (selected) {
            auto stopped = current;
            stopped.previewState = MQAVPreviewStateNotPlaying;
            selected->setAVState(stopped);
        }
        player->pause();
    }
}

void MQRecordingsTableViewController::playbackCellDidScrubToTime(MQRecordingCell&, double time) {
    preview()->setCurrentTime(time);
}

void MQRecordingsTableViewController::previewDidChange() {
    auto player = preview();
    auto state = player->AVState();
    auto cell = cellForRecording(selectedRecording_);
    // The last state and the timer are brought up to date even when the selected row is off
    // screen, so the next notification is compared with the right state.
    bool preparingChanged = state.previewState != lastPreviewState_;
    lastPreviewState_ = state.previewState;
    updatePlaybackTimer();
    if (!cell)
        return;
    cell->setAVState(state);
    cell->setCurrentTime(player->currentTime());
    if (!preparingChanged)
        return;
    if (state.previewState == MQAVPreviewStatePreparing) {
        // The indicator waits, so a quick start never makes it flash. When the delay is over both
        // the row and the state are looked up again, since the selection or the player may have
        // moved on.
        base::DispatchQueue::main()->asyncAfter(
            PendingIndicatorDelay, base::weakBlock(this, [](const auto& self) {
                if (auto row = self->cellForRecording(self->selectedRecording_))
                    row->setShowingPreparingToPlayIndicator(preview()->AVState().previewState ==
                                                            MQAVPreviewStatePreparing);
            }));
    } else {
        cell->setShowingPreparingToPlayIndicator(false);
    }
}

void MQRecordingsTableViewController::updatePlaybackTimer() {
    bool playing = preview()->AVState().previewState == MQAVPreviewStatePlaying;
    // Safe to call repeatedly: a running timer is kept while playing and is stopped in any other
    // state, so there is at most one.
    if (!playing) {
        if (playbackTimer_) {
            playbackTimer_->invalidate();
            playbackTimer_.reset();
        }
        return;
    }
    if (playbackTimer_)
        return;
    // Moves the selected row's time along between player notifications. The common run loop mode
    // keeps it firing while the list is being scrolled.
    playbackTimer_ = base::Timer::scheduledTimerWithTimeInterval(
        MQSavedRecordingPreviewController::BlockInterval, true,
        base::weakBlock(this,
                        [](const auto& self, base::Timer&) {
                            if (auto row = self->cellForRecording(self->selectedRecording_))
                                row->setCurrentTime(preview()->currentTime());
                        }),
        base::RunLoopMode::Common);
}

// --- Share and edit -----------------------------------------------------------------------------

void MQRecordingsTableViewController::playbackCellShareButtonTapped(MQRecordingCell& cell) {
    // A title still being typed is committed first, so that the share uses the new name.
    cell.commitEditedChanges();
    // Shared by the delayed block and the two callbacks, all of which outlive this method. If
    // sharing ends or is called off before the delay is over, the flag is false and the indicator
    // never appears.
    auto stillPreparing = std::make_shared<bool>(true);
    std::weak_ptr<MQRecordingCell> weakCell = base::sharedFrom(&cell);
    base::DispatchQueue::main()->asyncAfter(PendingIndicatorDelay, [weakCell, stillPreparing] {
        if (auto row = weakCell.lock(); row && *stillPreparing)
            row->setShowingPreparingToShareIndicator(true);
    });
    auto recording = cell.recording();
    auto controller = controllerForRecording(recording);
    auto composition = controller ? controller->composition() : nullptr;
    std::weak_ptr<MQRecordingsTableViewController> weakList = base::sharedFrom(this);
    auto stillSelected = [weakList, recording] {
        auto list = weakList.lock();
        return list && list->isSelected(recording);
    };
    // The first callback says whether the share is still wanted, which it is as long as the
    // recording stays selected. The second runs when presenting is over, with or without an error,
    // and takes the indicator away if the recording is still selected.
    MQShareMemoViewController::presentInViewController(
        base::sharedFrom<ui::ViewController>(this), composition, false,
        [stillSelected, stillPreparing] {
            if (stillSelected())
                return true;
            *stillPreparing = false;
            return false;
        },
        [stillSelected, stillPreparing, weakCell](std::optional<base::Error>) {
            *stillPreparing = false;
            if (!stillSelected())
                return;
            if (auto row = weakCell.lock())
                row->setShowingPreparingToShareIndicator(false);
        });
}

void MQRecordingsTableViewController::playbackCellEditButtonTapped(MQRecordingCell& cell) {
    // Editing is left to the delegate. The controller passed along is null unless the row is the
    // selected one.
    if (auto d = delegate())
        d->recordingsTableViewControllerWantsToEditRecording(
            *this, cell.recording(), controllerForRecording(cell.recording()));
}

// --- Renaming -----------------------------------------------------------------------------------

bool MQRecordingsTableViewController::playbackCellShouldBeginEditingTitleField(
    MQRecordingCell& cell,
    MQRecordingCellTextView&) {
    // True for the nested request made from further down in this method, which must be let through
    // or the title could never take over from another text view.
    if (cellBecomingFirstResponder_.get() == &cell)
        return true;
    if (!editingEnabled_)
        return false;
    auto window = view()->window();
    auto responder = window ? window->firstResponder() : nullptr;
    // Another text view has the focus. The row is noted and told to begin editing itself, which
    // comes back to this method and is allowed above. The outer request is then refused, because
    // the editing has already been started.
    if (std::dynamic_pointer_cast<ui::TextView>(responder)) {
        cellBecomingFirstResponder_ = cellForRecording(cell.recording());
        if (cellBecomingFirstResponder_)
            cellBecomingFirstResponder_->beginEditingTitleTextField();
        cellBecomingFirstResponder_.reset();
        return false;
    }
    return true;
}

std::string MQRecordingsTableViewController::playbackCellDidEndRetitingFromTitle(
    MQRecordingCell& cell,
    const std::string&,
    const std::string& newTitle) {
    // Returns the title the row should show. An empty new title is not stored, so the old one
    // comes back; a row without a recording gets its own text back.
    auto recording = cell.recording();
    if (!recording)
        return newTitle;
    if (!newTitle.empty()) {
        recording->setTitle(newTitle);
        model()->saveIfNecessary();
    }
    return recording->title();
}

// --- Capture ------------------------------------------------------------------------------------

void MQRecordingsTableViewController::captureDeviceSessionDidChange() {
    auto session = MQCaptureInputDevice::sharedCaptureDevice()->activeCaptureSession();
    // The end of a session and a repeat for the same one are ignored, so a session is observed
    // once. A new capture also asks the list to leave edit mode.
    if (!session || session == observedSession_)
        return;
    observedSession_ = session;
    session->addCaptureSessionObserver(base::sharedFrom<MQCaptureSessionObserver>(this));
    setEditing(false, true);
}

void MQRecordingsTableViewController::captureSessionDestinationFragmentDurationDidChange(
    MQCaptureSession& session,
    double) {
    // Lets the row of the recording being captured grow its length live. The row must be visible
    // and its recording still marked as being modified; the composed duration is shown, not the
    // fragment's.
    if (mq_screenUpdatesDisabled(*this))
        return;
    auto controller = session.compositionController();
    auto recording = controller ? controller->savedRecording() : nullptr;
    auto cell = cellForRecording(recording);
    if (cell && cell->recording()->isContentBeingModified())
        cell->setDuration(session.captureDestinationComposedDuration());
}

void MQRecordingsTableViewController::captureSessionDidFinish(MQCaptureSession& session, bool) {
    session.removeCaptureSessionObserver(base::sharedFrom<MQCaptureSessionObserver>(this));
    // Cleared only for the session that finished, because a newer one may already be under
    // observation.
    if (observedSession_.get() == &session)
        observedSession_.reset();
}
