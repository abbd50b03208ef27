/*
 * Shows one sleep chart with its action rows and a description in a grouped table, and puts a
 * panel about the visible night under the chart at day scope. The model supplies display types and
 * the chart draws them; the chart's reports come back as a new scope or range in state_, from
 * which the panel is rebuilt. Table positions are turned into row types, and a cell's tag carries
 * that type on to configuration and selection. The panel's height is kept in detailHeight_, which
 * the chart row adds to its own. didCreate makes the model before the chart, since the chart is
 * built from the model's types.
 */
#include "ViewControllers/HealthData/Sleep/VLSleepRoomViewController.h"

#include <algorithm>

#include "DataEntry/VLAddDataViewController.h"
#include "DataEntry/VLAddDataViewControllerFactory.h"
#include "InteractiveCharts/VLInteractiveChartTableViewCell.h"
#include "Models/Categories/VLDisplayTypeDataProviders.h"
#include "VLProfile.h"
#include "ViewControllers/HealthData/DataList/VLDataListViewController.h"
#include "ViewControllers/HealthData/Sleep/VLSleepRoomDescriptionCell.h"
#include "ViewControllers/HealthData/VLDisplayTypeDataSourcesTableViewController.h"
#include "ViewControllers/HealthData/VLHealthDataCategoryTitleTableViewCell.h"
#include "base/Assert.h"
#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/MainThread.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "gfx/AttributedText.h"
#include "health/PVSleepAnalysisUtilities.h"
#include "healthui/PVAttributedStrings.h"
#include "healthui/PVDateGraphView.h"
#include "healthui/PVDisplayCategoryController.h"
#include "healthui/PVErrorTableViewCell.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVNavigationController.h"
#include "healthui/PVSleepChartPointUserInfo.h"
#include "healthui/PVUIFonts.h"
#include "healthui/PVUIUtilities.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationItem.h"

namespace {

using namespace healthui;
using Room = VLSleepRoomViewController;

// Compared with state_.timeScope to decide whether a detail panel is shown. The room starts at
// scope 2, so it has no panel until the chart reports a zoom to 3.
constexpr int64_t kDayScope = 3;

std::string roomString(std::string_view key) {
    return base::localizedString(key, "Tivoran-Localizable", "");
}

Room::DataSourcesPageFactory defaultDataSourcesPageFactory() {
    return [](const PVDisplayTypePtr& displayType, const PVDisplayCategoryPtr& category,
              const std::shared_ptr<VLSourceOrderController>& sourceOrder,
              const std::shared_ptr<VLProfile>& profile) -> std::shared_ptr<ui::ViewController> {
        return base::make<VLDisplayTypeDataSourcesTableViewController>(displayType, category,
                                                                       sourceOrder, profile);
    };
}

// One factory shared by all rooms. As a function-local static it is made on first use, so it can
// be replaced before any room exists.
Room::DataSourcesPageFactory& dataSourcesPageFactory() {
    static Room::DataSourcesPageFactory factory = defaultDataSourcesPageFactory();
    return factory;
}

}  // namespace

size_t VLSleepRoomViewControllerState::hash() const {
    // Context 1 at scope 2 gives 1 ^ 2 = 3, and so does context 2 at scope 1: different states may
    // share a hash, so equality has to be decided by comparing them.
    size_t value = static_cast<size_t>(contextType) ^ static_cast<size_t>(timeScope);
    if (visibleRange) {
        // A bound that is missing hashes as 0, the same as a bound at the reference date.
        const double start = visibleRange->minValue()
                                 ? visibleRange->minValue()->timeIntervalSinceReferenceDate()
                                 : 0;
        const double end = visibleRange->maxValue()
                               ? visibleRange->maxValue()->timeIntervalSinceReferenceDate()
                               : 0;
        // The end's hash is shifted by one bit before mixing. Without the shift a range whose
        // start equals its end would cancel to 0 and hash like no range.
        value ^= std::hash<double>()(start) ^ (std::hash<double>()(end) << 1);
    }
    return value;
}

void VLSleepRoomViewController::setDataSourcesPageFactory(DataSourcesPageFactory factory) {
    // An empty function brings the default page back, so a caller can undo its replacement by
    // passing nullptr.
    dataSourcesPageFactory() = factory ? std::move(factory) : defaultDataSourcesPageFactory();
}

