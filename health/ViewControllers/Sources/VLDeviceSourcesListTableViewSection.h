#pragma once
// The Sources tab's devices: this device, the paired watch and gym equipment
// as the store's device sources, and the health accessories that wrote
// samples, sorted by name. A device listed as a source is not listed again.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ViewControllers/GeneralUIElements/VLTableViewSection.h"
#include "ViewControllers/Sources/VLSource.h"
#include "ViewControllers/Sources/VLSourceTableViewSection.h"

class VLDeviceSourcesListTableViewSection : public VLTableViewSection,
                                            public VLSourceTableViewSection {
  public:
    static constexpr const char* kSourceCellIdentifier = "VLSourcesListTableViewSectionSource";

    VLDeviceSourcesListTableViewSection(VLTableViewSectionDelegate* delegate, int64_t section)
        : VLTableViewSection(delegate, section) {}

    // None until the first answer of either request (loading).
    const std::optional<std::set<std::string>>& identifiers() const { return identifiers_; }
    const std::vector<VLSource>& list() const { return list_; }
    // Rebuilds the rows from the latest answers of both requests.
    void setSources(std::vector<health::PVSource> sources, std::vector<health::PVDevice> devices);
    // Only this device without step counting cannot be opened.
    static bool isSourceSelectable(const std::optional<health::PVSource>& source);

    // VLSourceTableViewSection:
    void reloadSources() override;

    // VLTableViewSection:
    void setUpWithTableViewController(VLTableViewController& controller) override;
    void applicationWillEnterForeground() override;
    int64_t numberOfRows() override;
    std::optional<std::string> titleForHeader() override;
    double estimatedHeightForRow(int64_t row) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(int64_t row, ui::TableView& table) override;
    std::optional<int64_t> willSelectRow(int64_t row) override;
    void didSelectRow(int64_t row,
                      const std::shared_ptr<ui::TableViewCell>& cell,
                      SelectionCompletion completion) override;

  private:
    std::vector<health::PVSource> sources_;
    std::vector<health::PVDevice> devices_;
    std::optional<std::set<std::string>> identifiers_;
    std::vector<VLSource> list_;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};
