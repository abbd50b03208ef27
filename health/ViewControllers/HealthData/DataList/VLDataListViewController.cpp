/*
 * Shows a provider's objects in a table and carries out deletions. The provider holds the rows: it
 * is told to start collecting when the view loads, and each update it reports comes back to the
 * main queue and ends in reloadAllData, which switches between table and empty state. Scrolling
 * near the end tells the provider, and a spinner row follows the objects while the data set is
 * known to be incomplete. Deletions go to the store and leave the screen without waiting for its
 * answer; a failure restarts collecting, so the list is built again from what is fetched.
 */
#include "ViewControllers/HealthData/DataList/VLDataListViewController.h"

#include <algorithm>

#include "VLProfile.h"
#include "ViewControllers/GeneralUIElements/VLIcons.h"
#include "ViewControllers/GeneralUIElements/VLSpinnerTableViewCell.h"
#include "ViewControllers/HealthData/VLDataTableViewCell.h"
#include "base/DispatchQueue.h"
#include "base/Locale.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "health/PVHeartbeatSequenceSampleType.h"
#include "health/PVLogging.h"
#include "healthui/PVAppImageManager.h"
#include "healthui/PVContentUnavailableView.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVFormatting.h"
#include "ui/controllers/AlertController.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/TabBarController.h"
#include "ui/controls/AlertAction.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationBar.h"
#include "ui/controls/NavigationItem.h"
#include "ui/controls/TabBar.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"
#include "ui/views/ActivityIndicatorView.h"
#include "ui/views/ImageView.h"

namespace {

std::string text(const char* key) {
    return base::localizedString(key, "Tivoran-Localizable", "");
}

// A deletion can fail without an error object, so the log text needs a fallback.
std::string errorText(const std::optional<base::Error>& error) {
    return error ? error->localizedDescription() : std::string("unknown error");
}

}  // namespace

VLDataListViewController::VLDataListViewController(
    healthui::PVDisplayTypePtr displayType,
    std::shared_ptr<VLProfile> profile,
    std::shared_ptr<VLDataListViewControllerDataProvider> dataProvider)
    : healthui::PVTableViewController(ui::TableViewStyle::Grouped),
      displayType_(std::move(displayType)),
      profile_(std::move(profile)),
      dataProvider_(std::move(dataProvider)) {}

// The provider is shared and may outlive the list, so collecting is stopped here. The list is
// already being destroyed, so null is passed in its place.
VLDataListViewController::~VLDataListViewController() {
    dataProvider_->dataListViewControllerShouldStopCollectingData(nullptr);
}

// Handlers that refer weakly to this object are made here and not in the constructor, where
// shared_from_this cannot work yet. The cell style is read once, and viewDidLoad and
// cellForRowAtIndexPath rely on it, so this must run before the view loads.
void VLDataListViewController::didCreate() {
    healthui::PVTableViewController::didCreate();
    deleteAllButtonItem_ = std::make_shared<ui::BarButtonItem>(
        text("DELETE_ALL_BUTTON_TITLE"), ui::BarButtonItemStyle::Plain,
        base::weakBlock(
            this, [](const auto& self, ui::BarButtonItem&) { self->deleteAllButtonTapped(); }));
    cellStyle_ = dataProvider_->cellStyleForDataListViewController(this);
    setTitle(text("ALL_DATA_TITLE"));
    navigationItem()->setRightBarButtonItem(editButtonItem());
    auto reload = base::weakBlock(
        this, [](const auto& self, const base::Notification&) { self->reloadAllData(); });
    // Row texts depend on the locale and on the display type's strings, so a change of either
    // redraws the list. The tokens are kept in observers_ for as long as the list lives.
    auto& center = base::NotificationCenter::defaultCenter();
    observers_.push_back(center.addObserver(base::Locale::currentLocaleDidChangeNotification,
                                            nullptr, base::DispatchQueue::main(), reload));
    observers_.push_back(center.addObserver(
        healthui::PVDisplayTypeControllerDisplayTypeStringValuesChangedNotification, nullptr,
        base::DispatchQueue::main(), reload));
}

std::vector<health::PVObjectTypePtr> VLDataListViewController::sampleTypesForDeleteAll() const {
    if (displayType_->displayTypeIdentifier() == 100)
        return {displayType_->sampleType(),
                health::PVHeartbeatSequenceSampleType::heartbeatSequenceType()};
    return {displayType_->sampleType()};
}

