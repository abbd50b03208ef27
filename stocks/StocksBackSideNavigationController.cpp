/*
 * Gives the edit side and symbol search a dark navigation bar and decides which way they may turn:
 * portrait, plus both landscapes on one screen height.
 */
#include "StocksBackSideNavigationController.h"

#include "ui/app/Application.h"
#include "ui/controls/NavigationBar.h"
#include "ui/views/Screen.h"

StocksBackSideNavigationController::StocksBackSideNavigationController(
    std::shared_ptr<ui::ViewController> root)
    : ui::NavigationController(std::move(root)) {}

void StocksBackSideNavigationController::didCreate() {
    ui::NavigationController::didCreate();
    // Dark like the rest of the app.
    if (navigationBar())
        navigationBar()->setBarStyle(ui::BarStyle::Black);
}

ui::InterfaceOrientationMask StocksBackSideNavigationController::supportedInterfaceOrientations()
    const {
    // The fixed coordinate space does not turn with the device, so a screen 736 points tall still
    // matches once it is in landscape.
    auto screen = ui::Screen::main();
    if (screen && screen->fixedCoordinateSpaceBounds().height() == 736)
        return ui::InterfaceOrientationMaskPortrait | ui::InterfaceOrientationMaskLandscapeLeft |
               ui::InterfaceOrientationMaskLandscapeRight;
    return ui::InterfaceOrientationMaskPortrait;
}
