/*
 * Shows, for one display type, a table with two sections: apps that asked to read the data, each
 * with a switch, and the sources that write it, in their stored order. Each appearance of the
 * page, and each time the app becomes active, starts three fetches whose answers are joined on the
 * main queue and merged into the lists by applyLoad. Until the first load is applied, both
 * sections hold a single spinner row. Switches and taps change the in-memory authorization record
 * first, then save to the health store and put the old status back if the save fails. Edit mode
 * works on the provider order in memory, and the order is saved when editing ends, if it changed.
 */
#include "ViewControllers/HealthData/VLDisplayTypeDataSourcesTableViewController.h"

#include <algorithm>

#include "Models/Categories/VLDisplayTypeDataProviders.h"
#include "VLProfile.h"
#include "VLSourceOrderController.h"
#include "ViewControllers/GeneralUIElements/VLIcons.h"
#include "ViewControllers/GeneralUIElements/VLSpinnerTableViewCell.h"
#include "ViewControllers/HealthData/DataList/VLDataListViewController.h"
#include "ViewControllers/HealthData/VLDataProviderTableViewCell.h"
#include "base/Collation.h"
#include "base/DispatchQueue.h"
#include "base/Locale.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "health/PVAuthorizationRecord.h"
#include "health/PVHealthStore.h"
#include "health/PVLogging.h"
#include "health/PVQuery.h"
#include "health/PVQueryExecutor.h"
#include "health/PVSourceQuery.h"
#include "healthui/PVErrorTableViewCell.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVUIFonts.h"
#include "healthui/PVUIUtilities.h"
#include "ui/app/Application.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/NavigationItem.h"
#include "ui/lists/TableView.h"
#include "ui/text/Label.h"

namespace {

constexpr const char* kAppTable = "Tivoran-Localizable";
constexpr const char* kSharingCellIdentifier = "sharing";
constexpr const char* kProviderCellIdentifier = "provider";
// The section numbers are also positions in the table, so they must stay in step with the count
// returned by numberOfSectionsInTableView.
constexpr int64_t kSharingSection = 0;
constexpr int64_t kProvidersSection = 1;
constexpr double kEditingSharingAlpha = 0.6;

std::string appText(const std::string& key) {
    return base::localizedString(key, kAppTable, "");
}

// Linear search by source equality. The merges of provider, ordered and sharing lists below all
// rely on it to keep duplicates out.
bool contains(const std::vector<health::PVSource>& list, const health::PVSource& source) {
    return std::find(list.begin(), list.end(), source) != list.end();
}

// A callback can report failure without an error object, so the log line falls back to fixed text
// instead of dereferencing an empty optional.
std::string errorText(const std::optional<base::Error>& error) {
    return error ? error->localizedDescription() : std::string("unknown error");
}

}  // namespace

// The profile must not be null, because the store is fetched through it here. Members are
// initialized in declaration order, so profile_ has to stay declared ahead of healthStore_; the
// profile parameter itself has already been moved from by then.
VLDisplayTypeDataSourcesTableViewController::VLDisplayTypeDataSourcesTableViewController(
    healthui::PVDisplayTypePtr displayType,
    healthui::PVDisplayCategoryPtr displayCategory,
    std::shared_ptr<VLSourceOrderController> sourceOrderController,
    std::shared_ptr<VLProfile> profile)
    : healthui::PVTableViewController(ui::TableViewStyle::Grouped),
      displayType_(std::move(displayType)),
      displayCategory_(std::move(displayCategory)),
      sourceOrderController_(std::move(sourceOrderController)),
      profile_(std::move(profile)),
      healthStore_(profile_->healthStore()) {}

// The observer exists only once viewDidLoad has run, so a controller that never loaded its view
// has nothing to remove.
VLDisplayTypeDataSourcesTableViewController::~VLDisplayTypeDataSourcesTableViewController() {
    if (becomeActiveObserver_)
        base::NotificationCenter::defaultCenter().removeObserver(becomeActiveObserver_);
}

void VLDisplayTypeDataSourcesTableViewController::didCreate() {
    healthui::PVTableViewController::didCreate();
    setTitle(healthui::PVCorlithLocalizedString("SHARE_DATA_TITLE"));
}

// Both the fetch of the stored order and updateOrderedSources go through this method, so the order
// is read and written under the same type. Changing one side alone would make saved orders
// disappear from the page.
health::PVObjectTypePtr VLDisplayTypeDataSourcesTableViewController::orderType() const {
    // The activity rings have no sample type; their order lives under their own type.
    auto type = displayType_->sampleType();
    return type ? type : displayType_->objectType();
}

// --- Loading -----------------------------------------------------------------------------