// Only the first display type is kept; the rest of the list is ignored. An empty list leaves
// displayType_ null, which the assertion below rejects, as later methods use the type without
// checking it.
VLSleepRoomViewController::VLSleepRoomViewController(std::vector<PVDisplayTypePtr> displayTypes,
                                                     std::shared_ptr<VLProfile> profile,
                                                     std::optional<base::Date> displayDate,
                                                     std::string title,
                                                     PVDisplayCategoryPtr category)
    : PVTableViewController(ui::TableViewStyle::Grouped),
      profile_(std::move(profile)),
      displayType_(displayTypes.empty() ? nullptr : displayTypes.front()),
      category_(std::move(category)),
      displayDate_(displayDate),
      title_(std::move(title)) {
    BASE_ASSERT(profile_);
    BASE_ASSERT(displayType_);
}

// Does the work that needs a shared pointer to this object, such as registering as an observer,
// which the constructor cannot do because no shared owner exists yet.
void VLSleepRoomViewController::didCreate() {
    PVTableViewController::didCreate();
    model_ = base::make<VLSleepRoomDataSource>(profile_);
    // The context matches the model's own initial selection, so state_ and model_ agree before the
    // first change. There is no range until the chart reports one.
    state_ = {VLSleepRoomContextTypeConsistency, 2, std::nullopt};
    auto table = tableView();
    table->setContentInset({0, 0, 4, 0});
    setTitle(title_);
    setupRowsInUse();
    setupInteractiveChartController();
    // A type that cannot be a favourite gets no observer, so its switch is set only when the row
    // is configured.
    if (displayType_->allowsFavorites())
        profile_->favoriteDisplayTypesController()->addObserver(
            base::sharedFrom<VLFavoriteDisplayTypesControllerObserver>(this));
}

VLSleepRoomViewController::~VLSleepRoomViewController() {
    // The favourites controller holds its observers weakly: nothing to undo.
}

// Position in sectionTypes_ is the table's section number, while rowsForSection_ is keyed by
// section type. Table section 1, row 2 is therefore SectionActions, then RowDataSources. To move
// or add a row, change these two tables; the lookups below follow them.
void VLSleepRoomViewController::setupRowsInUse() {
    sectionTypes_ = {SectionChart, SectionActions, SectionDescription};
    rowsForSection_ = {
        {SectionChart, {RowChart}},
        {SectionActions, {RowFavoriteSwitch, RowShowAllData, RowDataSources}},
        {SectionDescription, {RowDescription}},
    };
}

void VLSleepRoomViewController::setupInteractiveChartController() {
    // The model answers none for a context it does not know; the chart then starts with an empty
    // list.
    chart_ = base::make<VLSleepChartViewController>(
        model_->displayTypesForSelectedContext().value_or(VLSleepRoomDataSource::DisplayTypes{}),
        profile_, displayDate_, 0);
    chart_->addChartViewObserver(base::sharedFrom<VLInteractiveChartViewObserver>(this));
    addChildViewController(chart_);
    // The recognizer belongs to the chart but is attached to the room's whole view, so taps
    // outside the chart row can reach it too.
    view()->addGestureRecognizer(chart_->deselectionTapRecognizer());
}

void VLSleepRoomViewController::viewDidLoad() {
    PVTableViewController::viewDidLoad();
    auto table = tableView();
    table->setRowHeight(ui::TableViewAutomaticDimension);
    table->setEstimatedRowHeight(PVTableViewDefaultRowHeight);
    if (displayType_->allowsManualEntry()) {
        // The button's block holds the room weakly, so the button does not keep it alive; a tap
        // after the room is gone does nothing.
        std::weak_ptr<Room> weak = base::sharedFrom<Room>(this);
        navigationItem()->setRightBarButtonItem(
            base::make<ui::BarButtonItem>(ui::BarButtonSystemItem::Add, [weak](ui::BarButtonItem&) {
                if (auto self = weak.lock())
                    self->showAddDataViewController();
            }));
    }
    // A sleep change drops the chart cache; the graph that reads it hears of
    // that from the cache and asks again for what it shows.
    model_->startObservingHealthStore();
}

