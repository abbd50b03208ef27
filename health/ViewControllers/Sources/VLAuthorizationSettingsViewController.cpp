/*
 * Adds one section with a single row to the inherited permissions screen and opens the app's
 * stored data from it. sectionsForAuthController puts the extra kind into the section order, and
 * the table methods translate a section's position into its kind, answer for the extra one
 * themselves and pass the others to the base class. A new table method that depends on the section
 * needs the same split.
 */
#include "ViewControllers/Sources/VLAuthorizationSettingsViewController.h"

#include <algorithm>

#include "VLProfile.h"
#include "ViewControllers/Sources/VLSourceStoredDataViewController.h"
#include "base/Make.h"
#include "healthui/PVLocalizedStrings.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationItem.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"

// The base class is initialised before profile_, so the store is read from the profile before the
// pointer is moved away. The profile must not be null.
VLAuthorizationSettingsViewController::VLAuthorizationSettingsViewController(
    std::shared_ptr<VLProfile> profile,
    ui::TableViewStyle style)
    : healthui::PVAuthorizationSettingsViewController(profile->healthStore(), style),
      profile_(std::move(profile)) {}

std::vector<int64_t> VLAuthorizationSettingsViewController::sectionsForAuthController() {
    auto kinds = healthui::PVAuthorizationSettingsViewController::sectionsForAuthController();
    auto descriptions = std::find(kinds.begin(), kinds.end(), SectionKindUsageDescriptions);
    // When the base has no usage descriptions, find returns the end and the insert appends. Kinds
    // 0, 1, 3 become 0, 1, 4, 3, while 0, 1 become 0, 1, 4.
    kinds.insert(descriptions, kViewAllDataSectionKind);
    return kinds;
}

int64_t VLAuthorizationSettingsViewController::numberOfRowsInSection(ui::TableView& tableView,
                                                                     int64_t section) {
    // Compares the kind, not the position, because the position of the extra section depends on
    // what the base class returned.
    if (authorizationSectionForSection(section) == kViewAllDataSectionKind)
        return 1;
    return healthui::PVAuthorizationSettingsViewController::numberOfRowsInSection(tableView,
                                                                                  section);
}

std::shared_ptr<ui::TableViewCell> VLAuthorizationSettingsViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    if (authorizationSectionForSection(indexPath.section) == kViewAllDataSectionKind) {
        auto cell = specialCellWithIdentifier(kViewDataCellIdentifier,
                                              healthui::PVCorlithLocalizedString("VIEW_ALL_DATA"));
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    return healthui::PVAuthorizationSettingsViewController::cellForRowAtIndexPath(tableView,
                                                                                  indexPath);
}

std::optional<std::string> VLAuthorizationSettingsViewController::titleForHeaderInSection(
    ui::TableView& tableView,
    int64_t section) {
    // The section has no title of its own, and the base is not asked about a kind that this class
    // added.
    if (authorizationSectionForSection(section) == kViewAllDataSectionKind)
        return std::nullopt;
    return healthui::PVAuthorizationSettingsViewController::titleForHeaderInSection(tableView,
                                                                                    section);
}

// Reuses a cell with this identifier or makes one when the table has none to spare. The text is
// set in both cases, so a reused cell does not keep an old label.
std::shared_ptr<ui::TableViewCell> VLAuthorizationSettingsViewController::specialCellWithIdentifier(
    const std::string& identifier,
    const std::string& text) {
    auto cell = tableView()->dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
    cell->textLabel()->setText(text);
    return cell;
}

void VLAuthorizationSettingsViewController::didSelectRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    if (authorizationSectionForSection(indexPath.section) != kViewAllDataSectionKind) {
        healthui::PVAuthorizationSettingsViewController::didSelectRowAtIndexPath(tableView,
                                                                                 indexPath);
        return;
    }
    // The stored data screen is about one source, so nothing opens while none is set.
    if (!source())
        return;
    // Source and profile are both handed over before the push, so the screen has them by the time
    // it is shown.
    auto storedData = base::make<VLSourceStoredDataViewController>();
    storedData->setSource(*source());
    storedData->setProfile(profile_);
    // The back button is set on this screen's own navigation item, not on that of the pushed
    // screen.
    navigationItem()->setBackBarButtonItem(std::make_shared<ui::BarButtonItem>(
        healthui::PVCorlithLocalizedString("BACK_TO_SOURCE_PERMISSIONS"),
        ui::BarButtonItemStyle::Plain));
    // Without a navigation controller the new screen is simply released when the method returns.
    if (auto navigation = navigationController())
        navigation->pushViewController(storedData, true);
}