void VLDisplayTypeDataSourcesTableViewController::viewDidLoad() {
    healthui::PVTableViewController::viewDidLoad();
    auto table = tableView();
    table->setRowHeight(ui::TableViewAutomaticDimension);
    table->setEstimatedRowHeight(healthui::PVTableViewDefaultRowHeight);
    // Tapping a provider row in edit mode is how its write access is toggled, so selection has to
    // stay on while the table is editing.
    table->setAllowsSelectionDuringEditing(true);
    headerView_ = base::make<healthui::PVTitledIconHeaderView>(displayType_->displayName(),
                                                               displayType_->shareIcon());
    // Access can be changed elsewhere while the app is in the background, so the lists are fetched
    // again on return. The weak block keeps the notification center from holding the controller
    // alive and does nothing once it is gone.
    becomeActiveObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        ui::Application::DidBecomeActiveNotification, nullptr, base::DispatchQueue::main(),
        base::weakBlock(this, [](const auto& self, const base::Notification&) {
            self->gatherDataAndRefreshUI();
        }));
}

// The header's height depends on the width available to its text, so it is measured at the table's
// current width on each appearance and gets its final bounds before the table receives it.
// headerView_ comes from viewDidLoad, which therefore has to run first.
void VLDisplayTypeDataSourcesTableViewController::viewWillAppear(bool animated) {
    healthui::PVTableViewController::viewWillAppear(animated);
    auto table = tableView();
    const double width = table->bounds().width();
    const gfx::Rect bounds = headerView_->bounds();
    headerView_->setBounds(
        {bounds.minX(), bounds.minY(), width, headerView_->sizeThatFits({width, 0}).height});
    table->setTableHeaderView(headerView_);
    gatherDataAndRefreshUI();
}

void VLDisplayTypeDataSourcesTableViewController::gatherDataAndRefreshUI() {
    // The load keeps the page until it is applied.
    auto self = base::sharedFrom(this);
    loadDataWithCompletion(
        [self](Sources ordered, Sources all, Sources readingApps, Records records) {
            self->applyLoad(std::move(ordered), std::move(all), std::move(readingApps),
                            std::move(records));
        });
}

// Starts three independent fetches and calls the completion once, on the main queue, when the last
// one has answered. The fetches may answer in any order and on any queue. A fetch that never calls
// back would leave the completion uncalled, which is why the fetch helpers below answer with an
// empty result even after an error.
void VLDisplayTypeDataSourcesTableViewController::loadDataWithCompletion(
    LoadCompletion completion) {
    // Shared by the three callbacks and kept alive by their captures. It is touched only on the
    // main queue once the fetches are running, so it needs no lock.
    struct Join {
        bool orderedDone = false, allDone = false, recordsDone = false;
        Sources ordered, all;
        Records records;
        LoadCompletion completion;
    };
    auto join = std::make_shared<Join>();
    join->completion = std::move(completion);
    // Runs on the main queue after each answer; only the last one finishes.
    auto finish = [join] {
        // The code after this check moves the lists out of the join, so it must run a single time.
        // Each answer sets its own flag just before calling finish, hence the check passes for the
        // third answer alone.
        if (!join->orderedDone || !join->allDone || !join->recordsDone)
            return;
        Sources reading;
        // One app can land in both lists. Having asked to read puts it among the candidates for
        // the switches, and having asked to write adds it to the writers. The second push may
        // repeat a source the query already found; updateDataProviderSourcesFromArray drops such
        // repeats.
        for (const auto& [source, record] : join->records) {
            if (record.requestedReading())
                reading.push_back(source);
            // An app that asked to write is a source before it has written anything.
            if (record.requestedSharing())
                join->all.push_back(source);
        }
        Sources readingApps = health::PVHealthStore::pv_sourcesForAuthorizationWithSources(reading);
        if (join->completion)
            join->completion(std::move(join->ordered), std::move(join->all), std::move(readingApps),
                             std::move(join->records));
    };
    auto main = base::DispatchQueue::main();
    fetchUserOrderedDataProvidersForType(orderType(), [join, finish, main](Sources sources) {
        main->async([join, finish, sources = std::move(sources)]() mutable {
            join->ordered.insert(join->ordered.end(), sources.begin(), sources.end());
            join->orderedDone = true;
            finish();
        });
    });
    fetchAllDataProvidersForType(
        displayType_->recordSampleType(), [join, finish, main](Sources sources) {
            main->async([join, finish, sources = std::move(sources)] {
                join->all.insert(join->all.end(), sources.begin(), sources.end());
                join->allDone = true;
                finish();
            });
        });
    fetchAuthorizationRecordsBySourceForType(
        displayType_->objectType(), [join, finish, main](Records records) {
            main->async([join, finish, records = std::move(records)]() mutable {
                join->records = std::move(records);
                join->recordsDone = true;
                finish();
            });
        });
}

// Adapts the order controller's callback to the single-list form the join expects; the type handed
// back with the answer is not needed.
void VLDisplayTypeDataSourcesTableViewController::fetchUserOrderedDataProvidersForType(
    const health::PVObjectTypePtr& type,
    std::function<void(Sources)> completion) {
    sourceOrderController_->getOrderedSourcesForDataType(
        type, [completion = std::move(completion)](Sources sources, health::PVObjectTypePtr) {
            completion(std::move(sources));
        });
}

