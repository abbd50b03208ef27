#pragma once
// The Medical ID tab's root: starts loading the medical ID record when made and shows whether one
// exists.

#include <memory>
#include <string>
#include <vector>

#include "VLUserActivityResponder.h"
#include "healthui/PVTableViewController.h"

class VLProfile;

class VLMedicalIDViewController : public healthui::PVTableViewController,
                                  public VLUserActivityResponder {
  public:
    explicit VLMedicalIDViewController(std::shared_ptr<VLProfile> profile);
    void didCreate() override;

    std::string className() const override { return "VLMedicalIDViewController"; }

    const std::shared_ptr<VLProfile>& profile() const { return profile_; }
    const std::vector<std::string>& rows() const { return rows_; }

    // ui::ViewController:
    void viewDidAppear(bool animated) override;

    // ui::TableViewDataSource:
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;

    // VLUserActivityResponder:
    void applyChangeActivity(const base::Value&) override {}
    std::shared_ptr<VLUserActivityResponder> applyTransitionActivity(
        const base::Value& activity) override {
        (void)activity;
        return VLEmptyUserActivityResponder::emptyUserActivityResponder();
    }

  private:
    void load();
    void showRows(std::vector<std::string> rows);

    std::shared_ptr<VLProfile> profile_;
    std::vector<std::string> rows_;
};
