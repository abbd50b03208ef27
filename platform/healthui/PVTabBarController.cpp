#include "healthui/PVTabBarController.h"

#include "healthui/PVUIUtilities.h"
#include "ui/controls/TabBar.h"

namespace healthui {

void PVTabBarController::viewDidLoad() {
    ui::TabBarController::viewDidLoad();
    tabBar()->setTintColor(PVHealthKeyColor());
}

}  // namespace healthui
