/*
 * Lists the sources that hold an authorization record for one characteristic type, each with a
 * read switch, and writes a flipped switch back to the health store. viewDidLoad loads the records
 * while the caller waits, derives the sorted row order from them and builds the header and footer;
 * viewWillAppear sizes those views and attaches them. Row order lives in sources_ and statuses in
 * records_, so a row index is first turned into a source and the source into its record. A flip
 * changes the record at once, and a failed save is undone later on the main queue.
 */
#include "ViewControllers/Profile/VLProfileSharingTableViewController.h"

#include <algorithm>

#include "VLProfile.h"
#include "ViewControllers/GeneralUIElements/VLIcons.h"
#include "ViewControllers/HealthData/VLDisplayTypeDescriptionTableFooterView.h"
#include "base/Collation.h"
#include "base/DispatchQueue.h"
#include "base/Locale.h"
#include "base/LocalizedString.h"
#include "base/Logger.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "base/Semaphore.h"
#include "base/StringFormat.h"
#include "health/PVAuthorizationRecord.h"
#include "health/PVHealthStore.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVUIFonts.h"
#include "ui/lists/TableView.h"
#include "ui/text/Label.h"

namespace {

constexpr const char* kAppTable = "Tivoran-Localizable";
// The two identifiers must differ: source rows recycle switch cells, while the placeholder row
// recycles a plain cell.
constexpr const char* kSourceCellIdentifier = "source";
constexpr const char* kNoneCellIdentifier = "none";

const base::Logger& legacyLog() {
    static const base::Logger log("Health", "legacy");
    return log;
}

std::string appText(const std::string& key) {
    return base::localizedString(key, kAppTable, "");
}

}  // namespace

// The store is read through profile_ and not through the moved-from parameter, which works because
// profile_ is declared before healthStore_. The profile must not be null.
VLProfileSharingTableViewController::VLProfileSharingTableViewController(
    std::shared_ptr<VLProfile> profile,
    health::PVObjectTypePtr characteristicType)
    : healthui::PVTableViewController(ui::TableViewStyle::Grouped),
      profile_(std::move(profile)),
      healthStore_(profile_->healthStore()),
      characteristicType_(std::move(characteristicType)) {}

// Turns the store's asynchronous query into a return value: the completion fills a shared map and
// signals, and the waiting caller then copies the map out.
std::map<health::PVSource, VLAuthorizationRecord>
VLProfileSharingTableViewController::authorizationRecordsForType() {
    // The store answers on its own queue, so waiting here cannot deadlock.
    auto result = std::make_shared<std::map<health::PVSource, VLAuthorizationRecord>>();
    // Starting at 0 makes the wait below hold until the completion signals. The completion
    // captures its own shared pointers to the map and the semaphore.
    auto done = std::make_shared<base::Semaphore>(0);
    healthStore_->allAuthorizationRecordsForType(
        characteristicType_,
        [result, done](std::map<health::PVSource, health::PVAuthorizationRecord> records,
                       std::optional<base::Error> error) {
            // After an error the map stays empty, which the table shows as its single placeholder
            // row.
            if (!error) {
                for (auto& [source, record] : records)
                    result->emplace(source, VLAuthorizationRecord(std::move(record)));
            }
            // Signals on the error path too; otherwise the waiting thread would never go on.
            done->signal();
        });
    done->wait();
    return *result;
}

// The switch decides only the read half of the status. The write half is worked out again from the
// record, so flipping reading does not grant writing to an app that lacked it.
int64_t VLProfileSharingTableViewController::statusForReadingSwitch(
    const VLAuthorizationRecord& record,
    bool on) {
    bool mayWrite =
        record.requestedSharing() && health::PVAuthorizationStatusAllowsSharing(record.status());
    return health::PVInternalAuthorizationStatusMake(mayWrite, on);
}

std::vector<health::PVSource> VLProfileSharingTableViewController::sortedSources(
    const std::map<health::PVSource, VLAuthorizationRecord>& records) {
    std::vector<health::PVSource> sources;
    for (const auto& entry : records)
        sources.push_back(entry.first);
    // The stable sort keeps sources whose names compare equal in the map's key order. From "beta",
    // "Alpha" and "alpha" both alphas come first, in map order, and then "beta".
    std::stable_sort(sources.begin(), sources.end(), [](const auto& a, const auto& b) {
        // True only for strictly ascending names, since the sort requires that equal elements do
        // not count as less than each other.
        return base::localizedCaseInsensitiveCompare(a.name(), b.name()) ==
               base::ComparisonResult::OrderedAscending;
    });
    return sources;
}

