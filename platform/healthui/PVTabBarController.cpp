#include "healthui/PVTabBarController.h"

#include <memory>

#include "healthui/PVTabBarTapObserver.h"
#include "healthui/PVUIUtilities.h"
#include "ui/controls/TabBar.h"

namespace healthui {

void PVTabBarController::viewDidLoad() {
    ui::TabBarController::viewDidLoad();
    tabBar()->setTintColor(PVHealthKeyColor());
}

void PVTabBarController::tabBarDidTapItemAtIndex(size_t index) {
    if (index >= viewControllers().size())
        return;
    auto before = selectedViewController();
    auto delegate = this->delegate();
    if (delegate && !delegate->shouldSelectViewController(*this, viewControllers()[index]))
        return;
    const bool reselect = index == selectedIndex();
    ui::TabBarController::tabBarDidTapItemAtIndex(index);
    auto after = selectedViewController();
    if (reselect && after == viewControllers()[index]) {
        if (auto* observer = dynamic_cast<PVTabBarTapObserver*>(after.get()))
            observer->didTapTabBarIcon();
    } else if (!reselect && before && before != after) {
        if (auto* observer = dynamic_cast<PVTabBarTapObserver*>(before.get()))
            observer->didChangeToAnotherTab();
    }
}

}  // namespace healthui
