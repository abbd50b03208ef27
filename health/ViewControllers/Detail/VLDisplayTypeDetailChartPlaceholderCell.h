/*
 * Fills the chart row of a detail page that has no chart controller to host. The page hands it the
 * display type and the value sources, while the time scope and the two modes are plain stored
 * values behind the shared chart cell interface. Both sizing paths answer the same fixed height,
 * so the content never changes the row's size.
 */
#pragma once
// The detail page's chart row for a type without an interactive chart (the
// activity summary): 420 points with the type's name and "NO_SERIES_HEADER".

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ViewControllers/HealthData/VLDisplayTypeDetailViewControllerChartCellType.h"
#include "healthui/PVDisplayType.h"
#include "ui/lists/TableViewCell.h"

namespace ui {
class Label;
}

class VLDisplayTypeDetailChartPlaceholderCell
    : public ui::TableViewCell,
      public VLDisplayTypeDetailViewControllerChartCellType {
  public:
    // Equal to the page's kChartRow, so a cell made with the default argument can be found again
    // when the page dequeues by that row identifier.
    static constexpr const char* kDefaultReuseIdentifier = "VLInteractiveChartTableViewCell";
    static constexpr double kHeight = 420;

    explicit VLDisplayTypeDetailChartPlaceholderCell(
        std::optional<std::string> reuseIdentifier = std::string(kDefaultReuseIdentifier));
    void didCreate() override;
    std::string className() const override { return "VLDisplayTypeDetailChartPlaceholderCell"; }

    void setDisplayType(const healthui::PVDisplayTypePtr& displayType);

    // VLDisplayTypeDetailViewControllerChartCellType:
    void setPrimaryValueSource(std::shared_ptr<VLDashboardCellPrimaryValueSource> primary,
                               std::shared_ptr<VLDashboardCellSecondaryValueSource> secondary,
                               std::shared_ptr<VLDashboardCellChartSource> chart) override;
    void setTimeScope(int64_t timeScope) override { timeScope_ = timeScope; }
    uint64_t displayMode() const override { return displayMode_; }
    void setDisplayMode(uint64_t mode) override { displayMode_ = mode; }
    uint64_t marginMode() const override { return marginMode_; }
    void setMarginMode(uint64_t mode) override { marginMode_ = mode; }

    // ui::View:
    gfx::Size sizeThatFits(gfx::Size size) const override { return {size.width, kHeight}; }
    // ui::TableViewCell:
    double heightThatFits(double) override { return kHeight; }
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> noDataLabel_;
    std::shared_ptr<VLDashboardCellChartSource> chartSource_;
    // Starts at the same value as the detail page's appliedTimeScope_.
    int64_t timeScope_ = 3;
    uint64_t displayMode_ = 0;
    uint64_t marginMode_ = 0;
};
