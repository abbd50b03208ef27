#pragma once
// The navigation container of the list column; a class of its own so the
// list column's bar items can be styled apart.

#include <string>

#include "ui/controllers/NavigationController.h"

class MQMasterNavigationController : public ui::NavigationController {
  public:
    using ui::NavigationController::NavigationController;
    std::string className() const override { return "MQMasterNavigationController"; }
};
