/*
 * Builds the demo's window at launch: the gallery inside a navigation controller with large
 * titles, set as the window's root before the window is shown.
 */
#include "GalleryDelegate.h"

#include "GalleryViewController.h"
#include "base/Make.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/NavigationBar.h"

namespace uidemo {

bool GalleryDelegate::didFinishLaunching(ui::Application& application,
                                         const ui::LaunchOptions& options) {
    (void)application;
    (void)options;
    // Kept in a member so that the window outlives this call.
    window_ = base::make<ui::Window>();
    window_->setBackgroundColor(gfx::Color::systemBackground());
    auto navigation = base::make<ui::NavigationController>(base::make<GalleryViewController>());
    navigation->navigationBar()->setPrefersLargeTitles(true);
    window_->setRootViewController(navigation);
    window_->makeKeyAndVisible();
    return true;
}

}  // namespace uidemo
