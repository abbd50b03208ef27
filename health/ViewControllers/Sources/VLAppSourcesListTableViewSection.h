#pragma once
// The Sources tab's apps: the app sources whose app is installed, in the
// store's order, and a row that opens the uninstalled ones. An app row opens
// its permissions, or a message when its bundle cannot be found.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/GeneralUIElements/VLTableViewSection.h"
#include "ViewControllers/Sources/VLSourceTableViewSection.h"
#include "health/PVSource.h"

class VLAuthorizationSettingsViewController;

class VLAppSourcesListTableViewSection : public VLTableViewSection,
                                         public VLSourceTableViewSection {
  public:
    static constexpr const char* kNoSourcesIdentifier = "VLSourcesListTableViewSectionNoSources";
    static constexpr const char* kUninstalledSourcesIdentifier =
        "VLSourcesListTableViewSectionUninstalledSources";

    VLAppSourcesListTableViewSection(VLTableViewSectionDelegate* delegate, int64_t section)
        : VLTableViewSection(delegate, section) {}

    // None until the first answer (loading).
    const std::optional<std::vector<health::PVSource>>& installedSources() const {
        return installedSources_;
    }
    bool uninstalledSourcesExist() const { return uninstalledSourcesExist_; }
    const std::shared_ptr<VLAuthorizationSettingsViewController>& settingsViewController() const {
        return settingsViewController_;
    }
    // Keeps the installed ones, in order, and notes whether any was not.
    void setSources(const std::vector<health::PVSource>& sources);

    // VLSourceTableViewSection:
    void reloadSources() override;

    // VLTableViewSection:
    void viewWillAppear(bool animated) override;
    void applicationWillEnterForeground() override;
    int64_t numberOfRows() override;
    std::optional<std::string> titleForHeader() override;
    std::optional<std::string> titleForFooter() override;
    double estimatedHeightForRow(int64_t row) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(int64_t row, ui::TableView& table) override;
    void didSelectRow(int64_t row,
                      const std::shared_ptr<ui::TableViewCell>& cell,
                      SelectionCompletion completion) override;

  private:
    std::optional<std::vector<health::PVSource>> installedSources_;
    bool uninstalledSourcesExist_ = false;
    std::shared_ptr<VLAuthorizationSettingsViewController> settingsViewController_;
    // Answers hop to the main queue and look here first: the screen owns the section.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};