void VLDisplayTypeDataSourcesTableViewController::fetchAllDataProvidersForType(
    const health::PVObjectTypePtr& type,
    std::function<void(Sources)> completion) {
    // A source query without a type would name every writer of the store.
    if (!type) {
        // The empty answer is still sent through the store's queue, so the caller gets its
        // callback asynchronously, as it would from a real query.
        healthStore_->queue()->async([completion = std::move(completion)] { completion({}); });
        return;
    }
    auto query = std::make_shared<health::PVSourceQuery>(
        type, std::nullopt,
        [completion = std::move(completion)](const std::shared_ptr<health::PVSourceQuery>&,
                                             std::optional<Sources> sources,
                                             std::optional<base::Error> error) {
            // An error is logged and then treated as no sources, so that the join can still finish
            // and the page can leave its spinner.
            if (error)
                health::PVLogTivoran().error(
                    base::format("Error fetching source query: %@", errorText(error)));
            completion(sources ? std::move(*sources) : Sources{});
        });
    health::executeQuery(healthStore_, query);
}

void VLDisplayTypeDataSourcesTableViewController::fetchAuthorizationRecordsBySourceForType(
    const health::PVObjectTypePtr& type,
    std::function<void(Records)> completion) {
    healthStore_->allAuthorizationRecordsForType(
        type, [completion = std::move(completion)](
                  std::map<health::PVSource, health::PVAuthorizationRecord> stored,
                  std::optional<base::Error> error) {
            if (error)
                health::PVLogTivoran().error(
                    base::format("Error fetching authorization records: %@", errorText(error)));
            // Wraps each stored record in the page's own record type, whose status can be changed
            // locally ahead of a save. After an error the map is whatever the store passed, and
            // the completion still runs.
            Records records;
            for (auto& [source, record] : stored)
                records.emplace(source, VLAuthorizationRecord(std::move(record)));
            completion(std::move(records));
        });
}

// Merges a finished load into the lists and brings the table up to date. The order of the steps
// matters: the records go in first, because both the pruning of providers and the enabled test
// used by the sort look sources up in them. The provider set must then be current before the order
// is fitted to it.
void VLDisplayTypeDataSourcesTableViewController::applyLoad(Sources ordered,
                                                            Sources all,
                                                            Sources readingApps,
                                                            Records records) {
    auto table = tableView();
    // A load can finish after the page has left the screen. It is dropped whole, leaving loaded_
    // and the lists as they were; the next appearance starts a new one.
    if (!table->window()) {
        health::PVLogTivoran().notice(
            "VLDisplayTypeDataSourcesTableViewController has been removed, not updating UI");
        return;
    }
    // The old value has to be saved before loaded_ is set, since it decides between a plain reload
    // and the spinner transition. numberOfRowsInSection reads loaded_ and must already give the
    // real counts inside the batch update.
    const bool wasLoaded = loaded_;
    loaded_ = true;
    dataProviderSourcesOrdered_ = std::move(ordered);
    authorizationRecordsBySource_ = std::move(records);
    updateDataProviderSourcesFromArray(all);
    sortDataProviderSources();
    updateSharingSourcesFromArray(readingApps);

    // With reordering disallowed or no providers there is nothing to edit, and the button is taken
    // away. This is decided anew on each load, so the button can also appear later.
    const bool reorderable =
        !displayType_->disallowsSourceReordering() && !dataProviderSourcesOrdered_.empty();
    navigationItem()->setRightBarButtonItem(reorderable ? editButtonItem() : nullptr);
    headerView_->titleLabel()->setText(displayType_->displayName());

    if (wasLoaded) {
        table->reloadData();
    } else {
        // The spinner row of each section becomes its first real row.
        table->performBatchUpdates([&] {
            // With three sources in a section, row 0 is reloaded in place of the spinner and
            // createIndexPaths(section, 1, 2) inserts rows 1 and 2. With none, the row count is
            // still 1, so nothing is inserted and the spinner turns into the "none" row. The
            // inserted rows must match the count reported by numberOfRowsInSection, or the batch
            // update is inconsistent.
            for (int64_t section : {kSharingSection, kProvidersSection}) {
                table->reloadRowsAtIndexPaths({{section, 0}}, ui::TableViewRowAnimation::Fade);
                const int64_t rows = numberOfRowsInSection(*table, section);
                table->insertRowsAtIndexPaths(createIndexPaths(section, 1, rows - 1),
                                              ui::TableViewRowAnimation::Fade);
            }
        });
    }
    // Clears the table's own editing state and sets it again from the controller's, so that the
    // two agree after the rows were replaced.
    table->setEditing(false);
    table->setEditing(isEditing());
}

// --- Order and lists ---------------------------------------------------------------------