// Rows and sections.

int64_t VLSleepRoomViewController::sectionForTableViewSection(int64_t section) const {
    // The sign is tested before the cast, because a negative section would turn into a huge
    // unsigned index. Callers look the result up in rowsForSection_, where kNoSection finds no
    // rows.
    if (section < 0 || static_cast<size_t>(section) >= sectionTypes_.size())
        return kNoSection;
    return sectionTypes_[static_cast<size_t>(section)];
}

// Answers RowError for a position outside the tables instead of failing; makeCellForRowType turns
// that into an error cell.
int64_t VLSleepRoomViewController::rowTypeAtIndexPath(const ui::IndexPath& indexPath) const {
    auto it = rowsForSection_.find(sectionForTableViewSection(indexPath.section));
    if (it == rowsForSection_.end() || indexPath.row < 0 ||
        static_cast<size_t>(indexPath.row) >= it->second.size())
        return RowError;
    return it->second[static_cast<size_t>(indexPath.row)];
}

// The reverse of rowTypeAtIndexPath, by a search in table order that stops at the first match:
// RowFavoriteSwitch is found at section 1, row 0. None means the row is not in use, and callers
// must check for it.
std::optional<ui::IndexPath> VLSleepRoomViewController::indexPathForRowType(int64_t rowType) const {
    for (size_t section = 0; section < sectionTypes_.size(); ++section) {
        auto it = rowsForSection_.find(sectionTypes_[section]);
        if (it == rowsForSection_.end())
            continue;
        for (size_t row = 0; row < it->second.size(); ++row)
            if (it->second[row] == rowType)
                return ui::IndexPath{static_cast<int64_t>(section), static_cast<int64_t>(row)};
    }
    return std::nullopt;
}

// The names must equal those the cells are created with, or dequeuing would not find them. Row
// types without a name here skip the reuse queue, even though their cells carry an identifier of
// their own.
std::optional<std::string> VLSleepRoomViewController::reuseIdentifierForRowType(int64_t rowType) {
    switch (rowType) {
        case RowChart:
            return "ChartTableViewCell";
        case RowContext:
            return "ContextTableViewCell";
        case RowTitle:
            return "TitleTableViewCell";
        case RowTallTitle:
            return "TitleTallTableViewCell";
        default:
            // Made anew each time the table asks.
            return std::nullopt;
    }
}

int64_t VLSleepRoomViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int64_t>(sectionTypes_.size());
}

int64_t VLSleepRoomViewController::numberOfRowsInSection(ui::TableView&, int64_t section) {
    auto it = rowsForSection_.find(sectionForTableViewSection(section));
    return it == rowsForSection_.end() ? 0 : static_cast<int64_t>(it->second.size());
}

std::shared_ptr<ui::TableViewCell> VLSleepRoomViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    const int64_t rowType = rowTypeAtIndexPath(indexPath);
    std::shared_ptr<ui::TableViewCell> cell;
    // Dequeuing may find nothing, as on the first request, so creation is the fallback for named
    // and unnamed rows alike. Configuration follows in both cases, because a reused cell may hold
    // old content.
    if (auto identifier = reuseIdentifierForRowType(rowType))
        cell = tableView.dequeueReusableCellWithIdentifier(*identifier);
    if (!cell)
        cell = makeCellForRowType(rowType);
    configureCell(*cell, indexPath);
    return cell;
}

