#pragma once
// The gallery's application delegate: one window whose root is a navigation
// controller with the gallery at its bottom. Nothing else: the gallery is
// about the controls, not about the app.

#include <memory>

#include "ui/app/ApplicationDelegate.h"
#include "ui/views/Window.h"

namespace uidemo {

class GalleryDelegate : public ui::ApplicationDelegate {
  public:
    bool didFinishLaunching(ui::Application& application,
                            const ui::LaunchOptions& options) override;

    const std::shared_ptr<ui::Window>& window() const { return window_; }

  private:
    std::shared_ptr<ui::Window> window_;
};

}  // namespace uidemo