// True as soon as one section holds an object. Sections that exist but are empty do not count, and
// neither does a spinner row, since the provider is asked for objects and not for table rows.
bool VLDataListViewController::dataProviderEnabled() const {
    const int64_t sections = dataProvider_->numberOfSectionsForDataListViewController(nullptr);
    for (int64_t section = 0; section < sections; ++section) {
        if (dataProvider_->dataListViewControllerNumberOfObjectsForSection(nullptr, section) > 0)
            return true;
    }
    return false;
}

// The empty view and the spinner are created before collecting starts, because layout and the
// update handler use them. The empty view is not added to the screen here; reloadAllData does that
// once it finds there is nothing to show.
void VLDataListViewController::viewDidLoad() {
    healthui::PVTableViewController::viewDidLoad();
    noContentView_ =
        base::make<healthui::PVContentUnavailableView>(gfx::Rect{}, text("CHART_NO_DATA"), 1);
    auto table = tableView();
    // A custom cell gets its heights from the provider; the other styles let the table work out
    // the height from the content.
    if (cellStyle_ == VLDataListViewControllerDataProvider::CellStyleCustom) {
        table->setEstimatedRowHeight(dataProvider_->customEstimatedCellHeight());
        table->setRowHeight(dataProvider_->customCellHeight());
    } else {
        table->setEstimatedRowHeight(healthui::PVTableViewDefaultRowHeight);
        table->setRowHeight(ui::TableViewAutomaticDimension);
    }
    spinner_ = base::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Large);
    view()->addSubview(spinner_);
    spinner_->startAnimating();
    startCollecting();
}

// Called when the view loads and again after a failed deletion. The handler holds the list and the
// spinner weakly: the list owns the provider, so a strong reference kept by the provider would
// form a cycle and the destructor would never run.
void VLDataListViewController::startCollecting() {
    std::weak_ptr<ui::ActivityIndicatorView> spinner = spinner_;
    std::weak_ptr<VLDataListViewController> weak =
        std::static_pointer_cast<VLDataListViewController>(shared_from_this());
    dataProvider_->dataListViewControllerShouldStartCollectingDataWithUpdateHandler(
        this, [weak, spinner] {
            // Views are touched on the main queue, whichever queue the provider reports from. The
            // weak pointers are locked inside the queued block, since the list may go away while
            // it waits.
            base::DispatchQueue::main()->async([weak, spinner] {
                if (auto indicator = spinner.lock())
                    indicator->stopAnimating();
                if (auto self = weak.lock())
                    self->reloadAllData();
            });
        });
}

// The work is queued, so the table has not changed yet when this returns. Callers may run it at
// any time, from any of the handlers above.
void VLDataListViewController::reloadAllData() {
    base::DispatchQueue::main()->async(base::weakBlock(this, [](const auto& self) {
        // The observers are registered in didCreate, so a locale change can arrive before
        // viewDidLoad has made noContentView_. Nothing is lost by returning, as the table reads
        // the provider when it appears.
        if (!self->isViewLoaded())
            return;
        const bool enabled = self->dataProviderEnabled();
        if (enabled) {
            self->noContentView_->removeFromSuperview();
        } else {
            // Editing ends before the edit button is disabled below; otherwise the user would be
            // left in edit mode with no button to leave it. The override of setEditing also takes
            // the delete-all button away.
            if (self->isEditing())
                self->setEditing(false, false);
            self->view()->addSubview(self->noContentView_);
            // The layout pass is what gives the empty view its frame, in viewWillLayoutSubviews.
            self->view()->setNeedsLayout();
        }
        self->tableView()->setScrollEnabled(enabled);
        self->editButtonItem()->setEnabled(enabled);
        self->tableView()->reloadData();
    }));
}

