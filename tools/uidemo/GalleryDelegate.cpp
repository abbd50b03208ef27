#include "GalleryDelegate.h"

#include "GalleryView.h"
#include "base/Make.h"

namespace uidemo {

bool GalleryDelegate::didFinishLaunching(ui::Application& application,
                                         const ui::LaunchOptions& options) {
    (void)application;
    (void)options;
    window_ = base::make<ui::Window>();
    window_->setBackgroundColor(gfx::Color::systemBackground());
    gallery_ = base::make<GalleryView>();
    gallery_->setFrame(window_->bounds());
    gallery_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth |
                                  ui::ViewAutoresizingFlexibleHeight);
    window_->addSubview(gallery_);
    window_->makeKeyAndVisible();
    return true;
}

}  // namespace uidemo
