/*
 * Builds a display type's detail page as a table laid out by sections_, a list of sections that
 * each hold row identifiers. didCreate prepares the units, the chart item and the chart, then
 * loads the view, whose viewDidLoad computes the sections; the table callbacks read the
 * identifiers to choose cells, heights and navigation. Notifications reload the table or add and
 * remove the apps section. The time scope is shared through the profile's controller, and
 * appliedTimeScope_ lets the page ignore updates it already follows. The factory at the end picks
 * another screen for some types.
 */
#include "ViewControllers/Detail/VLDisplayTypeDetailViewController.h"

#include <algorithm>

#include "InteractiveCharts/VLInteractiveChartActivityController.h"
#include "InteractiveCharts/VLInteractiveChartTableViewCell.h"
#include "InteractiveCharts/VLInteractiveChartViewController.h"
#include "Models/Categories/VLDisplayTypeDataProviders.h"
#include "Models/Categories/VLDisplayTypeInteractiveCharts.h"
#include "VLProfile.h"
#include "VLRuntimeClasses.h"
#include "VLStoreDataProvider.h"
#include "VLUserActivityManager.h"
#include "ViewControllers/Detail/VLDisplayTypeDetailChartPlaceholderCell.h"
#include "ViewControllers/Detail/VLWorkoutsDetailViewController.h"
#include "ViewControllers/HealthData/DataList/VLDataListViewController.h"
#include "ViewControllers/HealthData/DataList/VLDataListViewControllerDataProvider.h"
#include "ViewControllers/HealthData/PVFavoriteSwitchTableViewCell.h"
#include "ViewControllers/HealthData/Sleep/VLSleepRoomViewController.h"
#include "ViewControllers/HealthData/VLDisplayTypeDataSourcesTableViewController.h"
#include "ViewControllers/HealthData/VLDisplayTypeDescriptionTableViewCell.h"
#include "ViewControllers/HealthData/VLStationaryDiscordanceOverviewViewController.h"
#include "ViewControllers/HealthData/VLUnitPreferenceViewController.h"
#include "ViewControllers/Today/VLDashboardChartItem.h"
#include "base/DispatchQueue.h"
#include "base/Locale.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "deviceconfig/DCProfileConnection.h"
#include "healthui/PVDisplayCategoryController.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVNavigationController.h"
#include "healthui/PVUIFonts.h"
#include "healthui/PVUIUtilities.h"
#include "healthui/PVUnitPreferenceController.h"
#include "ui/app/Application.h"
#include "ui/controllers/NavigationController.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"

namespace {

constexpr double kBottomInset = 4;

std::string tivoran(const char* key) {
    return base::localizedString(key, "Tivoran-Localizable", "");
}

}  // namespace

// The scopes the chart offers (day to year, hour for some types); another
// one selects day.
int64_t VLDisplayTypeDetailViewController::offeredTimeScope(int64_t scope) const {
    // The hour scope needs both a chart and the type's option for it, so before chart_ is set the
    // upper bound is 3.
    const bool hour =
        chart_ && (vl_interactiveChartOptions(*displayType_) & VLInteractiveChartOptionHourScope);
    // With the hour option 4 passes through; without it 4 becomes 3. A negative scope or one above
    // the bound also becomes 3, while 0 to 3 come back unchanged.
    return scope >= 0 && scope <= (hour ? 4 : 3) ? scope : 3;
}

// Only stores its arguments. The category may be null, in which case didCreate looks it up; the
// type and the profile are dereferenced there without a check and must be set.
VLDisplayTypeDetailViewController::VLDisplayTypeDetailViewController(
    healthui::PVDisplayTypePtr displayType,
    healthui::PVDisplayCategoryPtr displayCategory,
    std::shared_ptr<VLProfile> profile,
    std::optional<base::Date> displayDate)
    : healthui::PVTableViewController(ui::TableViewStyle::Grouped),
      displayType_(std::move(displayType)),
      displayCategory_(std::move(displayCategory)),
      profile_(std::move(profile)),
      displayDate_(displayDate) {}

VLDisplayTypeDetailViewController::~VLDisplayTypeDetailViewController() = default;

