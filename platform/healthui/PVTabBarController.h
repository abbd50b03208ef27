#pragma once
// The health apps' root tab bar controller: the toolkit's tab bar in the
// health key colour. Not the app's own tab logic: apps subclass it.

#include <string>

#include "ui/controllers/TabBarController.h"

namespace healthui {

class PVTabBarController : public ui::TabBarController {
  public:
    PVTabBarController() = default;

    std::string className() const override { return "PVTabBarController"; }
    void viewDidLoad() override;
};

}  // namespace healthui
