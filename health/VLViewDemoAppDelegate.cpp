/*
 * Builds the demo's screens at launch from the inside out, with one profile shared by the demos
 * that use it.
 */
#include "VLViewDemoAppDelegate.h"

#include "VLProfile.h"
#include "VLViewDemoTableViewController.h"
#include "base/Make.h"
#include "ui/controllers/NavigationController.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

bool VLViewDemoAppDelegate::didFinishLaunching(ui::Application&, const ui::LaunchOptions&) {
    profile_ = std::make_shared<VLProfile>();
    auto list = base::make<VLViewDemoTableViewController>(profile_);
    // The list pushes its plain demos onto this controller, so it cannot be the window's root by
    // itself.
    auto navigation = base::make<ui::NavigationController>(list);
    window_ = base::make<ui::Window>();
    window_->setFrame(ui::Screen::main()->bounds());
    window_->setRootViewController(navigation);
    window_->makeKeyAndVisible();
    return true;
}