void VLDisplayTypeDataSourcesTableViewController::updateDataProviderSourcesFromArray(
    const Sources& fresh) {
    // A source that no longer writes stays while it has a record.
    std::erase_if(dataProviderSources_, [&](const health::PVSource& source) {
        return !contains(fresh, source) && !authorizationRecordsBySource_.count(source);
    });
    // Testing against the growing list, not the old one, also removes repeats within the fresh
    // list itself. Known sources keep their position and new ones go to the end.
    for (const auto& source : fresh) {
        if (!contains(dataProviderSources_, source))
            dataProviderSources_.push_back(source);
    }
}

// Fits the stored order to the current providers in three steps: drop sources that are no longer
// providers, append providers that have no place yet, then move disabled ones behind the enabled
// ones. With the order A, B, C, the providers A, C, D and A disabled, the list goes from A, C to
// A, C, D and ends as C, D, A.
void VLDisplayTypeDataSourcesTableViewController::sortDataProviderSources() {
    std::erase_if(dataProviderSourcesOrdered_, [&](const health::PVSource& source) {
        return !contains(dataProviderSources_, source);
    });
    for (const auto& source : dataProviderSources_) {
        if (!contains(dataProviderSourcesOrdered_, source))
            dataProviderSourcesOrdered_.push_back(source);
    }
    // The partition must be stable: a plain one could shuffle the user's order within the enabled
    // or disabled group. Moving and dropping rows rely on the disabled sources being at the end.
    std::stable_partition(dataProviderSourcesOrdered_.begin(), dataProviderSourcesOrdered_.end(),
                          [&](const health::PVSource& source) { return sourceIsEnabled(source); });
}

// Only adds, so an app that has been listed keeps its row for as long as this controller lives,
// even if a later load no longer names it. Its switch then reads as off if its record is gone too.
void VLDisplayTypeDataSourcesTableViewController::updateSharingSourcesFromArray(
    const Sources& readingApps) {
    for (const auto& app : readingApps) {
        if (!contains(sharingSources_, app))
            sharingSources_.push_back(app);
    }
    // The list is sorted again after each merge because new apps are appended. Names that differ
    // only in case compare as equal and keep their relative order.
    std::stable_sort(sharingSources_.begin(), sharingSources_.end(),
                     [](const health::PVSource& a, const health::PVSource& b) {
                         return base::localizedCaseInsensitiveCompare(a.name(), b.name()) ==
                                base::ComparisonResult::OrderedAscending;
                     });
}

// Saves the complete list, disabled sources included, so that they also have a stored place.
void VLDisplayTypeDataSourcesTableViewController::updateOrderedSources() {
    sourceOrderController_->setOrderedSources(dataProviderSourcesOrdered_, orderType());
}

// --- Writer state ------------------------------------------------------------------------

bool VLDisplayTypeDataSourcesTableViewController::sourceIsEnabled(
    const health::PVSource& source) const {
    if (sourcesPendingToggleOn_.count(source))
        return true;
    if (sourcesPendingToggleOff_.count(source))
        return false;
    auto it = authorizationRecordsBySource_.find(source);
    const int64_t status = it == authorizationRecordsBySource_.end() ? 0 : it->second.status();
    if (health::PVAuthorizationStatusAllowsSharing(status))
        return true;
    return !source._requiresAuthorization();
}

// Together with willDisableSource this keeps a source in at most one pending set. If it were in
// both, the "on" set would win in sourceIsEnabled and a later switch-off would not show.
void VLDisplayTypeDataSourcesTableViewController::willEnableSource(const health::PVSource& source) {
    sourcesPendingToggleOff_.erase(source);
    sourcesPendingToggleOn_.insert(source);
}

void VLDisplayTypeDataSourcesTableViewController::willDisableSource(
    const health::PVSource& source) {
    sourcesPendingToggleOn_.erase(source);
    sourcesPendingToggleOff_.insert(source);
}

// Ends the pending state whichever way the source was toggled. From here on the record decides, so
// the record must hold its final status before this is called.
void VLDisplayTypeDataSourcesTableViewController::sourceIsEnabledDidChange(
    const health::PVSource& source) {
    sourcesPendingToggleOn_.erase(source);
    sourcesPendingToggleOff_.erase(source);
}

// Builds consecutive paths from the starting row; a count of zero or less gives an empty list.
std::vector<ui::IndexPath> VLDisplayTypeDataSourcesTableViewController::createIndexPaths(
    int64_t section,
    int64_t startingRow,
    int64_t count) {
    std::vector<ui::IndexPath> paths;
    for (int64_t k = 0; k < count; ++k)
        paths.push_back({section, startingRow + k});
    return paths;
}

// --- Rows and cells ----------------------------------------------------------------------

int64_t VLDisplayTypeDataSourcesTableViewController::numberOfSectionsInTableView(ui::TableView&) {
    return 2;
}

int64_t VLDisplayTypeDataSourcesTableViewController::numberOfRowsInSection(ui::TableView&,
                                                                           int64_t section) {
    // One spinner row per section until the first load is applied. Afterwards an empty section
    // still reports one row, which cellForRowAtIndexPath fills with the "none" cell, so a row
    // count of 1 does not prove that the list has an entry.
    if (!loaded_)
        return 1;
    size_t count = 0;
    if (section == kSharingSection)
        count = sharingSources_.size();
    else if (section == kProvidersSection)
        count = dataProviderSourcesOrdered_.size();
    return std::max<int64_t>(static_cast<int64_t>(count), 1);
}

