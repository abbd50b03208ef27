#pragma once
// The "what's new" screen of a health app: a title, a list of items and a
// continue button at the bottom, shown once per splash version. It keeps
// which version the user has seen: the standard user defaults'
// "PVSplashScreenSeenVersion", or the behaviour settings' (behavior.json)
// "splashScreenSeenVersion", whichever is higher. It does not dismiss itself
// on its own; the app wires the continue button.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "healthui/PVSplashScreenItem.h"
#include "healthui/PVViewController.h"

namespace ui {
class Button;
class Label;
class ScrollView;
}  // namespace ui

namespace healthui {

class PVSplashScreenViewController : public PVViewController {
  public:
    static constexpr const char* kSeenVersionDefaultsKey = "PVSplashScreenSeenVersion";
    static constexpr const char* kSeenVersionSettingsKey = "splashScreenSeenVersion";

    explicit PVSplashScreenViewController(int64_t splashScreenVersion);

    std::string className() const override { return "PVSplashScreenViewController"; }

    int64_t splashScreenVersion() const { return version_; }

    // The highest version the user has seen (0 when none).
    static int64_t seenSplashScreenVersion();
    static bool hasSeenSplashScreenVersion(int64_t version) {
        return seenSplashScreenVersion() >= version;
    }
    // Records the version as seen (a lower one than already seen changes nothing).
    static void markSplashScreenAtVersion(int64_t version);

    void addSplashScreenViewControllerItem(const PVSplashScreenItem& item);
    const std::vector<PVSplashScreenItem>& items() const { return items_; }
    // Made with the view.
    std::shared_ptr<ui::Button> continueButton();

    // ui::ViewController:
    void loadView() override;
    void viewDidLayoutSubviews() override;
    void setTitle(std::optional<std::string> title) override;

  private:
    void rebuildItems();

    int64_t version_;
    std::vector<PVSplashScreenItem> items_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::vector<std::shared_ptr<ui::View>> itemViews_;
    std::shared_ptr<ui::Button> continueButton_;
};

}  // namespace healthui
