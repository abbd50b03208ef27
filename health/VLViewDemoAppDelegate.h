#pragma once
// The view-demo harness's delegate (started with "-VLViewDemo"): a profile
// and a list of single-view demos in a navigation controller; no tabs, no
// onboarding, no breadcrumbs.

#include <memory>

#include "ui/app/ApplicationDelegate.h"

namespace ui {
class Window;
}
class VLProfile;

class VLViewDemoAppDelegate : public ui::ApplicationDelegate {
  public:
    const std::shared_ptr<ui::Window>& window() const { return window_; }
    void setWindow(std::shared_ptr<ui::Window> window) { window_ = std::move(window); }
    const std::shared_ptr<VLProfile>& profile() const { return profile_; }
    void setProfile(std::shared_ptr<VLProfile> profile) { profile_ = std::move(profile); }

    // ui::ApplicationDelegate:
    bool didFinishLaunching(ui::Application& application,
                            const ui::LaunchOptions& options) override;

  private:
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<VLProfile> profile_;
};