// Built anew on each call without a reuse identifier, so it never enters the queues of the switch
// and provider cells.
std::shared_ptr<ui::TableViewCell> VLDisplayTypeDataSourcesTableViewController::noneTableViewCell()
    const {
    auto cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, std::nullopt);
    cell->textLabel()->setText(appText("NONE"));
    cell->textLabel()->setFont(healthui::pv_preferredFontForTextStyle(gfx::TextStyle::Body));
    cell->textLabel()->setTextColor(gfx::Color::lightGray());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

// Sets both states in full, not just the dimmed one, because a reused cell may have been dimmed
// during an earlier edit. It is called when a cell is configured and when edit mode changes.
void VLDisplayTypeDataSourcesTableViewController::applyEditingToSharingCell(
    ui::TableViewCell& cell) const {
    const double alpha = isEditing() ? kEditingSharingAlpha : 1.0;
    cell.contentView()->setAlpha(alpha);
    cell.contentView()->setUserInteractionEnabled(!isEditing());
    // The switch sits beside the content, and stays on show, dimmed, while editing.
    if (auto row = dynamic_cast<healthui::PVSwitchTableViewCell*>(&cell)) {
        row->switchControl()->setAlpha(alpha);
        row->switchControl()->setUserInteractionEnabled(!isEditing());
    }
}

// The checks for loading and for empty lists come before the lists are indexed, since those rows
// have no source behind them. Settings that hold for the life of a cell are made once when it is
// created; whatever depends on the source or on edit mode is set on each use.
std::shared_ptr<ui::TableViewCell>
VLDisplayTypeDataSourcesTableViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
    if (!loaded_)
        return base::make<VLSpinnerTableViewCell>();
    const auto row = static_cast<size_t>(indexPath.row);
    if (indexPath.section == kSharingSection) {
        if (sharingSources_.empty())
            return noneTableViewCell();
        auto cell = std::dynamic_pointer_cast<healthui::PVSwitchTableViewCell>(
            tableView.dequeueReusableCellWithIdentifier(kSharingCellIdentifier));
        if (!cell) {
            cell = base::make<healthui::PVSwitchTableViewCell>(ui::TableViewCellStyle::Default,
                                                               std::string(kSharingCellIdentifier));
            // Switch changes come back through switchCellValueChanged, which finds the app from
            // the cell's current position. The cell therefore need not remember its app when it is
            // reused.
            cell->setDelegate(base::sharedFrom<healthui::PVSwitchTableViewCellDelegate>(this));
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            // Using the switch itself as the editing accessory keeps it in the row in edit mode,
            // where the normal accessory would give way.
            cell->setEditingAccessoryView(cell->switchControl());
        }
        const health::PVSource& app = sharingSources_.at(row);
        cell->setDisplayText(app.name());
        cell->setIconImage(VLIconForSource(&app));
        applyEditingToSharingCell(*cell);
        // An app without a record shows as off. switchCellValueChanged ignores such an app,
        // because it has no status to change.
        auto record = authorizationRecordsBySource_.find(app);
        cell->setOn(record != authorizationRecordsBySource_.end() &&
                    health::PVAuthorizationStatusAllowsReading(record->second.status()));
        return cell;
    }
    if (indexPath.section == kProvidersSection) {
        if (dataProviderSourcesOrdered_.empty())
            return noneTableViewCell();
        auto cell = std::dynamic_pointer_cast<VLDataProviderTableViewCell>(
            tableView.dequeueReusableCellWithIdentifier(kProviderCellIdentifier));
        if (!cell) {
            cell = base::make<VLDataProviderTableViewCell>(ui::TableViewCellStyle::Subtitle,
                                                           std::string(kProviderCellIdentifier));
            cell->setShowsReorderControl(true);
            cell->setShouldIndentWhileEditing(false);
            cell->setAccessoryType(displayType_->isActivitySummary()
                                       ? ui::TableViewCellAccessoryType::None
                                       : ui::TableViewCellAccessoryType::DisclosureIndicator);
        }
        const health::PVSource& source = dataProviderSourcesOrdered_.at(row);
        cell->setDisplayName(source.name());
        cell->setIconImage(VLIconForSource(&source));
        // Goes through sourceIsEnabled, not the record alone, so that a row reloaded during a save
        // shows the new choice.
        cell->setActive(sourceIsEnabled(source));
        cell->setNeedsLayout();
        return cell;
    }
    return base::make<healthui::PVErrorTableViewCell>(className());
}

