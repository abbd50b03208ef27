#include "ViewControllers/HealthData/VLHealthDataCategoryViewController.h"

#include "VLProfile.h"
#include "VLUserActivityManager.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "healthui/PVDisplayTypeController.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"

VLHealthDataCategoryViewController::VLHealthDataCategoryViewController(
    std::shared_ptr<VLProfile> profile,
    healthui::PVDisplayCategoryPtr category)
    : healthui::PVTableViewController(ui::TableViewStyle::Grouped),
      profile_(std::move(profile)),
      category_(std::move(category)) {}

void VLHealthDataCategoryViewController::didCreate() {
    healthui::PVTableViewController::didCreate();
    setTitle(category_->displayName());
    displayTypes_ = profile_->displayTypeController()->displayTypesForCategoryIdentifier(
        category_->categoryID());
}

std::vector<base::Value> VLHealthDataCategoryViewController::activitiesForLevelLocators(
    const std::vector<int64_t>& locators,
    size_t start) {
    std::vector<base::Value> segment = {base::Value::dictionary()};
    if (start < locators.size())
        segment.push_back(
            base::Value::dictionary({{VLHealthPushDisplayTypeActivityKey, locators[start]}}));
    return segment;
}

void VLHealthDataCategoryViewController::viewDidAppear(bool animated) {
    healthui::PVTableViewController::viewDidAppear(animated);
    profile_->userActivityManager()->changeActivityForResponder(
        base::sharedFrom<VLUserActivityResponder>(this), std::nullopt, category_->displayName(),
        std::nullopt);
}

int64_t VLHealthDataCategoryViewController::numberOfRowsInSection(ui::TableView&, int64_t) {
    return static_cast<int64_t>(displayTypes_.size());
}

std::shared_ptr<ui::TableViewCell> VLHealthDataCategoryViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("VLDisplayTypeCell");
    if (!cell)
        cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Default,
                                             std::string("VLDisplayTypeCell"));
    cell->textLabel()->setText(displayTypes_[static_cast<size_t>(indexPath.row)]->displayName());
    return cell;
}

void VLHealthDataCategoryViewController::applyChangeActivity(const base::Value&) {}

std::shared_ptr<VLUserActivityResponder>
VLHealthDataCategoryViewController::applyTransitionActivity(const base::Value&) {
    return VLEmptyUserActivityResponder::emptyUserActivityResponder();
}
