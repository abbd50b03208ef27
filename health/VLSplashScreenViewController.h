#pragma once
// The app's "what's new" screen: the library's splash screen with the app's
// three items. None in the shop demo.

#include <cstdint>
#include <memory>
#include <string>

#include "healthui/PVSplashScreenViewController.h"

class VLSplashScreenViewController : public healthui::PVSplashScreenViewController {
  public:
    explicit VLSplashScreenViewController(int64_t splashScreenVersion)
        : healthui::PVSplashScreenViewController(splashScreenVersion) {}

    std::string className() const override { return "VLSplashScreenViewController"; }

    // A splash screen when that version was not seen yet (and not in the shop demo).
    static std::shared_ptr<VLSplashScreenViewController> splashScreenForSplashScreenVersion(
        int64_t version);

    void viewDidLoad() override;
};
