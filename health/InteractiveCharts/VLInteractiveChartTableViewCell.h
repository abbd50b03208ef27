#pragma once
// The table row that hosts an interactive chart's view (or a container of
// one) in the category, detail and sleep screens. The chart draws its own
// data: the value and scope setters of the chart-cell protocol do nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ViewControllers/HealthData/VLDisplayTypeDetailViewControllerChartCellType.h"
#include "healthui/PVViewTableViewCell.h"

class VLInteractiveChartTableViewCell : public healthui::PVViewTableViewCell,
                                        public VLDisplayTypeDetailViewControllerChartCellType {
  public:
    explicit VLInteractiveChartTableViewCell(std::optional<std::string> reuseIdentifier)
        : healthui::PVViewTableViewCell(std::move(reuseIdentifier)) {}
    std::string className() const override { return "VLInteractiveChartTableViewCell"; }
    static std::string defaultReuseIdentifier() { return "VLInteractiveChartTableViewCell"; }

    // VLDisplayTypeDetailViewControllerChartCellType:
    void setPrimaryValueSource(std::shared_ptr<VLDashboardCellPrimaryValueSource>,
                               std::shared_ptr<VLDashboardCellSecondaryValueSource>,
                               std::shared_ptr<VLDashboardCellChartSource>) override {}
    void setTimeScope(int64_t) override {}
    uint64_t displayMode() const override { return displayMode_; }
    void setDisplayMode(uint64_t mode) override { displayMode_ = mode; }
    uint64_t marginMode() const override { return marginMode_; }
    void setMarginMode(uint64_t mode) override { marginMode_ = mode; }

  private:
    uint64_t displayMode_ = 0;
    uint64_t marginMode_ = 0;
};
