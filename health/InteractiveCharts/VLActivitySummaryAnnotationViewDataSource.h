#pragma once
// The annotation of an activity selection: the date, at week and month the
// day's rings, then move, exercise and stand, each a title in white over its
// value in the ring's colour. The body depends on the scope: at year the
// share of the goal, at day the value with its unit word set apart, otherwise
// value of goal with the unit.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "InteractiveCharts/VLInteractiveChartAnnotationView.h"
#include "InteractiveCharts/VLInteractiveChartAnnotationViewDataSource.h"
#include "base/AttributedString.h"
#include "health/PVActivitySummary.h"
#include "health/PVQuantity.h"

class VLProfile;

class VLActivitySummaryAnnotationViewDataSource
    : public VLInteractiveChartAnnotationViewDataSourceProtocol {
  public:
    VLActivitySummaryAnnotationViewDataSource() = default;

    std::shared_ptr<VLProfile> profile() const { return profile_.lock(); }
    void setProfile(const std::shared_ptr<VLProfile>& profile) { profile_ = profile; }
    const health::PVActivitySummaryPtr& activitySummary() const { return activitySummary_; }
    void setActivitySummary(health::PVActivitySummaryPtr summary) {
        activitySummary_ = std::move(summary);
    }
    int64_t timeScope() const { return timeScope_; }
    void setTimeScope(int64_t scope) { timeScope_ = scope; }

    // The share of goal in the unit of value; none when either is missing or
    // the goal is not above zero (no finite share to show).
    static std::optional<std::string> percentStringWithQuantity(
        const std::optional<health::PVQuantity>& value,
        const std::optional<health::PVQuantity>& goal);

    // VLInteractiveChartAnnotationViewDataSourceProtocol:
    int64_t numberOfColumnsForAnnotationView(VLInteractiveChartAnnotationView& view) override;
    std::shared_ptr<ui::View> columnViewForColumnAtIndex(int64_t index) override;

  private:
    bool showsRings() const { return timeScope_ != 0 && timeScope_ != 3; }
    std::shared_ptr<ui::View> dateColumn() const;
    std::shared_ptr<ui::View> ringColumn() const;
    std::shared_ptr<ui::View> energyColumn() const;
    std::shared_ptr<ui::View> exerciseColumn() const;
    std::shared_ptr<ui::View> standColumn() const;
    std::string standTitle() const;
    static base::AttributedString valueUnitAttributedString(const std::string& value,
                                                            const std::string& unit,
                                                            gfx::Color color);
    static std::shared_ptr<ui::View> columnView(const std::string& title,
                                                const base::AttributedString& body);

    std::weak_ptr<VLProfile> profile_;
    health::PVActivitySummaryPtr activitySummary_;
    int64_t timeScope_ = 0;
};
