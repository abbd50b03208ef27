#pragma once
// The rows of a table section that describe one sample: its source, its
// device when it names one, its start and end, then each metadata entry.
// Cells are made on demand (plain Value1 rows); the section holds no table.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "health/PVSample.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"

namespace healthui {

class PVDisplayTypeController;
class PVUnitPreferenceController;

class PVDataMetadataDetailSection {
  public:
    PVDataMetadataDetailSection(health::PVSamplePtr sample,
                                std::shared_ptr<PVDisplayTypeController> displayTypeController,
                                std::shared_ptr<PVUnitPreferenceController> unitController);

    int64_t numberOfRowsInSection() const { return static_cast<int64_t>(rows_.size()); }
    // The row's title and text.
    const std::pair<std::string, std::string>& rowAtIndex(int64_t index) const;
    std::shared_ptr<ui::TableViewCell> cellForIndex(int64_t index, ui::TableView& tableView) const;

  private:
    health::PVSamplePtr sample_;
    std::shared_ptr<PVDisplayTypeController> displayTypeController_;
    std::shared_ptr<PVUnitPreferenceController> unitController_;
    std::vector<std::pair<std::string, std::string>> rows_;
};

}  // namespace healthui