void VLDataListViewController::viewWillLayoutSubviews() {
    healthui::PVTableViewController::viewWillLayoutSubviews();
    const auto bounds = view()->bounds();
    double barHeight = 0;
    if (auto navigation = navigationController(); navigation && navigation->navigationBar())
        barHeight += navigation->navigationBar()->frame().height();
    if (auto tabs = tabBarController(); tabs && tabs->tabBar())
        barHeight += tabs->tabBar()->frame().height();
    // The spinner is centred in the height left after the bars. With bounds 800 high from y 0, a
    // navigation bar of 44 and a tab bar of 49, its centre lies at (800 - 93) / 2 = 353.5.
    spinner_->sizeToFit();
    spinner_->setCenter(
        {bounds.width() / 2 + bounds.x(), bounds.y() + (bounds.height() - barHeight) / 2});
    // The empty view fills the bounds and is then moved up by the table's top inset, so the centre
    // has to be set after the frame.
    noContentView_->setFrame(bounds);
    noContentView_->setCenter(
        {bounds.center().x, bounds.center().y - tableView()->adjustedContentInset().top});
}

void VLDataListViewController::setEditing(bool editing, bool animated) {
    healthui::PVTableViewController::setEditing(editing, animated);
    // The delete-all button is on the left only while editing; a null item removes it.
    navigationItem()->setLeftBarButtonItem(editing ? deleteAllButtonItem_ : nullptr, animated);
}

// The provider's answer has three states: no value means it does not say whether more is coming,
// and then no spinner row is shown. An explicit false adds the row, but not to a section without
// objects, so an empty list can still show its empty state.
bool VLDataListViewController::shouldShowSpinnerRowInSection(int64_t section) const {
    auto complete = dataProvider_->hasCompleteDataSet();
    return complete && !*complete &&
           dataProvider_->dataListViewControllerNumberOfObjectsForSection(nullptr, section) > 0;
}

// The spinner row sits directly after the objects. With 20 objects, rows 0 to 19 are objects and
// row 20 is the spinner. Each method that turns an index path into an object has to check this
// first, because the provider has no object at that index.
bool VLDataListViewController::hasSpinnerRowAtIndexPath(const ui::IndexPath& indexPath) const {
    return indexPath.row >= dataProvider_->dataListViewControllerNumberOfObjectsForSection(
                                nullptr, indexPath.section);
}

int64_t VLDataListViewController::numberOfSectionsInTableView(ui::TableView&) {
    return dataProvider_->numberOfSectionsForDataListViewController(this);
}

// Must agree with hasSpinnerRowAtIndexPath: 20 objects in an incomplete set make 21 rows, the last
// one being the spinner.
int64_t VLDataListViewController::numberOfRowsInSection(ui::TableView&, int64_t section) {
    return dataProvider_->dataListViewControllerNumberOfObjectsForSection(this, section) +
           (shouldShowSpinnerRowInSection(section) ? 1 : 0);
}

std::optional<std::string> VLDataListViewController::titleForHeaderInSection(ui::TableView&,
                                                                             int64_t section) {
    return dataProvider_->dataListViewControllerTitleForSection(this, section);
}

std::shared_ptr<ui::TableViewCell> VLDataListViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    if (hasSpinnerRowAtIndexPath(indexPath)) {
        auto cell = tableView.dequeueReusableCellWithIdentifier(
            VLSpinnerTableViewCell::defaultReuseIdentifier());
        return cell ? cell : base::make<VLSpinnerTableViewCell>();
    }
    auto object =
        dataProvider_->dataListViewControllerObjectAtIndex(this, indexPath.row, indexPath.section);
    // A custom cell is left wholly to the provider, the subtitle style is filled in here, and any
    // other style falls through to quantityCell.
    if (cellStyle_ == VLDataListViewControllerDataProvider::CellStyleCustom)
        return dataProvider_->customCellForObject(object, this, tableView);
    if (cellStyle_ == VLDataListViewControllerDataProvider::CellStyleSubtitle) {
        auto cell = tableView.dequeueReusableCellWithIdentifier(kSubtitleCellIdentifier);
        if (!cell)
            cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle,
                                                 kSubtitleCellIdentifier);
        cell->textLabel()->setText(
            dataProvider_->dataListViewControllerTextForObject(this, object).value_or(""));
        cell->textLabel()->setNumberOfLines(0);
        cell->detailTextLabel()->setText(
            dataProvider_->dataListViewControllerSecondaryTextForObject(this, object).value_or(""));
        cell->imageView()->setImage(sourceIconForObject(object));
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    return quantityCell(tableView, object);
}

