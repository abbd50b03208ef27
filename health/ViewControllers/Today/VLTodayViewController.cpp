#include "ViewControllers/Today/VLTodayViewController.h"

#include "VLProfile.h"
#include "VLTabBarIcons.h"
#include "VLUserActivityManager.h"
#include "ViewControllers/Today/VLTodayDayViewController.h"
#include "base/Date.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "healthui/PVNavigationController.h"
#include "ui/controls/TabBarItem.h"
#include "ui/views/View.h"

VLTodayViewController::VLTodayViewController(std::shared_ptr<VLProfile> profile)
    : profile_(std::move(profile)) {}

void VLTodayViewController::didCreate() {
    healthui::PVViewController::didCreate();
    const std::string title = base::localizedString("TODAY", "Tivoran-Localizable", "");
    setTitle(title);
    setTabBarItem(std::make_shared<ui::TabBarItem>(title, VLTabBarIconNamed("today"), 0));
    auto day = base::make<VLTodayDayViewController>(profile_, base::Date::now());
    navigation_ = healthui::PVNavigationController::largeTitlesNavigationController(day);
    addChildViewController(navigation_);
    navigation_->didMoveToParentViewController(shared_from_this());
}

std::shared_ptr<healthui::PVProfileBarButtonItem>
VLTodayViewController::commonProfileBarButtonItem() {
    return navigation_->commonProfileBarButtonItem();
}

void VLTodayViewController::loadView() {
    auto root = std::make_shared<ui::View>();
    root->addSubview(navigation_->view());
    setView(root);
}

void VLTodayViewController::viewDidLayoutSubviews() {
    healthui::PVViewController::viewDidLayoutSubviews();
    navigation_->view()->setFrame(view()->bounds());
}

void VLTodayViewController::viewDidAppear(bool animated) {
    healthui::PVViewController::viewDidAppear(animated);
    profile_->userActivityManager()->changeActivityForResponder(
        base::sharedFrom<VLUserActivityResponder>(this), std::nullopt, std::nullopt, std::nullopt);
}

std::vector<base::Value> VLTodayViewController::activitiesForLevelLocators(
    const std::vector<int64_t>&,
    size_t) {
    return {base::Value::dictionary()};
}

void VLTodayViewController::applyChangeActivity(const base::Value&) {}

std::shared_ptr<VLUserActivityResponder> VLTodayViewController::applyTransitionActivity(
    const base::Value&) {
    return VLEmptyUserActivityResponder::emptyUserActivityResponder();
}
