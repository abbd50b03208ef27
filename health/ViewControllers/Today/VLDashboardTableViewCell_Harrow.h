#pragma once
// A dashboard row with a small chart: a rounded card in the category's
// colour with the display type's name and newest value on the first line,
// the period's average (with its unit icon) and a context line on the
// second, and the chart below. Fed by one dashboard chart item in its three
// roles; follows day changes of the date cache. Display mode 1 hides the
// chart (a 48-pt row).

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "Charts/VLAxisDescriptor.h"
#include "Charts/VLChart.h"
#include "Charts/VLDottedAverageBackgroundView.h"
#include "ViewControllers/HealthData/VLDisplayTypeDetailViewControllerChartCellType.h"
#include "ViewControllers/Today/VLDashboardCellChartSource.h"
#include "ViewControllers/Today/VLDashboardCellPrimaryValueSource.h"
#include "ViewControllers/Today/VLDashboardCellSecondaryValueSource.h"
#include "healthui/PVDateCache.h"
#include "healthui/PVUnitPreferenceController.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"

class VLDashboardTableViewCell_Harrow : public ui::TableViewCell,
                                        public VLDashboardCellPrimaryValueSourceDelegate,
                                        public VLDashboardCellSecondaryValueSourceDelegate,
                                        public VLDashboardCellChartSourceDelegate,
                                        public healthui::PVDateCacheObserver,
                                        public VLDottedAverageBackgroundViewDataSource,
                                        public VLDisplayTypeDetailViewControllerChartCellType {
  public:
    static constexpr int64_t kTimeScopeNotSet = std::numeric_limits<int64_t>::min();

    VLDashboardTableViewCell_Harrow(ui::TableViewCellStyle style, std::string reuseIdentifier);
    // Stores the scope without a refresh; nothing shows until sources are bound.
    VLDashboardTableViewCell_Harrow(
        ui::TableViewCellStyle style,
        std::string reuseIdentifier,
        std::shared_ptr<healthui::PVDateCache> dateCache,
        std::shared_ptr<healthui::PVUnitPreferenceController> unitController,
        int64_t timeScope);
    ~VLDashboardTableViewCell_Harrow() override;
    void didCreate() override;

    std::string className() const override { return "VLDashboardTableViewCell_Harrow"; }

    // 48 without a chart source, in display mode 1 or when the source hides
    // the chart for the scope; else 187.
    static double preferredCellHeightForChartSource(
        const std::shared_ptr<VLDashboardCellChartSource>& chartSource,
        int64_t timeScope,
        uint64_t displayMode);

    int64_t timeScope() const { return timeScope_; }
    void setDisplayCategory(healthui::PVDisplayCategoryPtr category);
    const healthui::PVDisplayCategoryPtr& displayCategory() const { return displayCategory_; }
    const std::shared_ptr<VLDashboardCellPrimaryValueSource>& primaryValueSource() const {
        return primary_;
    }
    const std::shared_ptr<VLDashboardCellSecondaryValueSource>& secondaryValueSource() const {
        return secondary_;
    }
    const std::shared_ptr<VLDashboardCellChartSource>& chartSource() const { return chart_; }
    // The card's rectangle in the cell's superview.
    gfx::Rect tamprelFrame() const;

    const std::shared_ptr<VLChart>& chartView() const { return chartView_; }
    const std::shared_ptr<VLDottedAverageBackgroundView>& chartBackground() const {
        return chartBackground_;
    }
    const std::shared_ptr<ui::ImageView>& backgroundImageView() const { return card_; }
    const std::shared_ptr<ui::ImageView>& categoryIcon() const { return categoryIcon_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& currentValueLabel() const { return valueLabel_; }
    const std::shared_ptr<ui::Label>& averageLabel() const { return averageLabel_; }
    const std::shared_ptr<ui::ImageView>& averageUnitIcon() const { return averageUnitIcon_; }
    const std::shared_ptr<ui::Label>& lastUpdatedLabel() const { return lastUpdatedLabel_; }

    // A new axis descriptor for the time scope in the card's label style
    // (none outside 0 to 3).
    static std::shared_ptr<VLAxisDescriptor> timeAxisDescriptorForTimeScope(int64_t timeScope);

    // VLDisplayTypeDetailViewControllerChartCellType:
    void setPrimaryValueSource(std::shared_ptr<VLDashboardCellPrimaryValueSource> primary,
                               std::shared_ptr<VLDashboardCellSecondaryValueSource> secondary,
                               std::shared_ptr<VLDashboardCellChartSource> chart) override;
    void setTimeScope(int64_t timeScope) override;
    uint64_t displayMode() const override { return displayMode_; }
    void setDisplayMode(uint64_t mode) override { displayMode_ = mode; }
    uint64_t marginMode() const override { return marginMode_; }
    void setMarginMode(uint64_t mode) override { marginMode_ = mode; }

    // VLDashboardCellPrimaryValueSourceDelegate:
    void primaryValueSourceDidUpdate(VLDashboardCellPrimaryValueSource& source) override;
    // VLDashboardCellSecondaryValueSourceDelegate:
    void secondaryValueSourceDidUpdate(VLDashboardCellSecondaryValueSource& source) override;
    // VLDashboardCellChartSourceDelegate:
    void chartSourceDidUpdateHistoricalData(VLDashboardCellChartSource& source) override;
    // healthui::PVDateCacheObserver:
    void dateCacheDidUpdate(healthui::PVDateCache& dateCache,
                            const std::string& notification) override;
    // VLDottedAverageBackgroundViewDataSource:
    std::string backgroundViewFormattedStringWithValue(
        VLDottedAverageBackgroundView& view,
        std::optional<double> value,
        const healthui::PVNumberFormatter* numberFormatter) override;
    // ui::View:
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;

  private:
    void setupSubviews();
    void updateUI();
    void updateImageUI();
    void updateTimeBasedUI();
    bool shouldHideChart() const;
    gfx::Rect cardFrame() const;
    bool isLeftToRight() const;
    void placeAtBaseline(ui::Label& label, double x, double baseline);

    int64_t timeScope_ = kTimeScopeNotSet;
    std::shared_ptr<healthui::PVDateCache> dateCache_;
    std::shared_ptr<healthui::PVUnitPreferenceController> unitController_;
    uint64_t marginMode_ = 0;
    uint64_t displayMode_ = 0;
    healthui::PVDisplayCategoryPtr displayCategory_;
    std::shared_ptr<VLDashboardCellPrimaryValueSource> primary_;
    std::shared_ptr<VLDashboardCellSecondaryValueSource> secondary_;
    std::shared_ptr<VLDashboardCellChartSource> chart_;

    std::shared_ptr<ui::ImageView> card_;
    std::shared_ptr<VLChart> chartView_;
    std::shared_ptr<VLDottedAverageBackgroundView> chartBackground_;
    std::shared_ptr<ui::ImageView> categoryIcon_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> valueLabel_;
    std::shared_ptr<ui::Label> averageLabel_;
    std::shared_ptr<ui::ImageView> averageUnitIcon_;
    std::shared_ptr<ui::Label> lastUpdatedLabel_;
};