// Does the setup that needs the object to be owned by a shared_ptr already, since setupObservers
// calls shared_from_this, which cannot work in the constructor. The order matters: loading the
// view at the end runs viewDidLoad, which reads chart_ and availableUnits_.
void VLDisplayTypeDetailViewController::didCreate() {
    healthui::PVTableViewController::didCreate();
    // The factory passes no category, so it is found here from the type's own category identifier.
    // This comes before the chart item, which is constructed with it.
    if (!displayCategory_)
        displayCategory_ = profile_->displayCategoryController()->categoryWithID(
            displayType_->categoryIdentifier());
    setTitle(displayType_->displayName());
    availableUnits_ = displayType_->availableUnits();
    chartItem_ = base::make<VLDashboardChartItem>(displayType_, false, displayCategory_, profile_,
                                                  profile_->healthStore());
    // The activity summary has a chart of its own: three rings' stacks.
    if (displayType_->isActivitySummary())
        chart_ = base::make<VLInteractiveChartActivityController>(profile_, displayDate_);
    else
        chart_ = base::make<VLInteractiveChartViewController>(
            std::vector<healthui::PVDisplayTypePtr>{displayType_}, profile_, displayDate_,
            vl_interactiveChartOptions(*displayType_));
    // The chart controller becomes a child of the page, while its view is placed later, when
    // cellForRowAtIndexPath hands it to the hosting cell.
    addChildViewController(chart_);
    setupObservers();
    // The recommended apps are looked up when the asset lists some for the type.
    VLStoreDataProvider::sharedInstance()->downloadStoreDataForPVDisplayTypeIfNecessary(
        *displayType_);
    // The sections are made with the store data as it is now.
    (void)view();
}

// Subscribes the page to the shared time scope and to the notifications that can change what its
// rows show. Called once from didCreate; a second call would register everything twice.
void VLDisplayTypeDetailViewController::setupObservers() {
    auto self = std::static_pointer_cast<VLDisplayTypeDetailViewController>(shared_from_this());
    // The page catches up with the app-wide scope also while it is shown.
    profile_->selectedTimeScopeController()->addObserver(self);
    auto& center = base::NotificationCenter::defaultCenter();
    auto main = base::DispatchQueue::main();
    // Registers a handler on the main queue, where the table may be touched, and keeps its token
    // in observers_. The handler gets the page through weakBlock instead of capturing a
    // shared_ptr, which would keep the page alive through its own observers.
    auto on = [&](const char* name, auto body) {
        observers_.push_back(center.addObserver(
            name, nullptr, main,
            base::weakBlock(this,
                            [body](const auto& page, const base::Notification&) { body(*page); })));
    };
    on(base::Locale::currentLocaleDidChangeNotification,
       [](VLDisplayTypeDetailViewController& page) {
           // The chart item is invalidated before the reload, so the cells configured by the
           // reload do not draw on a chart made for the previous locale.
           page.chartItem_->invalidateChart();
           page.tableView()->reloadData();
       });
    // The unit row's text is read afresh in cellForRowAtIndexPath, so a reload is enough to show
    // the newly chosen unit.
    on(healthui::PVUnitPreferenceControllerUnitPreferencesDidChangeNotification,
       [](VLDisplayTypeDetailViewController& page) { page.tableView()->reloadData(); });
    on(healthui::PVDisplayTypeControllerDisplayTypeStringValuesChangedNotification,
       [](VLDisplayTypeDetailViewController& page) {
           // The title was copied from the type in didCreate, so it has to be set again when the
           // type's strings change; the table reload does not touch it.
           page.setTitle(page.displayType_->displayName());
           page.chartItem_->invalidateChart();
           page.tableView()->reloadData();
       });
    // The installation restriction may have changed while the application was inactive, so the
    // apps section is checked again on return.
    on(ui::Application::DidBecomeActiveNotification,
       [](VLDisplayTypeDetailViewController& page) { page.updateAppsSectionIfNecessary(); });
    // Repeats the request made in didCreate, now that this data is available. Any result is picked
    // up by the received-data observer below.
    on(VLStoreDataProviderParcelisDataIsAvailableNotification,
       [](VLDisplayTypeDetailViewController& page) {
           VLStoreDataProvider::sharedInstance()->downloadStoreDataForPVDisplayTypeIfNecessary(
               *page.displayType_);
       });
    observers_.push_back(center.addObserver(
        VLStoreDataProviderReceivedStoreDataNotification, nullptr, main,
        base::weakBlock(this, [](const auto& page, const base::Notification& notification) {
            // The notification is posted for whichever type received data. One that carries no
            // identifier, or another type's, is ignored, so the page does not recheck its sections
            // for unrelated downloads.
            const auto* identifier =
                notification.userInfoValue<std::string>(VLStoreDataProviderTypeIdentifierKey);
            if (identifier && *identifier == VLStoreDataProvider::typeIdentifierForPVDisplayType(
                                                 *page->displayType_))
                page->updateAppsSectionIfNecessary();
        })));
}