std::optional<std::string> VLDisplayTypeDataSourcesTableViewController::titleForHeaderInSection(
    ui::TableView&,
    int64_t section) {
    std::string key;
    if (section == kSharingSection)
        key = displayType_->isDocument() ? "SHARE_DATA_HEADER_CCD" : "ALLOW_READ_ACCESS_HEADER";
    else if (section == kProvidersSection)
        key = "DATA_SOURCES_HEADER";
    else
        return std::nullopt;
    // Uppercasing follows the user's locale, because the rules differ between languages, as with
    // the dotted and dotless i in Turkish.
    return base::uppercaseString(appText(key), base::Locale::current());
}

std::optional<std::string> VLDisplayTypeDataSourcesTableViewController::titleForFooterInSection(
    ui::TableView&,
    int64_t section) {
    const char* key = nullptr;
    if (section == kSharingSection)
        key = "DATA_TYPE_SHARING_EXPLANATION";
    else if (section == kProvidersSection)
        key = "DATA_TYPE_PROVIDERS_EXPLANATION";
    else
        return std::nullopt;
    // The localized text serves as the format string and the display type's embedded name is its
    // one argument, so a translation must not contain further placeholders.
    return base::format(appText(key), displayType_->embeddedDisplayName());
}

// --- Editing and reordering --------------------------------------------------------------

bool VLDisplayTypeDataSourcesTableViewController::canEditRowAtIndexPath(
    ui::TableView&,
    const ui::IndexPath& indexPath) {
    return indexPath.section == kProvidersSection && !displayType_->disallowsSourceReordering() &&
           !dataProviderSourcesOrdered_.empty();
}

// The bounds check covers the placeholder row, which has no source. Disabled sources cannot be
// dragged, which keeps them behind the enabled ones.
bool VLDisplayTypeDataSourcesTableViewController::canMoveRowAtIndexPath(
    ui::TableView&,
    const ui::IndexPath& indexPath) {
    if (indexPath.section != kProvidersSection || indexPath.row < 0 ||
        indexPath.row >= static_cast<int64_t>(dataProviderSourcesOrdered_.size()))
        return false;
    return sourceIsEnabled(dataProviderSourcesOrdered_[static_cast<size_t>(indexPath.row)]);
}

// With no delete or insert control and no indentation, edit mode leaves the row in place and adds
// just the reorder handle.
ui::TableViewCellEditingStyle
VLDisplayTypeDataSourcesTableViewController::editingStyleForRowAtIndexPath(ui::TableView&,
                                                                           const ui::IndexPath&) {
    return ui::TableViewCellEditingStyle::None;
}

bool VLDisplayTypeDataSourcesTableViewController::shouldIndentWhileEditingRowAtIndexPath(
    ui::TableView&,
    const ui::IndexPath&) {
    return false;
}

// Returning the source path sends the dragged row back to where it started. With A and B enabled
// and C disabled in row 2, dragging A onto row 2 puts it back in row 0, while row 1 is accepted.
ui::IndexPath VLDisplayTypeDataSourcesTableViewController::targetIndexPathForMoveFromRowAtIndexPath(
    ui::TableView&,
    const ui::IndexPath& source,
    const ui::IndexPath& proposed) {
    // Nothing lands among the disabled sources at the end, nor in the apps' section.
    if (proposed.section == kProvidersSection && proposed.row >= 0 &&
        proposed.row < static_cast<int64_t>(dataProviderSourcesOrdered_.size()) &&
        sourceIsEnabled(dataProviderSourcesOrdered_[static_cast<size_t>(proposed.row)]))
        return proposed;
    return source;
}

void VLDisplayTypeDataSourcesTableViewController::moveRowAtIndexPath(ui::TableView&,
                                                                     const ui::IndexPath& from,
                                                                     const ui::IndexPath& to) {
    const auto count = static_cast<int64_t>(dataProviderSourcesOrdered_.size());
    if (from.row < 0 || from.row >= count || to.row < 0 || to.row >= count)
        return;
    // The source is copied before the erase, since a reference into the vector would not survive
    // it. The target row counts positions after removal: moving row 0 of A, B, C to row 2 leaves
    // B, C and inserts at index 2, giving B, C, A. As the target is below the old count, it is at
    // most the end of the shortened list.
    health::PVSource source = dataProviderSourcesOrdered_[static_cast<size_t>(from.row)];
    dataProviderSourcesOrdered_.erase(dataProviderSourcesOrdered_.begin() + from.row);
    dataProviderSourcesOrdered_.insert(dataProviderSourcesOrdered_.begin() + to.row, source);
}

