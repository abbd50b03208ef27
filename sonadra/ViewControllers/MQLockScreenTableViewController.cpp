/*
 * Shows the recording a capture session is making as a dimmed row that takes no touches. Whenever
 * a row is built, the weakly held session is resolved to a saved recording by its URI, and the
 * cell is filled from that or left blank. Duration updates take a shorter path: they look for the
 * visible cell with the same URI and change it in place, without reloading the table. loadView has
 * to install the table before viewDidLoad configures it.
 */
#include "MQLockScreenTableViewController.h"

#include "MQRecordingsTableView.h"
#include "MQRecordingsTableViewController.h"
#include "Views/MQRecordingCell.h"
#include "base/DispatchQueue.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQSavedRecordingCompositionController.h"
#include "recordings/MQSavedRecordingsModel.h"
#include "recordings/MQViewControllerAdditions.h"
#include "recordings/MQWaveformDataSource.h"
#include "ui/views/Screen.h"

MQLockScreenTableViewController::MQLockScreenTableViewController(ui::TableViewStyle style)
    : ui::TableViewController(style) {}

void MQLockScreenTableViewController::didCreate() {
    ui::TableViewController::didCreate();
    localeObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        base::Locale::currentLocaleDidChangeNotification, nullptr, base::DispatchQueue::main(),
        base::weakBlock(this, [](const auto& self, const base::Notification&) {
            // Before the view is loaded there are no rows to redraw, and rows built later are
            // prepared afresh anyway.
            if (self->isViewLoaded())
                self->tableView()->reloadData();
        }));
    mq_automaticallyUpdateScreenUpdatesDisabled(base::sharedFrom(this), nullptr);
}

// Tries the URI of the composition being captured first, then that of the composition controller's
// saved recording. If the source exists but has no composition yet, for example, the second route
// is used. Null when neither gives a URI.
std::shared_ptr<MQSavedRecording> MQLockScreenTableViewController::recordingOfSession(
    const MQCaptureSession& session) {
    std::optional<std::string> uri;
    if (auto source = session.captureWaveformDataSource())
        if (auto composition = source->capturedComposition())
            uri = composition->savedRecordingURI();
    if (!uri)
        if (auto controller = session.compositionController())
            if (auto recording = controller->savedRecording())
                uri = recording->uri();
    if (!uri)
        return nullptr;
    // Uses the main queue's model because the result goes straight into cells, so callers should
    // be on the main queue too.
    return MQSavedRecordingsModel::sharedModelForQueue(base::DispatchQueue::main())
        ->recordingWithURIRepresentation(*uri);
}

void MQLockScreenTableViewController::loadView() {
    auto table = base::make<MQRecordingsTableView>(ui::Screen::main()->bounds(), tableViewStyle());
    table->setDataSource(base::sharedFrom<ui::TableViewDataSource>(this));
    table->setDelegate(base::sharedFrom<ui::TableViewDelegate>(this));
    setTableView(table);
}

void MQLockScreenTableViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    auto table = tableView();
    table->registerCellClass(
        MQRecordingsTableViewController::CellReuseIdentifier,
        [](const std::string& identifier) { return base::make<MQRecordingCell>(identifier); });
    table->setRowHeight(ui::RowHeightAutomatic);
    table->setEstimatedRowHeight(MQRecordingCell::estimatedTableRowHeight());
    table->setUserInteractionEnabled(false);
}

void MQLockScreenTableViewController::viewDidAppear(bool animated) {
    ui::TableViewController::viewDidAppear(animated);
    // Covers the cells already on screen. Rows built later get the disabled look in
    // cellForRowAtIndexPath, so a change to the dimming has to be made in both places.
    auto dim = [this] {
        tableView()->setBackgroundColor(MQRecordingCell::dimmedBackgroundColor());
        for (const auto& visible : tableView()->visibleCells())
            if (auto cell = std::dynamic_pointer_cast<MQRecordingCell>(visible))
                cell->setShowingDisabled(true);
    };
    if (animated)
        ui::View::animate(0.5, dim);
    else
        dim();
}

std::shared_ptr<ui::TableViewCell> MQLockScreenTableViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath&) {
    auto cell =
        std::dynamic_pointer_cast<MQRecordingCell>(tableView.dequeueReusableCellWithIdentifier(
            MQRecordingsTableViewController::CellReuseIdentifier));
    // Reached when the dequeued cell is null or of another class, since the cast yields null in
    // both cases.
    if (!cell)
        cell = base::make<MQRecordingCell>(MQRecordingsTableViewController::CellReuseIdentifier);
    ui::View::performWithoutAnimation([&] {
        // The recording being made, never whichever happens to be newest.
        auto session = session_.lock();
        // A recording is found only if the session could be locked, which is why session is used
        // below without another check.
        auto recording = session ? recordingOfSession(*session) : nullptr;
        if (recording) {
            cell->prepareForDisplayAsSavedRecording(recording);
            cell->setActionControlsVisible(false);
            // Comes after the cell is prepared so that the session's running length is the one
            // left showing.
            cell->setDuration(session->captureDestinationComposedDuration());
        } else {
            cell->prepareForDisplayAsBlankCell();
        }
        cell->setShowingSaveInProgressIndicator(false);
        cell->setDelegate(base::sharedFrom<MQRecordingCellDelegate>(this));
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setEditingEnabled(false);
        cell->setShowingDisabled(true);
    });
    return cell;
}

// Matches by URI, not by pointer, so two objects standing for the same recording still match.
// Blank cells, which have no recording, are passed over, and a row scrolled out of view gives
// null.
std::shared_ptr<MQRecordingCell> MQLockScreenTableViewController::visibleCellForRecording(
    const std::shared_ptr<MQSavedRecording>& recording) {
    if (!recording || !isViewLoaded())
        return nullptr;
    for (const auto& visible : tableView()->visibleCells())
        if (auto cell = std::dynamic_pointer_cast<MQRecordingCell>(visible))
            if (cell->recording() && cell->recording()->uri() == recording->uri())
                return cell;
    return nullptr;
}

void MQLockScreenTableViewController::updateRecordingCellDurationForCaptureSession(
    MQCaptureSession& session) {
    auto cell = visibleCellForRecording(recordingOfSession(session));
    // A null recording or an unmatched row ends here as a null cell. Once content is no longer
    // being modified, the cell keeps the duration it has.
    if (cell && cell->recording()->isContentBeingModified())
        cell->setDuration(session.captureDestinationComposedDuration());
}
