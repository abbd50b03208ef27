#include "StocksBackSideNavigationController.h"

#include "ui/controls/NavigationBar.h"

StocksBackSideNavigationController::StocksBackSideNavigationController(
    std::shared_ptr<ui::ViewController> root)
    : ui::NavigationController(std::move(root)) {}

void StocksBackSideNavigationController::didCreate() {
    ui::NavigationController::didCreate();
    // Dark like the rest of the app.
    if (navigationBar())
        navigationBar()->setBarStyle(ui::BarStyle::Black);
}
