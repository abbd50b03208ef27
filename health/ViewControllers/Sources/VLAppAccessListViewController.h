#pragma once
// Who may read one sample (a clinical document): the apps allowed, the apps
// not allowed (the app that wrote it counts as allowed unless the store says
// otherwise), and a row that forgets every per-document choice.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Font.h"
#include "health/PVSample.h"
#include "health/PVSource.h"
#include "healthui/PVTableViewController.h"

namespace health {
class PVHealthStore;
}

class VLAppAccessListViewController : public healthui::PVTableViewController {
  public:
    // Asks the store at once, before the view loads.
    VLAppAccessListViewController(health::PVSamplePtr sample,
                                  std::shared_ptr<health::PVHealthStore> healthStore);
    void didCreate() override;
    std::string className() const override { return "VLAppAccessListViewController"; }

    const std::vector<health::PVSource>& allowedApps() const { return allowedApps_; }
    const std::vector<health::PVSource>& disallowedApps() const { return disallowedApps_; }
    const health::PVSamplePtr& sample() const { return sample_; }
    const gfx::Font& bodyFont();
    void setBodyFont(std::optional<gfx::Font> font) { bodyFont_ = std::move(font); }

    // Reads both lists again (on the main queue when the store answers).
    void refreshAppAuthorizationData();
    // Forgets the document's choices, then reads the lists again.
    void resetAccess();

    // ui::ViewController:
    void viewDidLoad() override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

    // ui::TableViewDataSource / ui::TableViewDelegate:
    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView,
                                                       int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::optional<std::string> identifierForCellInSection(int64_t section) const;
    std::string textForCellAtIndexPath(const ui::IndexPath& indexPath) const;

  private:
    const std::vector<health::PVSource>* appsInSection(int64_t section) const;

    std::shared_ptr<health::PVHealthStore> healthStore_;
    std::vector<health::PVSource> allowedApps_;
    std::vector<health::PVSource> disallowedApps_;
    health::PVSamplePtr sample_;
    std::optional<gfx::Font> bodyFont_;
};