const VLAuthorizationRecord* VLProfileSharingTableViewController::recordForSource(
    const health::PVSource& source) const {
    // The pointer goes into records_, so it holds only until that map is assigned again or the
    // entry is erased; a status change through setStatus keeps it valid.
    auto it = records_.find(source);
    return it == records_.end() ? nullptr : &it->second;
}

void VLProfileSharingTableViewController::viewDidLoad() {
    healthui::PVTableViewController::viewDidLoad();
    auto table = tableView();
    table->setEstimatedSectionHeaderHeight(0);
    table->setEstimatedSectionFooterHeight(0);
    // Has to come before the sort and the reload, because the rows are derived from this map. The
    // view does not finish loading until the store has answered.
    records_ = authorizationRecordsForType();
    sources_ = sortedSources(records_);
    // The title is read once, here, so it must be set before the view loads. Without one the
    // header text is empty.
    headerView_ = base::make<healthui::PVTitledIconHeaderView>(
        title().value_or(""), healthui::PVTitledIconHeaderView::sharingGlyphImage());
    displayType_ = profile_->displayTypeController()->displayTypeForObjectType(characteristicType_);
    // A type without a summary has no footer view; the section footer stays.
    footerView_ = nullptr;
    // With no display type or an empty summary footerView_ stays null, and the appearance and
    // resize steps skip it.
    if (displayType_ && !displayType_->summary().empty())
        footerView_ = base::make<VLDisplayTypeDescriptionTableFooterView>(displayType_);
    table->setEstimatedRowHeight(healthui::PVTableViewDefaultRowHeight);
    table->reloadData();
}

void VLProfileSharingTableViewController::viewWillAppear(bool animated) {
    healthui::PVTableViewController::viewWillAppear(animated);
    // Measured before the view is handed to the table, so the table receives it with the height
    // that fits the current width.
    adjustHeaderHeight();
    tableView()->setTableHeaderView(headerView_);
    if (footerView_) {
        adjustFooterHeight();
        tableView()->setTableFooterView(footerView_);
    }
}

void VLProfileSharingTableViewController::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    healthui::PVTableViewController::traitCollectionDidChange(previous);
    if (!healthui::PVUIPreferredContentSizeCategoryDidChange(previous, traitCollection()))
        return;
    // Runs in a later turn of the main queue, by which time the view may be gone; hence the loaded
    // check.
    base::DispatchQueue::main()->async(base::weakBlock(this, [](const auto& self) {
        if (!self->isViewLoaded())
            return;
        auto table = self->tableView();
        table->performBatchUpdates([&] {
            self->adjustHeaderHeight();
            self->adjustFooterHeight();
        });
    }));
}

void VLProfileSharingTableViewController::adjustHeaderHeight() {
    if (!headerView_)
        return;
    double width = tableView()->bounds().width();
    gfx::Rect bounds = headerView_->bounds();
    // Only the height comes from the fit. The width is the table's and the origin stays as it was.
    headerView_->setBounds(
        {bounds.minX(), bounds.minY(), width, headerView_->sizeThatFits({width, 0}).height});
}

void VLProfileSharingTableViewController::adjustFooterHeight() {
    if (!footerView_)
        return;
    double width = tableView()->bounds().width();
    gfx::Rect frame = footerView_->frame();
    // Works on the frame, so the footer keeps its position while its width and height change.
    footerView_->setFrame(
        {frame.minX(), frame.minY(), width, footerView_->sizeThatFits({width, 0}).height});
}

int64_t VLProfileSharingTableViewController::numberOfRowsInSection(ui::TableView&, int64_t) {
    // An empty list still reports one row, which cellForRowAtIndexPath fills with the placeholder.
    // The two must agree: 0 sources give 1 row, 3 sources give 3.
    return sources_.empty() ? 1 : static_cast<int64_t>(sources_.size());
}

