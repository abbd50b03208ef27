#pragma once
// What a chart row of the display-type detail and category screens offers:
// the three value sources of one dashboard chart item, the time scope, and
// the display and margin modes (the category screen uses margin mode 1).

#include <cstdint>
#include <memory>

class VLDashboardCellChartSource;
class VLDashboardCellPrimaryValueSource;
class VLDashboardCellSecondaryValueSource;

class VLDisplayTypeDetailViewControllerChartCellType {
  public:
    virtual ~VLDisplayTypeDetailViewControllerChartCellType() = default;

    virtual void setPrimaryValueSource(
        std::shared_ptr<VLDashboardCellPrimaryValueSource> primary,
        std::shared_ptr<VLDashboardCellSecondaryValueSource> secondary,
        std::shared_ptr<VLDashboardCellChartSource> chart) = 0;
    // 0 year, 1 month, 2 week, 3 day.
    virtual void setTimeScope(int64_t timeScope) = 0;
    virtual uint64_t displayMode() const = 0;
    virtual void setDisplayMode(uint64_t mode) = 0;
    virtual uint64_t marginMode() const = 0;
    virtual void setMarginMode(uint64_t mode) = 0;
};
