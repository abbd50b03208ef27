/*
 * Declares a dashboard table cell that keeps three parallel activity rows and two ways of
 * picturing them, rings and a chart. Its input comes from three value sources, a time scope and an
 * activity summary, which are stored as shared pointers and plain integers beside the views. The
 * delegate and observer overrides are the paths by which later changes reach the cell. Creation
 * has two steps: the constructor takes the profile, and didCreate is the hook for work that needs
 * the finished object.
 */
#pragma once
// A card that sums up the activity of one dashboard chart item: a title and
// the last-updated date, the move, exercise and stand rows with their value-
// of-goal texts, and either the activity rings (day scope) or the activity
// chart with dotted goal lines (other scopes), cross-fading between them.
// Follows day changes and the user's wheelchair use. No screen shows it yet.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Charts/VLActivitySummaryChart.h"
#include "ViewControllers/HealthData/VLDisplayTypeDetailViewControllerChartCellType.h"
#include "ViewControllers/Today/VLDashboardCellChartSource.h"
#include "ViewControllers/Today/VLDashboardCellPrimaryValueSource.h"
#include "ViewControllers/Today/VLDashboardCellSecondaryValueSource.h"
#include "health/PVActivitySummary.h"
#include "health/PVWheelchairUseCharacteristicCache.h"
#include "healthui/PVActivityRingView.h"
#include "healthui/PVDateCache.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"

// A forward declaration is enough here, because the header only holds a shared_ptr to the profile
// and never looks inside it.
class VLProfile;

