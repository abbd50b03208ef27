/*
 * Keeps a data source value together with the options, unit and display type it was built with,
 * and works out x and y from them on demand. Those four have no setters, so after construction
 * just the attached user info can be replaced. No converted y is stored.
 */
#pragma once
// A chart point made from one bucket of a quantity series, in a display unit.
// The statistics options choose its y: average (2), minimum (4), sum (16), or
// the span from minimum to maximum (4 | 8).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "health/PVStatistics.h"
#include "health/PVUnit.h"
#include "healthui/PVChartPoint.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVQuantityTypeDataSourceValue.h"

namespace healthui {

class PVHealthChartPoint : public PVChartPoint {
  public:
    PVHealthChartPoint(PVQuantityTypeDataSourceValue value,
                       uint32_t options,
                       health::PVUnit unit,
                       PVDisplayTypePtr displayType);

    // Refers into the point itself, so the reference must not outlive it; the same holds for
    // unit() and displayType().
    const PVQuantityTypeDataSourceValue& dataSourceValue() const { return value_; }
    uint32_t options() const { return options_; }
    const health::PVUnit& unit() const { return unit_; }
    const PVDisplayTypePtr& displayType() const { return displayType_; }
    // Shares ownership of the info; the point stores it and hands it back without reading it.
    void setUserInfo(std::shared_ptr<PVGraphSeriesChartData> info) { userInfo_ = std::move(info); }

    // PVChartPoint:
    double xValueAsGenericType() const override;
    double minXValueAsGenericType() const override;
    double maxXValueAsGenericType() const override;
    // The key is ignored, so callers may pass an empty one. A range answers its maximum here.
    std::optional<double> yValueForKey(const std::string& key) const override;
    std::optional<double> minYValue() const override;
    std::optional<double> maxYValue() const override;
    std::vector<double> allYValues() const override;
    std::shared_ptr<PVGraphSeriesChartData> userInfo() const override { return userInfo_; }

  private:
    bool isRange() const;
    std::optional<double> inUnit(const std::optional<health::PVQuantity>& quantity) const;

    PVQuantityTypeDataSourceValue value_;
    // A bit mask, not an enumeration: isRange() looks for two bits set together.
    uint32_t options_;
    health::PVUnit unit_;
    PVDisplayTypePtr displayType_;
    std::shared_ptr<PVGraphSeriesChartData> userInfo_;
};

}  // namespace healthui
