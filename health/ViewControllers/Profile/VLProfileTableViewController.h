#pragma once
// The profile screen, shown from the profile button: for now one row that
// exports all health data through the tab bar's export flow.

#include <memory>
#include <string>

#include "VLUserActivityResponder.h"
#include "healthui/PVTableViewController.h"

class VLProfile;

class VLProfileTableViewController : public healthui::PVTableViewController,
                                     public VLUserActivityResponder {
  public:
    explicit VLProfileTableViewController(std::shared_ptr<VLProfile> profile);
    void didCreate() override;

    std::string className() const override { return "VLProfileTableViewController"; }

    const std::shared_ptr<VLProfile>& profile() const { return profile_; }
    // What the export row does.
    void exportHealthData();

    // ui::TableViewDataSource / ui::TableViewDelegate:
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // VLUserActivityResponder:
    void applyChangeActivity(const base::Value&) override {}
    std::shared_ptr<VLUserActivityResponder> applyTransitionActivity(const base::Value&) override {
        return VLEmptyUserActivityResponder::emptyUserActivityResponder();
    }

  private:
    std::shared_ptr<VLProfile> profile_;
};