// Creates the cell and tags it with its row type. configureCell and didSelectRowAtIndexPath depend
// on that tag, so a new case must reach the setTag at the end or set the tag itself, as chartCell
// does.
std::shared_ptr<ui::TableViewCell> VLSleepRoomViewController::makeCellForRowType(int64_t rowType) {
    std::shared_ptr<ui::TableViewCell> cell;
    switch (rowType) {
        case RowChart:
            return chartCell();
        case RowDescription:
            cell = base::make<VLSleepRoomDescriptionCell>(std::string("DescriptionTableViewCell"));
            break;
        case RowShowAllData:
            cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Default,
                                                 std::string("ShowAllDataTableViewCell"));
            cell->textLabel()->setText(roomString("SHOW_ALL_DATA"));
            cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
            break;
        case RowFavoriteSwitch:
            cell = base::make<PVSwitchTableViewCell>(ui::TableViewCellStyle::Default,
                                                     std::string("AddToFavoritesTableViewCell"));
            break;
        case RowDataSources:
            cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Default,
                                                 std::string("AccessTableViewCell"));
            break;
        case RowContext:
            cell = contextCell();
            break;
        case RowTitle:
        case RowTallTitle:
            // Both title types have a name in reuseIdentifierForRowType, so the optional
            // dereferenced here holds a value.
            cell = base::make<VLHealthDataCategoryTitleTableViewCell>(
                rowType == RowTitle ? 0 : 1, *reuseIdentifierForRowType(rowType));
            break;
        default:
            cell = base::make<PVErrorTableViewCell>(className());
            // An unknown type is replaced before tagging, so that configureCell falls to its
            // default case and a tap on the row does nothing.
            rowType = RowError;
            break;
    }
    cell->setTag(rowType);
    return cell;
}

std::shared_ptr<ui::TableViewCell> VLSleepRoomViewController::chartCell() {
    auto cell = base::make<VLInteractiveChartTableViewCell>(std::string("ChartTableViewCell"));
    // The chart controller has a single view, which is handed to whichever cell is made here. That
    // is why the row is created from chart_ and not from a fresh chart.
    cell->setHostedView(chart_->view());
    cell->setMarginMode(2);
    cell->setTag(RowChart);
    chart_->replaceCurrentDisplayTypesWithTypes(
        model_->displayTypesForContext(VLSleepRoomContextTypeConsistency)
            .value_or(VLSleepRoomDataSource::DisplayTypes{}),
        0, true);
    return cell;
}

const std::shared_ptr<PVDisplayTypeContextTableViewCell>& VLSleepRoomViewController::contextCell() {
    // Made once and kept, so later requests get the same cell with its delegate already set.
    if (!contextCell_) {
        contextCell_ =
            base::make<PVDisplayTypeContextTableViewCell>(std::string("ContextTableViewCell"));
        contextCell_->setDelegate(
            base::sharedFrom<PVDisplayTypeContextTableViewCellDelegate>(this));
        contextCell_->setTag(RowContext);
    }
    return contextCell_;
}

void VLSleepRoomViewController::configureCell(ui::TableViewCell& cell,
                                              const ui::IndexPath& indexPath) {
    // The switch goes by the cell's tag, not by its position; the index path serves only the title
    // rows, to find their section.
    switch (cell.tag()) {
        case RowChart:
            // A left inset as wide as the table leaves no room for the separator line, which hides
            // it under this row.
            cell.setSeparatorInset(gfx::EdgeInsets{0, tableView()->bounds().width(), 0, 0});
            break;
        case RowDescription:
            if (auto* description = dynamic_cast<VLSleepRoomDescriptionCell*>(&cell))
                description->label()->setAttributedText(sleepRoomDescription());
            break;
        case RowShowAllData:
            cell.textLabel()->setText(roomString("SHOW_ALL_DATA"));
            cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
            break;
        case RowFavoriteSwitch:
            if (auto* favorite = dynamic_cast<PVSwitchTableViewCell*>(&cell)) {
                favorite->setDisplayText(roomString("ADD_TO_FAVORITES"));
                favorite->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
                // Read afresh on every configuration: a favourite change that arrives while the
                // row is off screen updates no cell, and this line makes up for it.
                favorite->setOn(isDisplayTypeFavorited());
                favorite->setDelegate(base::sharedFrom<PVSwitchTableViewCellDelegate>(this));
            }
            break;
        case RowDataSources:
            cell.textLabel()->setText(PVCorlithLocalizedString("SHARE_DATA_TITLE"));
            cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
            break;
        case RowContext:
            if (auto* context = dynamic_cast<PVDisplayTypeContextTableViewCell*>(&cell)) {
                // The items go in before the selection, since the index below refers to them. They
                // are built from an empty analysis, so they carry no figures from the chart's
                // nights.
                context->setDisplayTypeContextItems(VLSleepRoomDataSource::contextItemsForTimeScope(
                    state_.timeScope, health::PVSleepAnalysis::emptyAnalysis()));
                context->selectItemAtIndex(static_cast<int64_t>(selectedContextIndex_), true,
                                           PVDisplayTypeContextScrollPositionLeft);
            }
            break;
        case RowTitle:
        case RowTallTitle:
            if (sectionForTableViewSection(indexPath.section) == SectionChart)
                if (auto* title = dynamic_cast<VLHealthDataCategoryTitleTableViewCell*>(&cell))
                    title->setTitleText(displayType_->displayName());
            cell.setSeparatorInset(gfx::EdgeInsets{0, tableView()->bounds().width(), 0, 0});
            break;
        default:
            break;
    }
}