// Fills a value-and-date cell. The icon of an app source is loaded through a callback and may
// arrive after the cell has been reused; other icons are set at once.
std::shared_ptr<ui::TableViewCell> VLDataListViewController::quantityCell(
    ui::TableView& tableView,
    const VLDataListObject& object) {
    auto cell = std::dynamic_pointer_cast<VLDataTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kQuantityCellIdentifier));
    if (!cell)
        cell = base::make<VLDataTableViewCell>(ui::TableViewCellStyle::Value1,
                                               std::string(kQuantityCellIdentifier));
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    const auto source = object.source();
    // Set before the icon is requested, because the callback compares the cell's current source
    // with the one it was asked for.
    cell->setSource(source);
    if (source && source->_isApplication() && !source->bundleIdentifier().empty()) {
        // A reused cell still has the icon of its former row, which would show until the new one
        // arrives, or for good if loading fails.
        cell->imageView()->setImage(nullptr);
        std::weak_ptr<VLDataTableViewCell> weakCell = cell;
        // Comparing identifiers and not rows means that a cell reused for another sample of the
        // same app still accepts the icon.
        const std::string bundleIdentifier = source->bundleIdentifier();
        healthui::PVAppImageManager::sharedImageManager()->loadAppIconForIdentifier(
            bundleIdentifier, [weakCell, bundleIdentifier](std::shared_ptr<gfx::Image> icon,
                                                           std::optional<base::Error> error) {
                auto cell = weakCell.lock();
                // The cell may show another row by now.
                if (!cell || error || !cell->source() ||
                    cell->source()->bundleIdentifier() != bundleIdentifier)
                    return;
                cell->imageView()->setImage(std::move(icon));
                cell->setNeedsLayout();
            });
    } else {
        cell->imageView()->setImage(sourceIconForObject(object));
    }
    cell->setDisplayValue(
        dataProvider_->dataListViewControllerTextForObject(this, object).value_or(""));
    cell->setDateString(
        dataProvider_->dataListViewControllerSecondaryTextForObject(this, object).value_or(""));
    cell->setDisplayValueAdjustsFontSizeToFitWidth(
        dataProvider_->textAdjustsFontSizeToFitWidth(this));
    return cell;
}

// Tries the most specific icon first: Bluetooth, then a connected gym device, then the source. A
// missing Bluetooth icon falls through to the later choices, and an object with no fitting device
// and no source gets none.
std::shared_ptr<gfx::Image> VLDataListViewController::sourceIconForObject(
    const VLDataListObject& object) const {
    const auto source = object.source();
    const auto device = object.device();
    // The Bluetooth icon needs a preferred source that is not an app, and a device whose local
    // identifier differs from the source's bundle identifier. Both optionals are checked before
    // they are read.
    if (displayType_->displayTypeIdentifier() == 6 && source && !source->_isApplication() &&
        source->_isPreferredSource() && device && device->localIdentifier() &&
        source->bundleIdentifier() != *device->localIdentifier()) {
        if (auto icon = VLIconForBluetooth())
            return icon;
    }
    if (device && device->_isConnectedGymDevice())
        return VLIconForDevice(*device);
    return source ? VLIconForSource(&*source) : nullptr;
}

bool VLDataListViewController::canEditRowAtIndexPath(ui::TableView&,
                                                     const ui::IndexPath& indexPath) {
    return !hasSpinnerRowAtIndexPath(indexPath);
}

bool VLDataListViewController::shouldHighlightRowAtIndexPath(ui::TableView&,
                                                             const ui::IndexPath& indexPath) {
    return !hasSpinnerRowAtIndexPath(indexPath);
}

void VLDataListViewController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                       const ui::IndexPath& indexPath) {
    if (hasSpinnerRowAtIndexPath(indexPath))
        return;
    // The provider may have no detail for a row; the row is deselected either way, so it does not
    // stay highlighted.
    if (auto detail =
            dataProvider_->dataListViewControllerViewControllerForItemAtIndexPath(this, indexPath);
        detail && navigationController()) {
        navigationController()->pushViewController(detail, true);
    }
    tableView.deselectRowAtIndexPath(indexPath, true);
}

void VLDataListViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // Measures the content still below the visible part and reports when it is less than one view
    // height. With content 3000 high, offset 1500 and a frame and view of 800, 700 is left, so the
    // provider is told. This repeats with each scroll event in that range.
    const double left = scrollView.contentSize().height -
                        (scrollView.contentOffset().y + scrollView.frame().height());
    if (left < view()->bounds().height())
        dataProvider_->dataListViewControllerIsNearEndOfScreen(this);
}