// Looks the font up on first use and keeps it until traitCollectionDidChange drops it. The
// reference points into bodyFont_, so callers must not hold it across a change of text size.
const gfx::Font& VLDisplayTypeDetailViewController::bodyFont() {
    if (!bodyFont_)
        bodyFont_ = healthui::pv_preferredFontForTextStyle(gfx::TextStyle::Body);
    return *bodyFont_;
}

void VLDisplayTypeDetailViewController::viewDidLoad() {
    healthui::PVTableViewController::viewDidLoad();
    auto table = tableView();
    table->setContentInset({0, 0, kBottomInset, 0});
    table->setBackgroundColor(gfx::Color::systemGroupedBackground());
    table->setRowHeight(ui::TableViewAutomaticDimension);
    // The recognizer sits on the whole view, not just the chart's row, so a tap elsewhere on the
    // page reaches it too.
    if (chart_)
        view()->addGestureRecognizer(chart_->deselectionTapRecognizer());
    // Fills sections_ from the current state; until then the list is empty and the table would
    // have no sections.
    calculateSections();
}

// Rebuilds the layout from scratch in the fixed order chart, main rows, apps, description. A type
// with favourites, units, apps and a summary gets four sections, the second holding favourite, all
// data, access and unit. It does not tell the table, so a caller running after the table has
// loaded must also reload it.
void VLDisplayTypeDetailViewController::calculateSections() {
    sections_.clear();
    sections_.push_back({kChartRow});
    std::vector<std::string> main;
    if (displayType_->allowsFavorites())
        main.push_back(kFavoriteRow);
    if (!displayType_->isActivitySummary())
        main.push_back(kShowAllDataRow);
    // Added without a condition, which keeps the main section from being empty. The header
    // callbacks and updateAppsSectionIfNecessary rely on this when they call front() on a section.
    main.push_back(kAccessRow);
    if (shouldShowUnitsRow())
        main.push_back(kUnitRow);
    sections_.push_back(std::move(main));
    if (shouldShowAppsRow())
        sections_.push_back({kAppsRow});
    if (!displayType_->summary().empty())
        sections_.push_back({kDescriptionRow});
}

// Changes only sections_; the table has to be told separately. An index past the end is clamped,
// so 9 in a list of three sections appends at 3.
void VLDisplayTypeDetailViewController::insertSection(size_t index, std::vector<std::string> rows) {
    index = std::min(index, sections_.size());
    sections_.insert(sections_.begin() + static_cast<std::ptrdiff_t>(index), std::move(rows));
}

std::string VLDisplayTypeDetailViewController::selectedUnitCellText() const {
    return profile_->unitController()->localizedLongDisplayNameForDisplayType(*displayType_);
}

// Needs at least one unit and a name to show for the selected one, so the row never appears with
// an empty detail text.
bool VLDisplayTypeDetailViewController::shouldShowUnitsRow() const {
    return !availableUnits_.empty() && !selectedUnitCellText().empty();
}

// A single unit leaves nothing to choose: the row is still shown, but without a disclosure arrow,
// and selecting it does nothing.
bool VLDisplayTypeDetailViewController::canSelectUnitsRow() const {
    return availableUnits_.size() > 1;
}

bool VLDisplayTypeDetailViewController::shouldShowAppsRow() const {
    // The device configuration is loaded only when there are apps to offer.
    if (!VLStoreDataProvider::sharedInstance()->hasLocalStoreDataForPVDisplayType(*displayType_))
        return false;
    return VLProfileConnectionClass().sharedConnection().isOnDeviceAppInstallationAllowed();
}

