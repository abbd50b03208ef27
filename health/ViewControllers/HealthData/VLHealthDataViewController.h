#pragma once
// The Health Data tab's root: one row per display category; choosing one
// pushes the category's screen and records the transition. A restored
// transition names a category by its identifier; a missing, mistyped or
// unknown identifier pushes nothing and yields the empty responder.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VLUserActivityResponder.h"
#include "healthui/PVDisplayCategory.h"
#include "healthui/PVTableViewController.h"

class VLProfile;

inline constexpr const char* VLHealthPushCategoryActivityKey = "_HealthPushCategoryActivityKey";

class VLHealthDataViewController : public healthui::PVTableViewController,
                                   public VLUserActivityResponder {
  public:
    explicit VLHealthDataViewController(std::shared_ptr<VLProfile> profile);
    void didCreate() override;

    std::string className() const override { return "VLHealthDataViewController"; }

    const std::shared_ptr<VLProfile>& profile() const { return profile_; }

    // {} then {"_HealthPushCategoryActivityKey": L[a]}, then the category's segment.
    static std::vector<base::Value> activitiesForLevelLocators(const std::vector<int64_t>& locators,
                                                               size_t start);

    // Pushes the category's screen (animated or not) and records it; nullptr
    // for an unknown category.
    std::shared_ptr<VLUserActivityResponder> pushCategory(int64_t categoryIdentifier,
                                                          bool animated);

    // ui::ViewController:
    void viewDidAppear(bool animated) override;

    // ui::TableViewDataSource / ui::TableViewDelegate:
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // VLUserActivityResponder:
    void applyChangeActivity(const base::Value& activity) override;
    std::shared_ptr<VLUserActivityResponder> applyTransitionActivity(
        const base::Value& activity) override;

  private:
    std::shared_ptr<VLProfile> profile_;
    std::vector<healthui::PVDisplayCategoryPtr> categories_;
};
