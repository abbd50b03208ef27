/*
 * Tints the tab bar and turns taps on it into observer calls. The selection is compared before and
 * after the toolkit handles a tap, so observers hear about what really happened.
 */
#include "healthui/PVTabBarController.h"

#include <memory>

#include "healthui/PVTabBarTapObserver.h"
#include "healthui/PVUIUtilities.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/TabBar.h"

namespace healthui {

void PVTabBarController::viewDidLoad() {
    ui::TabBarController::viewDidLoad();
    tabBar()->setTintColor(PVHealthKeyColor());
}

void PVTabBarController::tabBarDidTapItemAtIndex(size_t index) {
    if (index >= viewControllers().size())
        return;
    // The old controller and the reselect flag must be taken before the base call, which may
    // change the selection. Holding the shared pointer also keeps the old tab alive until it has
    // been told.
    auto before = selectedViewController();
    auto delegate = this->delegate();
    // A refused tap ends here, so no observer hears of it.
    if (delegate && !delegate->shouldSelectViewController(*this, viewControllers()[index]))
        return;
    const bool reselect = index == selectedIndex();
    ui::TabBarController::tabBarDidTapItemAtIndex(index);
    auto after = selectedViewController();
    if (reselect && after == viewControllers()[index]) {
        if (auto* observer = dynamic_cast<PVTabBarTapObserver*>(after.get()))
            observer->didTapTabBarIcon();
    } else if (!reselect && before && before != after) {
        auto* observer = dynamic_cast<PVTabBarTapObserver*>(before.get());
        // A tab wrapped in a navigation controller is heard through its root.
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(before);
        if (!observer && navigation && !navigation->viewControllers().empty())
            observer =
                dynamic_cast<PVTabBarTapObserver*>(navigation->viewControllers().front().get());
        if (observer)
            observer->didChangeToAnotherTab();
    }
}

}  // namespace healthui
