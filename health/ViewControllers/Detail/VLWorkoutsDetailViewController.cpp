/*
 * Adds one section with two fixed rows to the inherited detail page and routes taps on them to two
 * further screens. The section is stored as a list of reuse identifiers, and those strings drive
 * everything that follows: viewDidLoad inserts them, cellForRowAtIndexPath picks the cell class by
 * them, and didSelectRowAtIndexPath picks the screen to push. A row or section that matches
 * neither identifier goes on to the base class, so each override here has to end in the base call.
 */
#include "ViewControllers/Detail/VLWorkoutsDetailViewController.h"

#include <utility>

#include "Models/Categories/VLWorkoutRouteDisplayType.h"
#include "VLProfile.h"
#include "ViewControllers/HealthData/DataList/VLDataListViewController.h"
#include "ViewControllers/HealthData/DataList/VLWorkoutRouteListDataProvider.h"
#include "ViewControllers/HealthData/VLDisplayTypeDataSourcesTableViewController.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "healthui/PVDisplayCategoryController.h"
#include "healthui/PVLocalizedStrings.h"
#include "ui/controllers/NavigationController.h"
#include "ui/lists/TableView.h"
#include "ui/text/Label.h"

namespace {

// The route section sits after the chart and the main section.
constexpr size_t kRouteSectionIndex = 2;

}  // namespace

VLWorkoutRouteShowAllDataTableViewCell::VLWorkoutRouteShowAllDataTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::string(defaultReuseIdentifier())) {}

// Text and accessory are the same for every instance, so a dequeued cell can be shown again
// without being set up afresh.
void VLWorkoutRouteShowAllDataTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    textLabel()->setText(base::localizedString("SHOW_ALL_DATA", "Tivoran-Localizable"));
    setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
}

VLWorkoutRouteDataSourcesAndAccessViewCell::VLWorkoutRouteDataSourcesAndAccessViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::string(defaultReuseIdentifier())) {}

void VLWorkoutRouteDataSourcesAndAccessViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    textLabel()->setText(healthui::PVCorlithLocalizedString("SHARE_DATA_TITLE"));
    setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
}

void VLWorkoutsDetailViewController::viewDidLoad() {
    VLDisplayTypeDetailViewController::viewDidLoad();
    // Indexes 0 and 1 are the chart and the main section, so 2 puts this one directly behind them.
    // The order of the identifiers is the order of the rows, and the first one also marks the
    // section for sectionIsMySection.
    insertSection(kRouteSectionIndex,
                  {VLWorkoutRouteShowAllDataTableViewCell::defaultReuseIdentifier(),
                   VLWorkoutRouteDataSourcesAndAccessViewCell::defaultReuseIdentifier()});
}

// Recognises the section by its first row rather than by its index, so it still answers correctly
// if sections are inserted or removed in front of it. Putting another row first in viewDidLoad
// would cost the section its header.
bool VLWorkoutsDetailViewController::sectionIsMySection(int64_t section) const {
    // The negative test comes before the cast to size_t below, where -1 would turn into a huge
    // index.
    if (section < 0 || section >= static_cast<int64_t>(sections().size()))
        return false;
    const auto& rows = sections()[static_cast<size_t>(section)];
    return !rows.empty() &&
           rows.front() == VLWorkoutRouteShowAllDataTableViewCell::defaultReuseIdentifier();
}

std::shared_ptr<ui::TableViewCell> VLWorkoutsDetailViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    const std::string& identifier = rowIdentifier(indexPath);
    if (identifier == VLWorkoutRouteShowAllDataTableViewCell::defaultReuseIdentifier()) {
        // A cell is made only when the table has none to reuse under this identifier.
        if (auto cell = tableView.dequeueReusableCellWithIdentifier(identifier))
            return cell;
        return base::make<VLWorkoutRouteShowAllDataTableViewCell>();
    }
    if (identifier == VLWorkoutRouteDataSourcesAndAccessViewCell::defaultReuseIdentifier()) {
        if (auto cell = tableView.dequeueReusableCellWithIdentifier(identifier))
            return cell;
        return base::make<VLWorkoutRouteDataSourcesAndAccessViewCell>();
    }
    return VLDisplayTypeDetailViewController::cellForRowAtIndexPath(tableView, indexPath);
}

std::optional<std::string> VLWorkoutsDetailViewController::titleForHeaderInSection(
    ui::TableView& tableView,
    int64_t section) {
    if (sectionIsMySection(section))
        return healthui::PVCorlithLocalizedString("WORKOUT_ROUTES_HEADER");
    return VLDisplayTypeDetailViewController::titleForHeaderInSection(tableView, section);
}

void VLWorkoutsDetailViewController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) {
    const std::string& identifier = rowIdentifier(indexPath);
    auto navigation = navigationController();
    // Both of our rows return even without a navigation controller: nothing is pushed then, and
    // the base class is not asked about a row it did not add.
    if (identifier == VLWorkoutRouteShowAllDataTableViewCell::defaultReuseIdentifier()) {
        auto provider = std::make_shared<VLWorkoutRouteListDataProvider>(
            VLWorkoutRouteDisplayType::sharedDisplayType(), profile());
        if (navigation)
            navigation->pushViewController(
                base::make<VLDataListViewController>(VLWorkoutRouteDisplayType::sharedDisplayType(),
                                                     profile(), provider),
                true);
        return;
    }
    if (identifier == VLWorkoutRouteDataSourcesAndAccessViewCell::defaultReuseIdentifier()) {
        // The category is looked up from the route type's own category identifier, so the pushed
        // screen gets a type and category that belong together.
        auto routes = VLWorkoutRouteDisplayType::sharedDisplayType();
        if (navigation)
            navigation->pushViewController(
                base::make<VLDisplayTypeDataSourcesTableViewController>(
                    routes,
                    profile()->displayCategoryController()->categoryWithID(
                        routes->categoryIdentifier()),
                    profile()->sourceOrderController(), profile()),
                true);
        return;
    }
    VLDisplayTypeDetailViewController::didSelectRowAtIndexPath(tableView, indexPath);
}
