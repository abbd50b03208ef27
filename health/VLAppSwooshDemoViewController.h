#pragma once
// The view demo's screen of the recommended-apps row: the steps row (with its
// header) and the Fitness category's row, with the store's items when the
// store service answers, else a few made-up items (a paid app, a free one and
// an installed one) without artwork.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ViewControllers/Sources/VLAppSwooshTableViewCell.h"
#include "healthui/PVTableViewController.h"

class VLProfile;

class VLAppSwooshDemoViewController : public healthui::PVTableViewController {
  public:
    explicit VLAppSwooshDemoViewController(std::shared_ptr<VLProfile> profile);
    void didCreate() override;
    std::string className() const override { return "VLAppSwooshDemoViewController"; }

    // Items that no store stands behind.
    static std::vector<base::Value> demoStoreItems();

    // ui::TableViewDataSource / ui::TableViewDelegate:
    int64_t numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    int64_t numberOfRowsInSection(ui::TableView&, int64_t) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView,
                                   const ui::IndexPath& indexPath) override;

  private:
    std::shared_ptr<VLProfile> profile_;
    std::vector<std::shared_ptr<VLAppSwooshTableViewCell>> cells_;
};