// Brings the apps section in line with shouldShowAppsRow by changing at most one section, so the
// other rows keep their cells and the change can fade in or out. When the section already matches,
// nothing happens, which makes repeated calls harmless.
void VLDisplayTypeDetailViewController::updateAppsSectionIfNecessary() {
    if (!isViewLoaded())
        return;
    // Finds the first section holding the apps or the description. Apps come before the
    // description, so if both exist this is the apps section; if only the description exists, its
    // index is where the apps belong.
    std::optional<size_t> found;
    for (size_t i = 0; i < sections_.size() && !found; ++i) {
        const auto& rows = sections_[i];
        if (std::find(rows.begin(), rows.end(), kAppsRow) != rows.end() ||
            std::find(rows.begin(), rows.end(), kDescriptionRow) != rows.end())
            found = i;
    }
    const bool show = shouldShowAppsRow();
    auto table = tableView();
    const bool holdsApps = found && sections_[*found].front() == kAppsRow;
    if (show && !holdsApps) {
        // With chart, main and description the apps go in at 2 and push the description to 3.
        // Without a description they are appended, also at 2.
        const size_t at = found ? *found : sections_.size();
        // The list changes before the table is told, because the table's counts come from
        // sections_ and must already include the new section when the update asks for them.
        sections_.insert(sections_.begin() + static_cast<std::ptrdiff_t>(at), {kAppsRow});
        table->beginUpdates();
        table->insertSections({static_cast<int64_t>(at)}, ui::TableViewRowAnimation::Fade);
        table->endUpdates();
    } else if (!show && holdsApps) {
        // As with the insertion, the list is shortened first, and the same index then names the
        // section the table removes.
        sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(*found));
        table->beginUpdates();
        table->deleteSections({static_cast<int64_t>(*found)}, ui::TableViewRowAnimation::Fade);
        table->endUpdates();
    }
}

// Catches up with a scope chosen on another page. If the shared scope is 4 and this type has no
// hour scope, the page applies 3 and writes 3 back, so the app-wide selection changes as well.
void VLDisplayTypeDetailViewController::viewWillAppear(bool animated) {
    healthui::PVTableViewController::viewWillAppear(animated);
    const int64_t scope = profile_->selectedTimeScopeController()->selectedTimeScope();
    if (scope != appliedTimeScope_) {
        // Set before changeTimeScope, so that if the controller reports the write back to this
        // observer, the values match and the callback returns early.
        appliedTimeScope_ = offeredTimeScope(scope);
        changeTimeScope(appliedTimeScope_);
    }
}

void VLDisplayTypeDetailViewController::viewDidAppear(bool animated) {
    // No scope is passed here, so the activity is announced with the title and keywords but
    // without a payload.
    updateActivityForTimeScope(std::nullopt);
    healthui::PVTableViewController::viewDidAppear(animated);
}

// Writes the scope to the shared controller, reloads the rows and records the scope as the
// activity. It leaves appliedTimeScope_ alone, so callers set that first.
void VLDisplayTypeDetailViewController::changeTimeScope(int64_t timeScope) {
    profile_->selectedTimeScopeController()->setSelectedTimeScope(timeScope);
    if (isViewLoaded())
        tableView()->reloadData();
    updateActivityForTimeScope(timeScope);
}

// With a scope the activity is a dictionary holding it under kTimeScopeActivityKey, the key
// applyChangeActivity reads back; with nullopt no dictionary is built.
void VLDisplayTypeDetailViewController::updateActivityForTimeScope(
    std::optional<int64_t> timeScope) {
    std::optional<base::Value> activity;
    if (timeScope)
        activity = base::Value::dictionary({{kTimeScopeActivityKey, *timeScope}});
    // Kept in a local so that both iterators for the set come from the same container. The set
    // also removes duplicate keywords.
    auto words = displayType_->keywords();
    profile_->userActivityManager()->changeActivityForResponder(
        std::static_pointer_cast<VLDisplayTypeDetailViewController>(shared_from_this()), activity,
        displayType_->displayName(), std::set<std::string>(words.begin(), words.end()));
}

void VLDisplayTypeDetailViewController::applyChangeActivity(const base::Value& activity) {
    // An activity that yields no integer for the key leaves the page's scope as it is.
    if (auto scope = VLIntegerForActivityKey(activity, kTimeScopeActivityKey)) {
        appliedTimeScope_ = offeredTimeScope(*scope);
        changeTimeScope(*scope);
    }
}

// The page answers for itself whatever the activity holds, since no transition leads to a further
// responder.
std::shared_ptr<VLUserActivityResponder> VLDisplayTypeDetailViewController::applyTransitionActivity(
    const base::Value&) {
    return std::static_pointer_cast<VLDisplayTypeDetailViewController>(shared_from_this());
}