void VLDataListViewController::commitEditingStyle(ui::TableView&,
                                                  ui::TableViewCellEditingStyle editingStyle,
                                                  const ui::IndexPath& indexPath) {
    if (editingStyle != ui::TableViewCellEditingStyle::Delete ||
        hasSpinnerRowAtIndexPath(indexPath))
        return;
    // With associated samples the user first chooses what goes, and the row stays until then;
    // cancelling deletes nothing. Otherwise the row is deleted without a question.
    if (displayType_->supportsAssociatedSamples()) {
        deleteAssociatedSamplesConfirmation(
            false, base::weakBlock(this, [indexPath](const auto& self, int64_t options) {
                self->deleteRowAtIndexPath(indexPath, options);
            }));
        return;
    }
    deleteRowAtIndexPath(indexPath, health::PVDeleteObjectsOptionUserInitiated);
}

// Removes the row at once and does not wait for the store. On success the table is already right,
// and a refusal goes to deletionFailed, which fetches again.
void VLDataListViewController::deleteRowAtIndexPath(const ui::IndexPath& indexPath,
                                                    int64_t options) {
    auto weak = std::weak_ptr<VLDataListViewController>(
        std::static_pointer_cast<VLDataListViewController>(shared_from_this()));
    dataProvider_->deleteObjectsAtIndexPath(
        indexPath, profile_->healthStore(), options,
        [weak](bool success, std::optional<base::Error> error) {
            base::DispatchQueue::main()->async([weak, success, error = std::move(error)] {
                auto self = weak.lock();
                if (!self)
                    return;
                if (!success) {
                    self->deletionFailed(error);
                    return;
                }
                // Removing rows does not touch the empty state, so once the last object is gone a
                // full reload is needed to show it.
                if (!self->dataProviderEnabled())
                    self->reloadAllData();
            });
        });
    // The store request comes first, since it names the object by an index path that stops being
    // valid once the provider drops it. The table is changed last because its counts come from the
    // provider. A true result means that the whole section went, so the section is deleted instead
    // of the row.
    const bool sectionRemoved = dataProvider_->dataListViewControllerDidRemoveObjectAtIndex(
        this, indexPath.row, indexPath.section);
    if (sectionRemoved)
        tableView()->deleteSections({indexPath.section}, ui::TableViewRowAnimation::Fade);
    else
        tableView()->deleteRowsAtIndexPaths({indexPath}, ui::TableViewRowAnimation::Fade);
}

void VLDataListViewController::deletionFailed(const std::optional<base::Error>& error) {
    health::PVLogLegacy().error(base::format("%@: Error deleting samples: %@",
                                             displayType_->description(), errorText(error)));
    // Fetch again: the rows the provider dropped come back when the store kept them.
    dataProvider_->dataListViewControllerShouldStopCollectingData(this);
    spinner_->startAnimating();
    startCollecting();
    // Several deletions can fail together, for instance one for each type in deleteAllWithOptions.
    // Each failure fetches again, but while one alert is up no second is presented; its button
    // clears the flag.
    if (failureAlertShown_)
        return;
    auto alert = ui::AlertController::alertControllerWithTitle(
        text("DELETE_FAILED_TITLE"),
        error ? std::optional(error->localizedDescription()) : std::nullopt,
        ui::AlertControllerStyle::Alert);
    alert->addAction(ui::AlertAction::actionWithTitle(
        text("DELETE_FAILED_OK"), ui::AlertActionStyle::Cancel,
        base::weakBlock(
            this, [](const auto& self, ui::AlertAction&) { self->failureAlertShown_ = false; })));
    failureAlertShown_ = true;
    presentViewController(alert, true);
}

