#include "ViewControllers/Profile/VLProfileTableViewController.h"

#include "VLAppDelegate.h"
#include "VLTabBarController.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "healthui/PVUIUtilities.h"
#include "ui/app/Application.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationItem.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"

VLProfileTableViewController::VLProfileTableViewController(std::shared_ptr<VLProfile> profile)
    : healthui::PVTableViewController(ui::TableViewStyle::Grouped), profile_(std::move(profile)) {}

void VLProfileTableViewController::didCreate() {
    healthui::PVTableViewController::didCreate();
    setTitle(base::localizedString("PROFILE", "Tivoran-Localizable", ""));
    navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Done,
        base::weakBlock(this, [](const auto& self, ui::BarButtonItem&) {
            self->dismissViewControllerAnimated(true);
        })));
}

void VLProfileTableViewController::exportHealthData() {
    auto delegate = std::dynamic_pointer_cast<VLAppDelegate>(ui::Application::shared()->delegate());
    if (delegate && delegate->tabBarController())
        delegate->tabBarController()->verifyExportWithPresentingViewController(shared_from_this());
}

int64_t VLProfileTableViewController::numberOfRowsInSection(ui::TableView&, int64_t) {
    return 1;
}

std::shared_ptr<ui::TableViewCell> VLProfileTableViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath&) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("VLExportCell");
    if (!cell)
        cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Default,
                                             std::string("VLExportCell"));
    cell->textLabel()->setText(
        base::localizedString("EXPORT_HEALTH_DATA", "Tivoran-Localizable", ""));
    cell->textLabel()->setTextColor(healthui::PVHealthKeyColor());
    return cell;
}

void VLProfileTableViewController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    exportHealthData();
}
