#pragma once
// The base of the health UI library's plain screens: a view controller with
// the library's white background. Not a container: PVNavigationController and
// PVTabBarController hold screens.

#include <string>

#include "ui/controllers/ViewController.h"

namespace healthui {

class PVViewController : public ui::ViewController {
  public:
    PVViewController() = default;

    std::string className() const override { return "PVViewController"; }

    // ui::ViewController:
    void viewDidLoad() override;
};

}  // namespace healthui