// Follows changes made elsewhere while the page exists. The comparison with appliedTimeScope_ also
// ends the exchange when the page's own correction is reported back.
void VLDisplayTypeDetailViewController::timeScopeControllerDidUpdateSelectedTimeScope(
    VLSelectedTimeScopeController& controller) {
    if (!isViewLoaded() || controller.selectedTimeScope() == appliedTimeScope_)
        return;
    appliedTimeScope_ = offeredTimeScope(controller.selectedTimeScope());
    // Only a scope this page cannot offer is written back. For 4 without the hour option, 3 is
    // applied and sent to the controller; an offered scope such as 2 is just remembered.
    if (appliedTimeScope_ != controller.selectedTimeScope())
        changeTimeScope(appliedTimeScope_);
}

void VLDisplayTypeDetailViewController::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    healthui::PVTableViewController::traitCollectionDidChange(previous);
    // Without a previous collection there is nothing to compare. Other trait changes keep the
    // cached font and avoid a reload.
    if (previous && previous->preferredContentSizeCategory() !=
                        traitCollection().preferredContentSizeCategory()) {
        // Dropped before the reload, so the unit row asks bodyFont() again and gets the font for
        // the new text size.
        bodyFont_.reset();
        if (isViewLoaded())
            tableView()->reloadData();
    }
}

ui::InterfaceOrientationMask VLDisplayTypeDetailViewController::supportedInterfaceOrientations()
    const {
    return ui::InterfaceOrientationMaskPortrait;
}

// Maps a table position to its identifier. A section or row out of range throws through at(), and
// so does a negative one, which the cast turns into a huge index. The reference points into
// sections_ and is valid only until the list changes.
const std::string& VLDisplayTypeDetailViewController::rowIdentifier(
    const ui::IndexPath& indexPath) const {
    return sections_.at(static_cast<size_t>(indexPath.section))
        .at(static_cast<size_t>(indexPath.row));
}

int64_t VLDisplayTypeDetailViewController::numberOfRowsInSection(ui::TableView&, int64_t section) {
    return static_cast<int64_t>(sections_.at(static_cast<size_t>(section)).size());
}

// Makes a cell when none could be reused. What is set here stays with the cell for its lifetime;
// content that can change is set in cellForRowAtIndexPath.
std::shared_ptr<ui::TableViewCell> VLDisplayTypeDetailViewController::makeCell(
    const std::string& identifier) {
    // A chart controller selects the cell that hosts its view; with none, the same row identifier
    // gets the placeholder instead. cellForRowAtIndexPath may therefore use chart_ without a check
    // once it has a hosting cell.
    if (identifier == kChartRow && chart_) {
        auto cell = base::make<VLInteractiveChartTableViewCell>(
            VLInteractiveChartTableViewCell::defaultReuseIdentifier());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        return cell;
    }
    if (identifier == kChartRow)
        return base::make<VLDisplayTypeDetailChartPlaceholderCell>();
    if (identifier == kFavoriteRow)
        return base::make<PVFavoriteSwitchTableViewCell>();
    if (identifier == kDescriptionRow)
        return base::make<VLDisplayTypeDescriptionTableViewCell>();
    if (identifier == kAppsRow)
        return base::make<VLAppSwooshTableViewCell>(
            VLAppSwooshTableViewCell::defaultReuseIdentifier());
    // The unit row needs the Value1 style for its detail label, which the default style lacks. The
    // row identifier doubles as the reuse identifier, so a reused cell already has the right style
    // and title.
    auto cell = base::make<ui::TableViewCell>(
        identifier == kUnitRow ? ui::TableViewCellStyle::Value1 : ui::TableViewCellStyle::Default,
        identifier);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    if (identifier == kShowAllDataRow)
        cell->textLabel()->setText(tivoran("SHOW_ALL_DATA"));
    else if (identifier == kAccessRow)
        cell->textLabel()->setText(healthui::PVCorlithLocalizedString("SHARE_DATA_TITLE"));
    else if (identifier == kUnitRow)
        cell->textLabel()->setText(tivoran("UNIT"));
    return cell;
}

