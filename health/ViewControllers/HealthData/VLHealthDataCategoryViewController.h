#pragma once
// The screen of one display category: one row per display type of the
// category. Display types have no screens of their own yet, so a transition
// to one yields the empty responder.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VLUserActivityResponder.h"
#include "healthui/PVDisplayCategory.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVTableViewController.h"

class VLProfile;

inline constexpr const char* VLHealthPushDisplayTypeActivityKey =
    "_HealthPushDisplayTypeActivityKey";

class VLHealthDataCategoryViewController : public healthui::PVTableViewController,
                                           public VLUserActivityResponder {
  public:
    VLHealthDataCategoryViewController(std::shared_ptr<VLProfile> profile,
                                       healthui::PVDisplayCategoryPtr category);
    void didCreate() override;

    std::string className() const override { return "VLHealthDataCategoryViewController"; }

    const healthui::PVDisplayCategoryPtr& category() const { return category_; }

    // {} then {"_HealthPushDisplayTypeActivityKey": L[a]}.
    static std::vector<base::Value> activitiesForLevelLocators(const std::vector<int64_t>& locators,
                                                               size_t start);

    // ui::ViewController:
    void viewDidAppear(bool animated) override;

    // ui::TableViewDataSource:
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;

    // VLUserActivityResponder:
    void applyChangeActivity(const base::Value& activity) override;
    std::shared_ptr<VLUserActivityResponder> applyTransitionActivity(
        const base::Value& activity) override;

  private:
    std::shared_ptr<VLProfile> profile_;
    healthui::PVDisplayCategoryPtr category_;
    std::vector<healthui::PVDisplayTypePtr> displayTypes_;
};
