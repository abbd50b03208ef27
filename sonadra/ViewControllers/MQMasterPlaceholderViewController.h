#pragma once
// The empty primary column on screens without a regular-width layout.

#include <string>

#include "ui/controllers/ViewController.h"

class MQMasterPlaceholderViewController : public ui::ViewController {
  public:
    std::string className() const override { return "MQMasterPlaceholderViewController"; }
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override {
        return ui::InterfaceOrientationMaskPortrait |
               ui::InterfaceOrientationMaskPortraitUpsideDown;
    }
};