// Entering edit mode takes a snapshot of the order, and leaving it compares the list with that
// snapshot and saves if they differ. Leaving without a snapshot saves nothing. The base call comes
// first because the sharing rows below are dimmed according to isEditing().
void VLDisplayTypeDataSourcesTableViewController::setEditing(bool editing, bool animated) {
    healthui::PVTableViewController::setEditing(editing, animated);
    navigationItem()->setHidesBackButton(editing, animated);
    if (editing) {
        // The snapshot is taken before the sort, so a move made by the sort itself counts as a
        // change. If A was switched off in A, B, C, the sort gives B, C, A, and that order is
        // saved at the end even when nothing was dragged.
        preEditSourcesOrdered_ = dataProviderSourcesOrdered_;
        sortDataProviderSources();
        // Sources switched off since the last sort move to the end on screen too.
        if (isViewLoaded() && loaded_ && dataProviderSourcesOrdered_ != *preEditSourcesOrdered_)
            tableView()->reloadSections({kProvidersSection}, ui::TableViewRowAnimation::Fade);
    } else {
        if (preEditSourcesOrdered_ && *preEditSourcesOrdered_ != dataProviderSourcesOrdered_)
            updateOrderedSources();
        preEditSourcesOrdered_.reset();
    }
    // Without a loaded view or any apps there are no switch rows to dim; the one row of the first
    // section would be a spinner or the "none" cell.
    if (!isViewLoaded() || !loaded_ || sharingSources_.empty())
        return;
    auto table = tableView();
    ui::View::animate(0.25, [&] {
        // Only rows on screen are updated here. The others get the right state from
        // cellForRowAtIndexPath when they are next configured.
        for (const auto& indexPath : table->indexPathsForVisibleRows()) {
            if (indexPath.section != kSharingSection)
                continue;
            if (auto cell = table->cellForRowAtIndexPath(indexPath))
                applyEditingToSharingCell(*cell);
        }
    });
}

// --- Selection ---------------------------------------------------------------------------

bool VLDisplayTypeDataSourcesTableViewController::shouldHighlightRowAtIndexPath(
    ui::TableView&,
    const ui::IndexPath&) {
    return !displayType_->isActivitySummary();
}

// Returning no path refuses the selection. This covers the switch rows, the "none" row and the
// spinner, since the ordered list is still empty before the first load.
std::optional<ui::IndexPath> VLDisplayTypeDataSourcesTableViewController::willSelectRowAtIndexPath(
    ui::TableView&,
    const ui::IndexPath& indexPath) {
    if (indexPath.section == kProvidersSection && !dataProviderSourcesOrdered_.empty())
        return indexPath;
    return std::nullopt;
}

// A tap has two meanings. Outside edit mode it opens the list of this type's data limited to the
// tapped source; in edit mode it toggles whether the source may write.
void VLDisplayTypeDataSourcesTableViewController::didSelectRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    if (indexPath.section != kProvidersSection || indexPath.row < 0 ||
        indexPath.row >= static_cast<int64_t>(dataProviderSourcesOrdered_.size()))
        return;
    tableView.deselectRowAtIndexPath(indexPath, true);
    // Taken as a copy, so it stays valid for the calls below whatever happens to the ordered list
    // meanwhile.
    const health::PVSource source = dataProviderSourcesOrdered_[static_cast<size_t>(indexPath.row)];
    if (!isEditing()) {
        auto provider =
            vl_listViewControllerDataProvider(displayType_, profile_, profile_->unitController());
        if (!provider)
            return;
        // The predicate has to be set before the list controller is built around the provider, so
        // that the list starts out limited to this source.
        provider->setDefaultQueryPredicate(health::PVQuery::predicateForObjectsFromSource(source));
        auto list = base::make<VLDataListViewController>(displayType_, profile_, provider);
        list->setTitle(source.name());
        if (auto navigation = navigationController())
            navigation->pushViewController(list, true);
        return;
    }
    // Devices and the system write without the user's leave.
    if (!source._requiresAuthorization())
        return;
    auto cell = std::dynamic_pointer_cast<VLDataProviderTableViewCell>(
        tableView.cellForRowAtIndexPath(indexPath));
    // The toggle starts from what the row shows, so the user gets the opposite of what they see.
    // The computed state serves when the table has no cell for the row.
    toggleWriter(source, cell ? cell->isActive() : sourceIsEnabled(source));
}

