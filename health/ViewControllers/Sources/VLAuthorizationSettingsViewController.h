#pragma once
// An app's permissions in the Sources tab: the health UI's permissions
// screen with one more section, a row that opens the app's stored data.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "healthui/PVAuthorizationSettingsViewController.h"

class VLProfile;

class VLAuthorizationSettingsViewController
    : public healthui::PVAuthorizationSettingsViewController {
  public:
    // The view-all-data section's kind.
    static constexpr int64_t kViewAllDataSectionKind = 4;
    static constexpr const char* kViewDataCellIdentifier = "ViewDataCell";

    VLAuthorizationSettingsViewController(std::shared_ptr<VLProfile> profile,
                                          ui::TableViewStyle style);

    std::string className() const override { return "VLAuthorizationSettingsViewController"; }

    const std::shared_ptr<VLProfile>& profile() const { return profile_; }
    void setProfile(std::shared_ptr<VLProfile> profile) { profile_ = std::move(profile); }

    // The base's kinds with 4 directly before the first 3, else last.
    std::vector<int64_t> sectionsForAuthController() override;

    // ui::TableViewDataSource:
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView,
        const ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView,
                                                       int64_t section) override;
    // ui::TableViewDelegate:
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  private:
    std::shared_ptr<ui::TableViewCell> specialCellWithIdentifier(const std::string& identifier,
                                                                 const std::string& text);

    std::shared_ptr<VLProfile> profile_;
};