// Reuses or makes the cell, then fills it according to its class; plain cells are told apart by
// identifier. The all-data and access rows match no branch, as makeCell has already set everything
// they show.
std::shared_ptr<ui::TableViewCell> VLDisplayTypeDetailViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    const std::string& identifier = rowIdentifier(indexPath);
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        cell = makeCell(identifier);
    if (auto host = std::dynamic_pointer_cast<VLInteractiveChartTableViewCell>(cell)) {
        host->setMarginMode(2);
        host->setHostedView(chart_->view());
        // The one chart item serves as primary, secondary and chart source.
        host->setPrimaryValueSource(chartItem_, chartItem_, chartItem_);
    } else if (auto chart =
                   std::dynamic_pointer_cast<VLDisplayTypeDetailChartPlaceholderCell>(cell)) {
        chart->setMarginMode(2);
        chart->setDisplayType(displayType_);
        chart->setPrimaryValueSource(chartItem_, chartItem_, chartItem_);
    } else if (auto apps = std::dynamic_pointer_cast<VLAppSwooshTableViewCell>(cell)) {
        apps->setDisplayType(displayType_);
        apps->setDelegate(
            std::static_pointer_cast<VLDisplayTypeDetailViewController>(shared_from_this()));
        // The lookup may answer after the cell is gone, so the callback holds it weakly and then
        // does nothing. A result without items, as after an error, sets an empty list.
        std::weak_ptr<VLAppSwooshTableViewCell> weakApps = apps;
        VLStoreDataProvider::sharedInstance()->storeDataForPVDisplayType(
            *displayType_, [weakApps](std::optional<VLStoreDataProvider::StoreItems> items,
                                      std::optional<base::Error>) {
                if (auto cell = weakApps.lock())
                    cell->setStoreItems(items.value_or(VLStoreDataProvider::StoreItems{}));
            });
    } else if (auto description =
                   std::dynamic_pointer_cast<VLDisplayTypeDescriptionTableViewCell>(cell)) {
        // Compares pointers and skips the call when a reused description cell already shows this
        // type.
        if (description->displayType() != displayType_)
            description->setDisplayType(displayType_);
    } else if (auto favorite = std::dynamic_pointer_cast<PVFavoriteSwitchTableViewCell>(cell)) {
        favorite->setFavoriteDisplayTypesController(profile_->favoriteDisplayTypesController());
        favorite->setDisplayType(displayType_);
    } else if (identifier == kUnitRow) {
        // Set on each pass, replacing the arrow makeCell gave the row, so that a lone unit looks
        // as unselectable as didSelectRowAtIndexPath treats it.
        cell->setAccessoryType(canSelectUnitsRow()
                                   ? ui::TableViewCellAccessoryType::DisclosureIndicator
                                   : ui::TableViewCellAccessoryType::None);
        cell->setSelectionStyle(canSelectUnitsRow() ? ui::TableViewCellSelectionStyle::Default
                                                    : ui::TableViewCellSelectionStyle::None);
        cell->detailTextLabel()->setText(selectedUnitCellText());
        cell->textLabel()->setFont(bodyFont());
        cell->detailTextLabel()->setFont(bodyFont());
    }
    return cell;
}

// Only the chart's row gets a fixed height; the others, including the placeholder, size
// themselves.
double VLDisplayTypeDetailViewController::heightForRowAtIndexPath(ui::TableView&,
                                                                  const ui::IndexPath& indexPath) {
    // The chart's view has no height of its own to size the row by.
    if (chart_ && rowIdentifier(indexPath) == kChartRow)
        return chart_->minimumHeightForChart();
    return ui::TableViewAutomaticDimension;
}

// The estimates follow the real heights where these are known: the chart's minimum, 420 for the
// placeholder and the description's minimum. Close estimates keep the scroll position steadier as
// rows are measured.
double VLDisplayTypeDetailViewController::estimatedHeightForRowAtIndexPath(
    ui::TableView&,
    const ui::IndexPath& indexPath) {
    const std::string& identifier = rowIdentifier(indexPath);
    if (identifier == kDescriptionRow)
        return VLDisplayTypeDescriptionTableViewCell::minimumHeight();
    if (identifier == kChartRow)
        return chart_ ? chart_->minimumHeightForChart()
                      : VLDisplayTypeDetailChartPlaceholderCell::kHeight;
    return healthui::PVTableViewDefaultRowHeight;
}

double VLDisplayTypeDetailViewController::heightForHeaderInSection(ui::TableView& tableView,
                                                                   int64_t section) {
    // The chart's section shrinks its header to one pixel so the chart starts at the top of the
    // page.
    if (sections_.at(static_cast<size_t>(section)).front() == kChartRow)
        return healthui::PVUIOnePixel();
    return healthui::PVTableViewController::heightForHeaderInSection(tableView, section);
}

