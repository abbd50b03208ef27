#pragma once
// The health apps' root tab bar controller: the toolkit's tab bar in the
// health key colour, which tells tab roots of taps on their icons. Not the app's own tab logic:
// apps subclass it.

#include <cstddef>
#include <string>

#include "ui/controllers/TabBarController.h"

namespace healthui {

class PVTabBarController : public ui::TabBarController {
  public:
    PVTabBarController() = default;

    std::string className() const override { return "PVTabBarController"; }
    void viewDidLoad() override;
    // Also tells a PVTabBarTapObserver root of a tap on its selected icon, and
    // the root left behind when another tab is chosen.
    void tabBarDidTapItemAtIndex(size_t index) override;
};

}  // namespace healthui
