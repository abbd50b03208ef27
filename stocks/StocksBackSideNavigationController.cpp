#include "StocksBackSideNavigationController.h"

StocksBackSideNavigationController::StocksBackSideNavigationController(
    std::shared_ptr<ui::ViewController> root)
    : ui::NavigationController(std::move(root)) {}