// Hands the choice to deleteBlock as option flags: yes adds the associated-objects flag to the
// user-initiated one, no passes the latter alone. Cancel has no handler, so deleteBlock does not
// run.
void VLDataListViewController::deleteAssociatedSamplesConfirmation(
    bool plural,
    std::function<void(int64_t)> deleteBlock) {
    auto sheet = ui::AlertController::alertControllerWithTitle(
        text("DELETE_ALL_ASSOCIATED_TITLE"),
        text(plural ? "DELETE_ALL_ASSOCIATED_MESSAGE_PLURAL" : "DELETE_ALL_ASSOCIATED_MESSAGE"),
        ui::AlertControllerStyle::ActionSheet);
    sheet->addAction(
        ui::AlertAction::actionWithTitle(text("CANCEL"), ui::AlertActionStyle::Cancel));
    sheet->addAction(ui::AlertAction::actionWithTitle(
        text(plural ? "DELETE_ALL_ASSOCIATED_YES_PLURAL" : "DELETE_ALL_ASSOCIATED_YES"),
        ui::AlertActionStyle::Destructive, [deleteBlock](ui::AlertAction&) {
            deleteBlock(health::PVDeleteObjectsOptionUserInitiated |
                        health::PVDeleteObjectsOptionIncludeAssociatedObjects);
        }));
    sheet->addAction(ui::AlertAction::actionWithTitle(
        text(plural ? "DELETE_ALL_ASSOCIATED_NO_PLURAL" : "DELETE_ALL_ASSOCIATED_NO"),
        ui::AlertActionStyle::Default, [deleteBlock](ui::AlertAction&) {
            deleteBlock(health::PVDeleteObjectsOptionUserInitiated);
        }));
    presentViewController(sheet, true);
}

// Both paths ask before anything is deleted and end in deleteAllWithOptions. The question about
// associated samples also serves as the confirmation, so a second sheet is not shown.
void VLDataListViewController::deleteAllButtonTapped() {
    if (displayType_->supportsAssociatedSamples()) {
        deleteAssociatedSamplesConfirmation(
            true, base::weakBlock(this, [](const auto& self, int64_t options) {
                self->deleteAllWithOptions(options);
            }));
        return;
    }
    auto sheet = ui::AlertController::alertControllerWithTitle(
        text("DELETE_ALL_CONFIRMATION_TITLE"), std::nullopt, ui::AlertControllerStyle::ActionSheet);
    sheet->addAction(
        ui::AlertAction::actionWithTitle(text("CANCEL"), ui::AlertActionStyle::Cancel));
    sheet->addAction(ui::AlertAction::actionWithTitle(
        text("DELETE_ALL_BUTTON_TITLE"), ui::AlertActionStyle::Destructive,
        base::weakBlock(this, [](const auto& self, ui::AlertAction&) {
            self->deleteAllWithOptions(health::PVDeleteObjectsOptionUserInitiated);
        })));
    presentViewController(sheet, true);
}

void VLDataListViewController::deleteAllWithOptions(int64_t options) {
    // The options go to the store as the user chose them: a yes to the
    // associated samples deletes them too.
    const auto types = sampleTypesForDeleteAll();
    auto weak = std::weak_ptr<VLDataListViewController>(
        std::static_pointer_cast<VLDataListViewController>(shared_from_this()));
    // Shared by the completions below. The log entry is written even if the list has gone by the
    // time the store answers; the alert and the new fetch need the list and move to the main
    // queue.
    auto failed = [weak](std::string message, std::optional<base::Error> error) {
        health::PVLogLegacy().error(message + errorText(error));
        base::DispatchQueue::main()->async([weak, error = std::move(error)] {
            if (auto self = weak.lock())
                self->deletionFailed(error);
        });
    };
    const auto& store = profile_->healthStore();
    // A provider with a predicate lists part of the data, so the deletion is held to the same
    // predicate, with one request per type. Without one, a single request covers all the types.
    if (const auto& predicate = dataProvider_->defaultQueryPredicate()) {
        for (const auto& type : types) {
            const std::string message = base::format(
                "Error deleting samples of type %@ with predicate %@: ", type->identifier(),
                predicate->description());
            store->deleteObjectsOfType(
                type, health::StorePredicate(*predicate), options,
                [failed, message](bool success, std::optional<base::Error> error) {
                    if (!success)
                        failed(message, std::move(error));
                });
        }
    } else {
        std::string names;
        for (const auto& type : types)
            names += (names.empty() ? "" : ", ") + type->identifier();
        const std::string message = base::format("Error deleting samples of types %@: ", names);
        store->deleteAllSamplesWithTypes(
            types, "", options, [failed, message](bool success, std::optional<base::Error> error) {
                if (!success)
                    failed(message, std::move(error));
            });
    }
    // The provider is emptied before the reload, so the reload finds no objects and shows the
    // empty state. The store may still be working; a failure brings the rows back through
    // deletionFailed.
    dataProvider_->dataListViewControllerDidDeleteAllData(this);
    setEditing(false, true);
    reloadAllData();
}
