#pragma once
// The view demo's list: one row per demo; a row whose demo screen exists
// pushes it (the current-value card's does; choosing a row without one does
// nothing).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "healthui/PVTableViewController.h"

class VLProfile;

class VLViewDemoTableViewController : public healthui::PVTableViewController {
  public:
    static constexpr const char* kReuseIdentifier = "reuseIdenfier";
    using DemoFactory =
        std::function<std::shared_ptr<ui::ViewController>(const std::shared_ptr<VLProfile>&)>;

    explicit VLViewDemoTableViewController(std::shared_ptr<VLProfile> profile);

    std::string className() const override { return "VLViewDemoTableViewController"; }

    static const std::vector<std::string>& demoList();
    // The demo screens by name; names without one are absent.
    static std::map<std::string, DemoFactory>& demoScreens();

    const std::shared_ptr<VLProfile>& profile() const { return profile_; }
    void setProfile(std::shared_ptr<VLProfile> profile) { profile_ = std::move(profile); }

    // ui::TableViewDataSource / ui::TableViewDelegate:
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  private:
    std::shared_ptr<VLProfile> profile_;
};
