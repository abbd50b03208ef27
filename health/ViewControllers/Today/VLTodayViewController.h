#pragma once
// The Today tab's root: a container that keeps its own navigation stack
// (with large titles and the shared profile button) inside the tab. Its one
// screen is today's day list.

#include <memory>
#include <string>
#include <vector>

#include "VLUserActivityResponder.h"
#include "healthui/PVViewController.h"

namespace healthui {
class PVNavigationController;
class PVProfileBarButtonItem;
}  // namespace healthui
class VLProfile;

class VLTodayViewController : public healthui::PVViewController, public VLUserActivityResponder {
  public:
    explicit VLTodayViewController(std::shared_ptr<VLProfile> profile);
    void didCreate() override;

    std::string className() const override { return "VLTodayViewController"; }

    const std::shared_ptr<VLProfile>& profile() const { return profile_; }
    const std::shared_ptr<healthui::PVNavigationController>& innerNavigationController() const {
        return navigation_;
    }
    std::shared_ptr<healthui::PVProfileBarButtonItem> commonProfileBarButtonItem();

    // The breadcrumb segment of this level from the locators (the calendar slot first).
    static std::vector<base::Value> activitiesForLevelLocators(const std::vector<int64_t>& locators,
                                                               size_t start);

    // ui::ViewController:
    void loadView() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;

    // VLUserActivityResponder:
    void applyChangeActivity(const base::Value& activity) override;
    std::shared_ptr<VLUserActivityResponder> applyTransitionActivity(
        const base::Value& activity) override;

  private:
    std::shared_ptr<VLProfile> profile_;
    std::shared_ptr<healthui::PVNavigationController> navigation_;
};