// The bases after the first are the interfaces through which the chart source, the chart and the
// two caches call in. Observers are registered by shared pointer, so the cell has to be owned by a
// shared_ptr before it can hand itself out.
class VLActivityRingTableViewCell : public ui::TableViewCell,
                                    public VLDisplayTypeDetailViewControllerChartCellType,
                                    public VLDashboardCellChartSourceDelegate,
                                    public VLActivitySummaryChartDelegate,
                                    public healthui::PVDateCacheObserver,
                                    public health::PVWheelchairUseCharacteristicCacheObserver {
  public:
    // The profile is taken by value and kept as a shared pointer, so it lives at least as long as
    // the cell.
    VLActivityRingTableViewCell(ui::TableViewCellStyle style,
                                std::string reuseIdentifier,
                                std::shared_ptr<VLProfile> profile);
    // The cell needs its profile.
    VLActivityRingTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier) = delete;
    ~VLActivityRingTableViewCell() override;
    void didCreate() override;

    std::string className() const override { return "VLActivityRingTableViewCell"; }

    // Static, so a table can reserve the row's height of 261 before a cell exists.
    static double preferredCellHeight() { return 261; }

    int64_t timeScope() const { return timeScope_; }
    bool isWheelchairUser() const { return isWheelchairUser_; }
    const health::PVActivitySummaryPtr& activitySummary() const { return activitySummary_; }
    // The pointer is taken by value and may be null, since the summary member itself starts out
    // null. The flag asks for an animated change rather than an immediate one.
    void setActivitySummary(health::PVActivitySummaryPtr summary, bool animated);
    // The card's rectangle in the cell's superview.
    gfx::Rect tamprelFrame() const;

    // The view getters return references to the cell's own members, so a caller that needs a view
    // beyond the cell's life must copy the pointer. The pointers are null until the views have
    // been created.
    const std::shared_ptr<ui::ImageView>& backgroundImageView() const { return card_; }
    const std::shared_ptr<healthui::PVActivityRingView>& activityRingView() const {
        return ringView_;
    }
    const std::shared_ptr<VLActivitySummaryChart>& chartView() const { return chartView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }
    const std::shared_ptr<ui::Label>& noDataLabel() const { return noDataLabel_; }
    // Move, exercise and stand, in that order.
    const std::shared_ptr<ui::Label>& rowTitleLabel(int row) const { return rows_[row].title; }
    // The row getters index a three-element array without a range check, so row has to be 0, 1 or
    // 2. For example, 2 gives the stand row and 3 would read past the end.
    const std::shared_ptr<ui::Label>& rowGoalLabel(int row) const { return rows_[row].goal; }
    const std::shared_ptr<ui::View>& rowSeparator(int row) const { return rows_[row].separator; }
    const std::shared_ptr<ui::View>& goalLine(int row) const { return rows_[row].goalLine; }
    const std::shared_ptr<ui::Label>& goalLineLabel(int row) const {
        return rows_[row].goalLineLabel;
    }
    // A third of the chart canvas, rounded to the pixel grid.
    double segmentHeight() const;

    // VLDisplayTypeDetailViewControllerChartCellType:
    void setPrimaryValueSource(std::shared_ptr<VLDashboardCellPrimaryValueSource> primary,
                               std::shared_ptr<VLDashboardCellSecondaryValueSource> secondary,
                               std::shared_ptr<VLDashboardCellChartSource> chart) override;
    void setTimeScope(int64_t timeScope) override;
    uint64_t displayMode() const override { return displayMode_; }
    // Only stores the value and requests no update or layout by itself. setMarginMode below works
    // the same way.
    void setDisplayMode(uint64_t mode) override { displayMode_ = mode; }
    uint64_t marginMode() const override { return marginMode_; }
    void setMarginMode(uint64_t mode) override { marginMode_ = mode; }

    // VLDashboardCellChartSourceDelegate:
    void chartSourceDidUpdateHistoricalData(VLDashboardCellChartSource& source) override;
    // VLActivitySummaryChartDelegate:
    void activitySummaryChartDidToggleNoDataVisibility(VLActivitySummaryChart& chart,
                                                       bool visible) override;
    // healthui::PVDateCacheObserver:
    void dateCacheDidUpdate(healthui::PVDateCache& dateCache,
                            const std::string& notification) override;
    // health::PVWheelchairUseCharacteristicCacheObserver:
    void wheelchairUseCharacteristicCache(health::PVWheelchairUseCharacteristicCache& cache,
                                          bool isWheelchairUser) override;
    // ui::View:
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;

  private:
    // Groups the five views that belong to one activity, so that one routine can place a row from
    // its origin and width instead of being written three times.
    struct Row {
        std::shared_ptr<ui::Label> title;
        std::shared_ptr<ui::Label> goal;
        std::shared_ptr<ui::View> separator;
        std::shared_ptr<ui::View> goalLine;
        std::shared_ptr<ui::Label> goalLineLabel;
    };

    void setupSubviews();
    void updateUI();
    void updateTimeBasedUI();
    void updateActivityRingWithTodaySummaryAnimated(bool animated);
    void setGoalLinesForCurrentTimeScopeAnimated(bool animated);
    void layoutNoDataLabel();
    void layoutRow(Row& row, double originY, double width, bool isDayTimeScope);
    void setIsWheelchairUser(bool wheelchairUser);
    void updateStandTitleLabel();
    void setTextsForGoalLabels();
    // The optional result keeps "there is no date to show" apart from a text that happens to be
    // empty.
    std::optional<std::string> activitySummaryDateText() const;
    health::PVActivitySummaryPtr latestActivitySummary() const;
    bool isLeftToRight() const;

    std::shared_ptr<VLProfile> profile_;
    std::shared_ptr<healthui::PVDateCache> dateCache_;
    std::shared_ptr<health::PVWheelchairUseCharacteristicCache> wheelchairCache_;
    // Holds a plain false until a value has been taken from the wheelchair cache or passed to the
    // setter.
    bool isWheelchairUser_ = false;
    int64_t timeScope_ = 0;
    // Remembers whether the scope before the current one was the day scope, which the current
    // scope alone cannot tell.
    bool previousTimeScopeIsDay_ = false;
    uint64_t marginMode_ = 0;
    uint64_t displayMode_ = 0;
    health::PVActivitySummaryPtr activitySummary_;
    std::shared_ptr<VLDashboardCellPrimaryValueSource> primary_;
    std::shared_ptr<VLDashboardCellSecondaryValueSource> secondary_;
    std::shared_ptr<VLDashboardCellChartSource> chart_;

    std::shared_ptr<ui::ImageView> card_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> dateLabel_;
    // A fixed array whose index carries the meaning of the row, so its order must stay the same as
    // the one promised at the row getters.
    std::array<Row, 3> rows_;
    std::shared_ptr<ui::Label> noDataLabel_;
    std::shared_ptr<VLActivitySummaryChart> chartView_;
    std::shared_ptr<healthui::PVActivityRingView> ringView_;
};
