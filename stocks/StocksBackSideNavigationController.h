#pragma once
// The navigation controller the edit side lives in, presented over the root
// controller for the flip.

#include <memory>
#include <string>

#include "ui/controllers/NavigationController.h"

class StocksBackSideNavigationController : public ui::NavigationController {
  public:
    explicit StocksBackSideNavigationController(std::shared_ptr<ui::ViewController> root);
    void didCreate() override;
    std::string className() const override { return "StocksBackSideNavigationController"; }
    ui::StatusBarStyle preferredStatusBarStyle() const override {
        return ui::StatusBarStyle::LightContent;
    }
    // Landscape too only on the screens 736 points tall in portrait.
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
};