// Flips write access at once on screen and saves it in the background. The pending mark drives the
// row until the save has answered; the record is changed as well, so that it already agrees when
// the mark is removed.
void VLDisplayTypeDataSourcesTableViewController::toggleWriter(const health::PVSource& source,
                                                               bool active) {
    auto record = authorizationRecordsBySource_.find(source);
    const bool hasRecord = record != authorizationRecordsBySource_.end();
    // Reading counts as kept only if the app both asked for it and has it. The value picks the
    // status, so that toggling write access leaves the read choice alone: switching off gives 103
    // with reading kept and 104 without, switching on gives 101 and 102.
    const bool keepsReading = hasRecord && record->second.requestedReading() &&
                              health::PVAuthorizationStatusAllowsReading(record->second.status());
    int64_t status = 0;
    if (active) {
        willDisableSource(source);
        status = keepsReading ? 103 : 104;
    } else {
        willEnableSource(source);
        status = keepsReading ? 101 : 102;
    }
    // The reload can come before the record is changed, because the pending mark set just above
    // already takes precedence in sourceIsEnabled.
    reloadSourceRow(source);
    // Stays empty when there is no record, and a failed save then has nothing to put back.
    std::optional<int64_t> previous;
    if (hasRecord) {
        previous = record->second.status();
        record->second.setStatus(status);
    }
    // The save must not keep a closed page alive, so its callback holds a weak pointer. The hop to
    // the main queue is needed because the records, pending sets and table are used there.
    std::weak_ptr<VLDisplayTypeDataSourcesTableViewController> weak = base::sharedFrom(this);
    healthStore_->setAuthorizationStatuses(
        {{displayType_->objectType(), status}}, source.bundleIdentifier(),
        [weak, source, status, previous](bool success, std::optional<base::Error> error) {
            if (!success)
                health::PVLogLegacy().error(
                    base::format("Error saving sharing state: %@", errorText(error)));
            base::DispatchQueue::main()->async([weak, source, status, previous, success] {
                auto self = weak.lock();
                if (!self)
                    return;
                // The row must not show a choice the store did not take.
                if (!success && previous) {
                    auto it = self->authorizationRecordsBySource_.find(source);
                    // The old status is put back only if the record still holds the one set by
                    // this call. A newer toggle or a fresh load in the meantime has priority and
                    // is left as it is.
                    if (it != self->authorizationRecordsBySource_.end() &&
                        it->second.status() == status)
                        it->second.setStatus(*previous);
                }
                // Comes after the rollback and before the reload: with the pending mark still in
                // place, the reloaded row would go on showing the choice that failed. After a
                // success the row already looks right and needs no reload.
                self->sourceIsEnabledDidChange(source);
                if (!success)
                    self->reloadSourceRow(source);
            });
        });
}

// Finds the row by source at the time of the call, because sorting, dragging or a load may have
// moved it. A source that is no longer listed, or a table without real rows yet, is passed over.
void VLDisplayTypeDataSourcesTableViewController::reloadSourceRow(const health::PVSource& source) {
    if (!isViewLoaded() || !loaded_)
        return;
    auto it =
        std::find(dataProviderSourcesOrdered_.begin(), dataProviderSourcesOrdered_.end(), source);
    if (it == dataProviderSourcesOrdered_.end())
        return;
    const auto row = static_cast<int64_t>(it - dataProviderSourcesOrdered_.begin());
    tableView()->reloadRowsAtIndexPaths({{kProvidersSection, row}},
                                        ui::TableViewRowAnimation::Fade);
}

// --- Read switches -----------------------------------------------------------------------

void VLDisplayTypeDataSourcesTableViewController::switchCellValueChanged(
    healthui::PVSwitchTableViewCell& cell,
    bool value) {
    auto indexPath = tableView()->indexPathForCell(cell);
    // A cell that has left the table has no index path, and a path beyond the list has no app
    // behind it; both are ignored.
    if (!indexPath || indexPath->section != kSharingSection || indexPath->row < 0 ||
        indexPath->row >= static_cast<int64_t>(sharingSources_.size()))
        return;
    const health::PVSource app = sharingSources_[static_cast<size_t>(indexPath->row)];
    auto record = authorizationRecordsBySource_.find(app);
    if (record == authorizationRecordsBySource_.end())
        return;
    const int64_t previous = record->second.status();
    // A status covers writing and reading together. The write half is taken over from the previous
    // status, so moving the read switch does not change whether the app may write.
    const int64_t status = health::PVInternalAuthorizationStatusMake(
        health::PVAuthorizationStatusAllowsSharing(previous), value);
    record->second.setStatus(status);
    std::weak_ptr<VLDisplayTypeDataSourcesTableViewController> weak = base::sharedFrom(this);
    healthStore_->setAuthorizationStatuses(
        {{displayType_->objectType(), status}}, app.bundleIdentifier(),
        [weak, app, status, previous](bool success, std::optional<base::Error> error) {
            if (success)
                return;
            health::PVLogLegacy().error(
                base::format("Error saving sharing state: %@", errorText(error)));
            // The switch must not show access the store never gave.
            base::DispatchQueue::main()->async([weak, app, status, previous] {
                auto self = weak.lock();
                if (!self)
                    return;
                auto it = self->authorizationRecordsBySource_.find(app);
                // If the record is gone or holds another status by now, something newer has
                // replaced this change, and undoing it would overwrite that.
                if (it == self->authorizationRecordsBySource_.end() ||
                    it->second.status() != status)
                    return;
                it->second.setStatus(previous);
                // The app's row is looked up again, since a load during the save may have added
                // apps and sorted the list anew.
                auto pos =
                    std::find(self->sharingSources_.begin(), self->sharingSources_.end(), app);
                if (pos == self->sharingSources_.end() || !self->isViewLoaded())
                    return;
                const auto row = static_cast<int64_t>(pos - self->sharingSources_.begin());
                // An app scrolled out of view has no cell to correct. The restored record is
                // enough, because the switch is set from it when the row is next configured.
                if (auto cell = std::dynamic_pointer_cast<healthui::PVSwitchTableViewCell>(
                        self->tableView()->cellForRowAtIndexPath({kSharingSection, row})))
                    cell->setOn(health::PVAuthorizationStatusAllowsReading(previous), true);
            });
        });
}