// Both paragraphs get the preferred body font, while the joint between them is passed without one.
// The joining is left to a locale-aware helper, so the pieces should not be concatenated by hand.
base::AttributedString VLSleepRoomViewController::sleepRoomDescription() const {
    const gfx::Font body = pv_preferredFontForTextStyle(gfx::TextStyle::Body);
    const base::Attributes font = {{gfx::kFontAttribute, base::AttributeValue(body)}};
    return PVUIJoinAttributedStringsForLocale({
        base::AttributedString(roomString("SLEEP_ROOM_DESCRIPTION_PARAGRAPH_1"), font),
        base::AttributedString(roomString("SLEEP_ROOM_DESCRIPTION_PARAGRAPH_JOINT")),
        base::AttributedString(roomString("SLEEP_ROOM_DESCRIPTION_PARAGRAPH_2"), font),
    });
}

double VLSleepRoomViewController::heightForRowAtIndexPath(ui::TableView& tableView,
                                                          const ui::IndexPath& indexPath) {
    // The chart row overrides the automatic height: a chart minimum of 300 with a panel of 120
    // gives 420. With no panel detailHeight_ is 0. setChartDetailView makes the table ask again
    // when the panel's height changes.
    if (rowTypeAtIndexPath(indexPath) == RowChart)
        return chart_->minimumHeightForChart() + detailHeight_;
    return PVTableViewController::heightForRowAtIndexPath(tableView, indexPath);
}

double VLSleepRoomViewController::heightForHeaderInSection(ui::TableView& tableView,
                                                           int64_t section) {
    // The first section's header shrinks to one pixel, so the chart sits at the top of the table;
    // the other sections keep the inherited height.
    if (section == 0)
        return PVUIOnePixel();
    return PVTableViewController::heightForHeaderInSection(tableView, section);
}

std::shared_ptr<ui::View> VLSleepRoomViewController::viewForHeaderInSection(ui::TableView&,
                                                                            int64_t) {
    return base::make<ui::View>();
}

bool VLSleepRoomViewController::shouldHighlightRowAtIndexPath(ui::TableView&,
                                                              const ui::IndexPath& indexPath) {
    // These are the two rows that didSelectRowAtIndexPath acts on. A new row that opens a page has
    // to be added in both places.
    const int64_t rowType = rowTypeAtIndexPath(indexPath);
    return rowType == RowShowAllData || rowType == RowDataSources;
}

void VLSleepRoomViewController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                        const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    auto cell = tableView.cellForRowAtIndexPath(indexPath);
    // The table has no cell for a row that is off screen, so the row type from the tables stands
    // in for the tag.
    const int64_t tag = cell ? cell->tag() : rowTypeAtIndexPath(indexPath);
    if (tag == RowDataSources) {
        const auto& factory = dataSourcesPageFactory();
        if (!factory)
            return;
        // The category is looked up from the display type's own identifier; the category_ given to
        // the constructor is not used for this page.
        auto category = profile_->displayCategoryController()->categoryWithID(
            displayType_->categoryIdentifier());
        pushWithoutLargeTitle(
            factory(displayType_, category, profile_->sourceOrderController(), profile_));
    } else if (tag == RowShowAllData) {
        pushWithoutLargeTitle(showAllDataViewController());
    }
}

// Does nothing when there is no screen to show or the room is not inside a navigation controller.
// The title mode is set before the push, so the bar already has it when the transition begins.
void VLSleepRoomViewController::pushWithoutLargeTitle(
    const std::shared_ptr<ui::ViewController>& screen) {
    auto navigation = navigationController();
    if (!screen || !navigation)
        return;
    screen->navigationItem()->setLargeTitleDisplayMode(
        ui::NavigationItemLargeTitleDisplayMode::Never);
    navigation->pushViewController(screen, true);
}