std::optional<std::string> VLDisplayTypeDetailViewController::titleForHeaderInSection(
    ui::TableView&,
    int64_t section) {
    // A blank title, not nullopt, gives this section a header, which heightForHeaderInSection then
    // holds to one pixel.
    if (sections_.at(static_cast<size_t>(section)).front() == kChartRow)
        return std::string(" ");
    return std::nullopt;
}

// Opens the screen behind the all-data, unit or access row; other rows are only deselected.
// Pushing needs a navigation controller, and without one those rows do nothing further.
void VLDisplayTypeDetailViewController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    const std::string& identifier = rowIdentifier(indexPath);
    auto navigation = navigationController();
    if (identifier == kShowAllDataRow) {
        auto provider =
            vl_listViewControllerDataProvider(displayType_, profile_, profile_->unitController(),
                                              displayType_->listsHierarchically());
        if (navigation)
            navigation->pushViewController(
                base::make<VLDataListViewController>(displayType_, profile_, provider), true);
    } else if (identifier == kUnitRow) {
        if (!canSelectUnitsRow())
            return;
        auto chooser = base::make<VLUnitPreferenceViewController>(availableUnits_, displayType_,
                                                                  profile_->unitController());
        // A type that requires confirmation gets the chooser modally in a navigation controller of
        // its own, so this path works without the page having one. Otherwise the chooser is
        // pushed.
        if (displayType_->requiresUnitChangeConfirmation()) {
            chooser->setRequiresChangeConfirmation(true);
            presentViewController(base::make<healthui::PVNavigationController>(chooser), true);
        } else if (navigation) {
            navigation->pushViewController(chooser, true);
        }
    } else if (identifier == kAccessRow && navigation) {
        navigation->pushViewController(
            base::make<VLDisplayTypeDataSourcesTableViewController>(
                displayType_, displayCategory_, profile_->sourceOrderController(), profile_),
            true);
    }
}

// Presents the store page at once, without waiting for the product to load; no completion handler
// is given. The page is its delegate, which is how productViewControllerDidFinish gets to dismiss
// it, and storePageViewController_ holds it until another replaces it.
void VLDisplayTypeDetailViewController::displayAppWithStoreID(const std::string& storeIdentifier) {
    auto page = VLProductViewControllerClass().make();
    page->setDelegate(
        std::static_pointer_cast<VLDisplayTypeDetailViewController>(shared_from_this()));
    page->setShowsStoreButton(false);
    page->loadProductWithParameters({{VLProductParameterItemIdentifierKey(), storeIdentifier}},
                                    nullptr);
    storePageViewController_ = page;
    presentViewController(page, true);
}

void VLDisplayTypeDetailViewController::appsCell(VLAppSwooshTableViewCell&, int64_t storeID) {
    // The cell reports the identifier as a number while the product parameters take text, so 42 is
    // passed on as "42".
    displayAppWithStoreID(std::to_string(storeID));
}

void VLDisplayTypeDetailViewController::productViewControllerDidFinish(
    storepage::SPProductViewController&) {
    dismissViewControllerAnimated(true);
}

// Special types are matched by identifier before the general page is used. A null type gives a
// null screen, which callers must handle; the profile has to be set, since the sleep branch and
// the detail page's didCreate dereference it.
std::shared_ptr<ui::ViewController> vl_detailViewControllerWithProfile(
    const healthui::PVDisplayTypePtr& displayType,
    const std::shared_ptr<VLProfile>& profile,
    std::optional<base::Date> displayDate) {
    if (!displayType)
        return nullptr;
    if (displayType->displayTypeIdentifier() == 101)
        return base::make<VLStationaryDiscordanceOverviewViewController>(displayType, profile);
    if (displayType->displayTypeIdentifier() ==
        VLSleepRoomDataSource::kSleepAnalysisDisplayTypeIdentifier)
        return base::make<VLSleepRoomViewController>(
            std::vector<healthui::PVDisplayTypePtr>{displayType}, profile, displayDate,
            displayType->displayName(), profile->displayCategoryController()->categoryWithID(5));
    if (displayType->displayTypeIdentifier() == VLWorkoutsDetailViewController::kWorkoutsType)
        return base::make<VLWorkoutsDetailViewController>(displayType, nullptr, profile,
                                                          displayDate);
    // The null category is filled in by the page's didCreate.
    return base::make<VLDisplayTypeDetailViewController>(displayType, nullptr, profile,
                                                         displayDate);
}
