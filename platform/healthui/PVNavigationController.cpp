/*
 * Extends the toolkit's navigation controller so that the first controller on its stack supplies
 * the tab bar item and receives a shared profile button.
 */
#include "healthui/PVNavigationController.h"

#include "base/Make.h"
#include "ui/controls/NavigationBar.h"
#include "ui/controls/NavigationItem.h"

namespace healthui {

PVNavigationController::PVNavigationController(
    std::shared_ptr<ui::ViewController> rootViewController)
    : ui::NavigationController(std::move(rootViewController)) {}

std::shared_ptr<PVNavigationController> PVNavigationController::largeTitlesNavigationController(
    std::shared_ptr<ui::ViewController> rootViewController) {
    auto controller = base::make<PVNavigationController>(std::move(rootViewController));
    // The flag and the bar's preference are set together, so usesLargeTitles agrees with what the
    // bar was told.
    controller->largeTitles_ = true;
    controller->navigationBar()->setPrefersLargeTitles(true);
    return controller;
}

void PVNavigationController::didCreate() {
    ui::NavigationController::didCreate();
    // A tab shows its root's item.
    if (!viewControllers().empty())
        setTabBarItem(viewControllers().front()->tabBarItem());
}

std::shared_ptr<PVProfileBarButtonItem> PVNavigationController::commonProfileBarButtonItem() {
    // The item is made and placed once; later calls return the same object and leave the root's
    // navigation item alone.
    if (!profileItem_) {
        profileItem_ = std::make_shared<PVProfileBarButtonItem>();
        if (!viewControllers().empty())
            viewControllers().front()->navigationItem()->setRightBarButtonItem(profileItem_);
    }
    return profileItem_;
}

}  // namespace healthui