std::shared_ptr<ui::ViewController> VLSleepRoomViewController::showAllDataViewController() const {
    // The provider decides how the list is built, and is told whether this type lists its samples
    // hierarchically.
    auto provider = vl_listViewControllerDataProvider(
        displayType_, profile_, profile_->unitController(), displayType_->listsHierarchically());
    return base::make<VLDataListViewController>(displayType_, profile_, provider);
}

void VLSleepRoomViewController::showAddDataViewController() {
    auto entry = vl_addDataViewControllerWithProfile(displayType_, profile_,
                                                     profile_->unitController(), base::Date::now());
    // No entry screen may be available for the type, in which case nothing is presented. The
    // screen is wrapped in a navigation controller of its own because it is presented over the
    // room, not pushed.
    if (entry)
        presentViewController(base::make<PVNavigationController>(entry), true);
}

// Favourites.

bool VLSleepRoomViewController::isDisplayTypeFavorited() const {
    return profile_->favoriteDisplayTypesController()->displayTypeIsFavorited(displayType_);
}

void VLSleepRoomViewController::switchCellValueChanged(PVSwitchTableViewCell&, bool value) {
    profile_->favoriteDisplayTypesController()->setIsFavorited(value, displayType_);
}

// Moves the switch update to the main queue, since it touches views. Both objects are held weakly
// across the hop, as either may be gone by the time the block runs, and the favourite state is
// read then, not when the change was reported.
void VLSleepRoomViewController::favoriteDisplayTypesControllerDidUpdate(
    VLFavoriteDisplayTypesController& controller) {
    std::weak_ptr<Room> weak = base::sharedFrom<Room>(this);
    std::weak_ptr<VLFavoriteDisplayTypesController> weakController = controller.weak_from_this();
    base::DispatchQueue::main()->async([weak, weakController] {
        auto self = weak.lock();
        auto controller = weakController.lock();
        // Testing isViewLoaded first keeps a mere favourite change from loading the view through
        // tableView().
        if (!self || !controller || !self->isViewLoaded())
            return;
        auto indexPath = self->indexPathForRowType(RowFavoriteSwitch);
        if (!indexPath)
            return;
        // Off screen there is no cell: the row reads the state when it is made.
        auto cell = std::dynamic_pointer_cast<PVSwitchTableViewCell>(
            self->tableView()->cellForRowAtIndexPath(*indexPath));
        if (cell)
            cell->setOn(controller->displayTypeIsFavorited(self->displayType_));
    });
}

// Chart reports.

void VLSleepRoomViewController::didUpdateFromDateZoom(int64_t,
                                                      int64_t toZoom,
                                                      const PVDateRange& newVisibleRange) {
    // Compared before state_ is overwritten below, otherwise the change could not be seen. Going
    // from scope 2 to 3 disables the axis and interaction, leaving 3 enables them, and a report of
    // 3 while at 3 leaves the chart alone.
    if (toZoom != state_.timeScope)
        chart_->setDisableXAxisAndInteraction(toZoom == kDayScope);
    state_ = {state_.contextType, toZoom, newVisibleRange};
    updateContextualViews();
}

void VLSleepRoomViewController::didUpdateVisibleValueRange(const PVDateRange& range, int64_t) {
    // Scrolling changes the range alone; context and scope carry over. The panel is rebuilt
    // because other nights may now be visible.
    state_ = {state_.contextType, state_.timeScope, range};
    updateContextualViews();
}

void VLSleepRoomViewController::newDataArrivedWithValueRange(const PVDateRange& range) {
    // The range may be the same as before, but the points in it can differ, so the panel is
    // rebuilt without comparing ranges.
    state_ = {state_.contextType, state_.timeScope, range};
    updateContextualViews();
}

