#pragma once
// A one-row section with the assistant-and-suggestions switch. No screen of
// the app lists it; a section list that names it works.

#include <memory>
#include <optional>
#include <string>

#include "ViewControllers/GeneralUIElements/VLTableViewSection.h"
#include "ViewControllers/Sources/VLSourceTableViewSection.h"

class VLVeylaSourceSection : public VLTableViewSection, public VLSourceTableViewSection {
  public:
    VLVeylaSourceSection(VLTableViewSectionDelegate* delegate, int64_t section)
        : VLTableViewSection(delegate, section) {}

    // VLSourceTableViewSection:
    void reloadSources() override {}

    // VLTableViewSection:
    void setUpWithTableViewController(VLTableViewController& controller) override;
    int64_t numberOfRows() override { return 1; }
    std::optional<std::string> titleForFooter() override;
    std::shared_ptr<ui::TableViewCell> cellForRow(int64_t row, ui::TableView& table) override;
};