std::shared_ptr<ui::TableViewCell> VLProfileSharingTableViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    // This branch must return before sources_.at below, which throws for row 0 of an empty list.
    if (sources_.empty()) {
        auto cell = tableView.dequeueReusableCellWithIdentifier(kNoneCellIdentifier);
        if (!cell)
            cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Default,
                                                 std::string(kNoneCellIdentifier));
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->textLabel()->setText(appText("NONE"));
        cell->textLabel()->setTextColor(gfx::Color::lightGray());
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<healthui::PVSwitchTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kSourceCellIdentifier));
    if (!cell) {
        cell = base::make<healthui::PVSwitchTableViewCell>(ui::TableViewCellStyle::Default,
                                                           std::string(kSourceCellIdentifier));
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        // Set once when the cell is created; a recycled cell keeps its delegate.
        cell->setDelegate(base::sharedFrom<healthui::PVSwitchTableViewCellDelegate>(this));
    }
    const health::PVSource& source = sources_.at(indexPath.row);
    cell->setDisplayText(source.name());
    cell->setIconImage(VLIconForSource(&source));
    const VLAuthorizationRecord* record = recordForSource(source);
    // A source without a record shows as off.
    cell->setOn(record && health::PVAuthorizationStatusAllowsReading(record->status()));
    return cell;
}

std::optional<ui::IndexPath> VLProfileSharingTableViewController::willSelectRowAtIndexPath(
    ui::TableView&,
    const ui::IndexPath&) {
    // Returning no path refuses the selection, so the switch is the only thing in the row that
    // reacts.
    return std::nullopt;
}

std::optional<std::string> VLProfileSharingTableViewController::titleForHeaderInSection(
    ui::TableView&,
    int64_t) {
    return base::uppercaseString(appText("ALLOW_READ_ACCESS_HEADER"), base::Locale::current());
}

std::optional<std::string> VLProfileSharingTableViewController::titleForFooterInSection(
    ui::TableView&,
    int64_t) {
    // Without a display type the explanation is still shown, with an empty name in its
    // placeholder.
    std::string name = displayType_ ? displayType_->displayName() : std::string();
    return base::format(appText("DATA_TYPE_SHARING_EXPLANATION"), name);
}

void VLProfileSharingTableViewController::switchCellValueChanged(
    healthui::PVSwitchTableViewCell& cell,
    bool value) {
    auto indexPath = tableView()->indexPathForCell(cell);
    // The row check also covers the placeholder: with no sources, row 0 is not below 0 and the
    // call ends here.
    if (!indexPath || indexPath->row >= static_cast<int64_t>(sources_.size()))
        return;
    health::PVSource source = sources_[indexPath->row];
    auto it = records_.find(source);
    if (it == records_.end())
        return;
    // Kept so that a failed save can restore exactly this status.
    int64_t previous = it->second.status();
    int64_t status = statusForReadingSwitch(it->second, value);
    // Changed before the save is answered, so a cell filled in the meantime already shows the new
    // choice.
    it->second.setStatus(status);
    // Weak, so a save under way does not keep the screen alive.
    std::weak_ptr<VLProfileSharingTableViewController> weak =
        std::static_pointer_cast<VLProfileSharingTableViewController>(shared_from_this());
    healthStore_->setAuthorizationStatuses(
        {{characteristicType_, status}}, source.bundleIdentifier(),
        [weak, source, previous, status](bool success, std::optional<base::Error> error) {
            if (success)
                return;
            legacyLog().error(base::format("Error saving sharing state: %@",
                                           error ? error->localizedDescription() : "unknown"));
            // The screen must not show a choice the store did not take.
            base::DispatchQueue::main()->async([weak, source, previous, status] {
                auto self = weak.lock();
                if (!self)
                    return;
                auto it = self->records_.find(source);
                // A status other than the one this save wrote means a later flip has replaced it,
                // and this failure must not undo that one. If switching on fails after the user
                // has already switched off again, the callback leaves the record alone.
                if (it == self->records_.end() || it->second.status() != status)
                    return;
                it->second.setStatus(previous);
                if (!self->isViewLoaded())
                    return;
                auto pos = std::find(self->sources_.begin(), self->sources_.end(), source);
                auto row = static_cast<int64_t>(pos - self->sources_.begin());
                // A row that is scrolled away may have no cell. The restored record is then
                // enough, because cellForRowAtIndexPath reads it when the row comes back.
                if (auto cell = std::dynamic_pointer_cast<healthui::PVSwitchTableViewCell>(
                        self->tableView()->cellForRowAtIndexPath({0, row})))
                    cell->setOn(health::PVAuthorizationStatusAllowsReading(previous), true);
            });
        });
}