// Installs or, given null, removes the view under the chart, and keeps the row height in step.
// Only a VLSleepDetailView is measured; null or another kind of view counts as height 0.
void VLSleepRoomViewController::setChartDetailView(std::shared_ptr<ui::View> view) {
    double height = 0;
    if (auto panel = std::dynamic_pointer_cast<VLSleepDetailView>(view)) {
        // Before its first layout the chart's view has no width, so the table's width is used to
        // measure the panel.
        const double width = chart_->view()->bounds().width() > 0 ? chart_->view()->bounds().width()
                                                                  : tableView()->bounds().width();
        height = panel->heightForWidth(width);
        panel->setFrame({0, 0, width, height});
    }
    chart_->setDetailView(std::move(view));
    // The table is disturbed only by a real change: going from no panel to one of 120 resizes the
    // row, while replacing it with another of 120 does not. The new height is stored first,
    // because heightForRowAtIndexPath reads it during the update.
    if (height != detailHeight_) {
        detailHeight_ = height;
        // The chart row grows by the panel.
        if (isViewLoaded()) {
            // An empty update pair makes the table ask for row heights again without reloading
            // cells, so the chart stays in place.
            tableView()->beginUpdates();
            tableView()->endUpdates();
        }
    }
}

// Rebuilds the panel from state_ and the points now on screen, so state_ must be set before the
// call. At any scope but the day scope it removes the panel.
void VLSleepRoomViewController::updateContextualViews() {
    BASE_ASSERT_MAIN_THREAD();
    if (state_.timeScope != kDayScope) {
        setChartDetailView(nullptr);
        return;
    }
    std::vector<health::PVSleepDay> days;
    if (auto graph = chart_->primaryGraphViewController()) {
        // Takes the nights from the chart's visible points rather than from the store. Points
        // without sleep information or a night are passed over, and a return in the block skips
        // just that point. Three points of one night and two of the next give two entries in days.
        graph->graphView()->enumerateVisibleCoordinatesWithBlock(
            [&](int64_t, const PVGraphSeriesPtr&, const PVChartPointPtr& point) {
                auto info = std::dynamic_pointer_cast<PVSleepChartPointUserInfo>(point->userInfo());
                if (!info || !info->sleepDay())
                    return;
                // A night's readings share one record: count the night once.
                for (const auto& day : days)
                    if (day.startDate == info->sleepDay()->startDate)
                        return;
                days.push_back(*info->sleepDay());
            });
    }
    // The panel describes the analysis' first night, so the nights are put in date order and do
    // not depend on the order in which the series were enumerated.
    std::sort(days.begin(), days.end(),
              [](const auto& a, const auto& b) { return a.startDate < b.startDate; });
    setChartDetailView(VLSleepRoomDataSource::detailViewForContextType(
        state_.contextType, state_.visibleRange,
        health::PVSleepAnalysisUtilities::sleepAnalysisForSleepDays(std::move(days))));
}

// Context strip.

void VLSleepRoomViewController::contextCellDidSelectItemAtIndex(PVDisplayTypeContextTableViewCell&,
                                                                int64_t index) {
    BASE_ASSERT_MAIN_THREAD();
    // A negative index is rejected before the cast, and choosing the current item again does not
    // reload the chart.
    if (index < 0 || static_cast<uint64_t>(index) == selectedContextIndex_)
        return;
    selectedContextIndex_ = static_cast<uint64_t>(index);
    // The model has to switch first, because displayTypesForSelectedContext below reads its
    // selection. Index 2 gives type 2, efficiency; an index beyond the list leaves the model's
    // type as it was, and that type is what state_ receives.
    const uint64_t type = model_->selectContextAtIndex(index);
    state_ = {type, state_.timeScope, state_.visibleRange};
    chart_->replaceCurrentDisplayTypesWithTypes(
        model_->displayTypesForSelectedContext().value_or(VLSleepRoomDataSource::DisplayTypes{}), 0,
        false);
    // Replaces the old context's panel with one for an empty analysis right after the chart's
    // types change. updateContextualViews then builds the panel again from whatever points the
    // chart has visible.
    if (state_.timeScope == kDayScope)
        setChartDetailView(VLSleepRoomDataSource::detailViewForContextType(
            type, state_.visibleRange, health::PVSleepAnalysis::emptyAnalysis()));
    else
        setChartDetailView(nullptr);
    updateContextualViews();
}

// Ignores the activity's contents and answers the room itself as the responder, so no further
// screen is opened here.
std::shared_ptr<VLUserActivityResponder> VLSleepRoomViewController::applyTransitionActivity(
    const base::Value&) {
    return base::sharedFrom<VLUserActivityResponder>(this);
}
