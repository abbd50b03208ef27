#include "ViewControllers/HealthData/VLHealthDataViewController.h"

#include <algorithm>

#include "VLProfile.h"
#include "VLSelectedTimeScopeController.h"
#include "VLTabBarIcons.h"
#include "VLUserActivityManager.h"
#include "ViewControllers/HealthData/VLHealthDataCategoryViewController.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "healthui/PVDisplayCategoryController.h"
#include "healthui/PVDisplayTypeController.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/TabBarItem.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"

VLHealthDataViewController::VLHealthDataViewController(std::shared_ptr<VLProfile> profile)
    : healthui::PVTableViewController(ui::TableViewStyle::Grouped), profile_(std::move(profile)) {}

void VLHealthDataViewController::didCreate() {
    healthui::PVTableViewController::didCreate();
    const std::string title = base::localizedString("HEALTH_DATA", "Tivoran-Localizable", "");
    setTitle(title);
    setTabBarItem(std::make_shared<ui::TabBarItem>(title, VLTabBarIconNamed("healthdata"), 1));
    categories_ = profile_->displayCategoryController()->allDisplayCategories();
}

std::vector<base::Value> VLHealthDataViewController::activitiesForLevelLocators(
    const std::vector<int64_t>& locators,
    size_t start) {
    std::vector<base::Value> segment = {base::Value::dictionary()};
    if (start >= locators.size())
        return segment;
    segment.push_back(
        base::Value::dictionary({{VLHealthPushCategoryActivityKey, locators[start]}}));
    if (start + 1 < locators.size()) {
        auto rest =
            VLHealthDataCategoryViewController::activitiesForLevelLocators(locators, start + 1);
        segment.insert(segment.end(), rest.begin(), rest.end());
    }
    return segment;
}

std::shared_ptr<VLUserActivityResponder> VLHealthDataViewController::pushCategory(
    int64_t categoryIdentifier,
    bool animated) {
    auto category = profile_->displayCategoryController()->categoryWithID(categoryIdentifier);
    auto navigation = navigationController();
    if (!category || !navigation)
        return nullptr;
    auto displayTypes =
        profile_->displayTypeController()->displayTypesForCategoryIdentifier(categoryIdentifier);
    if (categoryIdentifier == 11) {
        // The heart category opens on the day scope, with blood pressure and
        // heart rate beside its own types.
        profile_->selectedTimeScopeController()->setSelectedTimeScope(3);
        for (int64_t identifier : {13, 6}) {
            auto extra = profile_->displayTypeController()->displayTypeWithIdentifier(identifier);
            if (extra &&
                std::find(displayTypes.begin(), displayTypes.end(), extra) == displayTypes.end())
                displayTypes.push_back(extra);
        }
    }
    auto screen = base::make<VLHealthDataCategoryViewController>(displayTypes, profile_,
                                                                 category->displayName(), category);
    profile_->userActivityManager()->transitionActivityForResponder(
        base::sharedFrom<VLUserActivityResponder>(this), screen,
        base::Value::dictionary({{VLHealthPushCategoryActivityKey, categoryIdentifier}}));
    navigation->pushViewController(screen, animated);
    return screen;
}

void VLHealthDataViewController::viewDidAppear(bool animated) {
    healthui::PVTableViewController::viewDidAppear(animated);
    profile_->userActivityManager()->changeActivityForResponder(
        base::sharedFrom<VLUserActivityResponder>(this), std::nullopt, std::nullopt, std::nullopt);
}

int64_t VLHealthDataViewController::numberOfRowsInSection(ui::TableView&, int64_t) {
    return static_cast<int64_t>(categories_.size());
}

std::shared_ptr<ui::TableViewCell> VLHealthDataViewController::cellForRowAtIndexPath(
    ui::TableView& tableView,
    const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("VLHealthDataCategoryCell");
    if (!cell)
        cell = base::make<ui::TableViewCell>(ui::TableViewCellStyle::Default,
                                             std::string("VLHealthDataCategoryCell"));
    cell->textLabel()->setText(categories_[static_cast<size_t>(indexPath.row)]->displayName());
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

void VLHealthDataViewController::didSelectRowAtIndexPath(ui::TableView&,
                                                         const ui::IndexPath& indexPath) {
    pushCategory(categories_[static_cast<size_t>(indexPath.row)]->categoryID(), true);
}

void VLHealthDataViewController::applyChangeActivity(const base::Value&) {}

std::shared_ptr<VLUserActivityResponder> VLHealthDataViewController::applyTransitionActivity(
    const base::Value& activity) {
    auto identifier = VLIntegerForActivityKey(activity, VLHealthPushCategoryActivityKey);
    std::shared_ptr<VLUserActivityResponder> next;
    if (identifier)
        next = pushCategory(*identifier, false);
    return next ? next : VLEmptyUserActivityResponder::emptyUserActivityResponder();
}
