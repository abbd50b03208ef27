#include "MQRecordingsTableViewController.h"

#include <algorithm>

#include "Views/MQRecordingCell.h"
#include "base/DateFormatter.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "recordings/MQLocalizedRecordingDuration.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQSavedRecordingCompositionController.h"
#include "recordings/MQSavedRecordingsModel.h"
#include "recordings/MQUIConfiguration.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"

namespace {
constexpr const char* kCellIdentifier = "MQRecordingCell";
}

MQRecordingsTableViewController::MQRecordingsTableViewController(ui::TableViewStyle style)
    : ui::TableViewController(style) {}

void MQRecordingsTableViewController::didCreate() {
    ui::TableViewController::didCreate();
    modelObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        MQSavedRecordingsModel::DidChangeNotification, nullptr, base::DispatchQueue::main(),
        base::weakBlock(
            this, [](const auto& self, const base::Notification&) { self->reloadModelData(); }));
}

std::shared_ptr<MQSavedRecordingsModel> MQRecordingsTableViewController::model() const {
    return MQSavedRecordingsModel::sharedModelForQueue(base::DispatchQueue::main());
}

void MQRecordingsTableViewController::viewDidLoad() {
    auto configuration = MQUIConfiguration::defaultConfiguration();
    tableView()->setBackgroundColor(configuration->backgroundColor);
    tableView()->setEstimatedRowHeight(MQRecordingCell::estimatedTableRowHeight());
}

void MQRecordingsTableViewController::setSelectionEnabled(bool enabled) {
    selectionEnabled_ = enabled;
}

void MQRecordingsTableViewController::setSelectedRecording(
    const std::shared_ptr<MQSavedRecording>& recording,
    std::shared_ptr<MQSavedRecordingCompositionController> controller) {
    if (recording && !controller)
        controller = MQSavedRecordingCompositionController::
            compositionControllerForExistingSavedRecordingURI(recording->URIRepresentation());
    selectedRecording_ = recording;
    selectedController_ = recording ? std::move(controller) : nullptr;
    showSelectionInTable();
    updateExpandedRows();
}

void MQRecordingsTableViewController::reloadModelData() {
    if (selectedRecording_ && !model()->recordingWithURIRepresentation(selectedRecording_->uri())) {
        selectedRecording_.reset();
        selectedController_.reset();
        if (auto d = delegate())
            d->recordingsTableViewControllerDidSelectRecording(*this, nullptr, nullptr);
    }
    if (isViewLoaded()) {
        tableView()->reloadData();
        showSelectionInTable();
    }
}

void MQRecordingsTableViewController::showSelectionInTable() {
    if (!isViewLoaded())
        return;
    auto table = tableView();
    auto index = model()->indexOfRecording(selectedRecording_);
    if (showsSelection_ && index)
        table->selectRowAtIndexPath(ui::IndexPath(0, static_cast<int64_t>(*index)), false,
                                    ui::TableViewScrollPosition::None);
    else
        table->selectRowAtIndexPath(std::nullopt, false, ui::TableViewScrollPosition::None);
}

void MQRecordingsTableViewController::setEditing(bool editing, bool animated) {
    if (editing && (!selectionEnabled_ || !editingEnabled_))
        return;
    ui::TableViewController::setEditing(editing, animated);
}

int64_t MQRecordingsTableViewController::numberOfRowsInSection(ui::TableView&, int64_t) {
    // An empty list shows the one row that says so.
    return std::max<int64_t>(1, static_cast<int64_t>(model()->count()));
}

bool MQRecordingsTableViewController::canEditRowAtIndexPath(ui::TableView&,
                                                            const ui::IndexPath& indexPath) {
    return editingEnabled_ && model()->recordingAtIndex(static_cast<size_t>(indexPath.row));
}

std::shared_ptr<ui::TableViewCell> MQRecordingsTableViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<MQRecordingCell>(
        tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = base::make<MQRecordingCell>(kCellIdentifier);
    auto recording = model()->recordingAtIndex(static_cast<size_t>(indexPath.row));
    cell->setEditingEnabled(editingEnabled_);
    if (!recording) {
        cell->prepareForDisplayAsNoContentCell();
        return cell;
    }
    cell->prepareForDisplayAsSavedRecording(recording);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    bool selected = selectedRecording_ && selectedRecording_->uri() == recording->uri();
    cell->setActionControlsVisible(selected && showsExpanded_ && !playbackControlsHidden_);
    cell->setAccessibilityLabel(recording->titleDisallowingEmptyString());
    return cell;
}

double MQRecordingsTableViewController::heightForRowAtIndexPath(ui::TableView&,
                                                                const ui::IndexPath&) {
    return ui::RowHeightAutomatic;
}

void MQRecordingsTableViewController::updateExpandedRows() {
    if (!isViewLoaded())
        return;
    auto table = tableView();
    for (const auto& visible : table->visibleCells()) {
        auto cell = std::dynamic_pointer_cast<MQRecordingCell>(visible);
        if (!cell || !cell->recording())
            continue;
        bool selected = selectedRecording_ && selectedRecording_->uri() == cell->recording()->uri();
        cell->setActionControlsVisible(selected && showsExpanded_ && !playbackControlsHidden_);
    }
    table->beginUpdates();
    table->endUpdates();
}

std::optional<ui::IndexPath> MQRecordingsTableViewController::willSelectRowAtIndexPath(
    ui::TableView&,
    const ui::IndexPath& indexPath) {
    if (!selectionEnabled_)
        return std::nullopt;
    return indexPath;
}

void MQRecordingsTableViewController::didSelectRowAtIndexPath(ui::TableView&,
                                                              const ui::IndexPath& indexPath) {
    auto recording = model()->recordingAtIndex(static_cast<size_t>(indexPath.row));
    if (!recording)
        return;
    setSelectedRecording(recording, nullptr);
    if (auto d = delegate())
        d->recordingsTableViewControllerDidSelectRecording(*this, selectedRecording_,
                                                           selectedController_);
}

void MQRecordingsTableViewController::commitEditingStyle(ui::TableView&,
                                                         ui::TableViewCellEditingStyle editingStyle,
                                                         const ui::IndexPath& indexPath) {
    if (editingStyle != ui::TableViewCellEditingStyle::Delete)
        return;
    auto recording = model()->recordingAtIndex(static_cast<size_t>(indexPath.row));
    if (!recording)
        return;
    auto controller = selectedRecording_ && selectedRecording_->uri() == recording->uri()
                          ? selectedController_
                          : nullptr;
    if (auto d = delegate())
        d->recordingsTableViewControllerWillDeleteRecording(*this, recording, controller);
    // The model's change notification reloads the table.
    model()->deleteRecording(recording);
}
