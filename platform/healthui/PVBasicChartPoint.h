#pragma once
// A chart point of the sample-based sources: an x span (dates as seconds) and
// one y value or several keyed ones (the row of a stacked chart, a minimum and
// maximum), with the app's record. A value once made.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "healthui/PVChartPoint.h"
#include "healthui/PVGraphSeriesChartData.h"

namespace healthui {

class PVBasicChartPoint : public PVChartPoint {
  public:
    // x in the middle of [minX, maxX].
    PVBasicChartPoint(double minX, double maxX, std::map<std::string, double> yValues);
    PVBasicChartPoint(double minX, double maxX, double y);

    void setUserInfo(std::shared_ptr<PVGraphSeriesChartData> info) { userInfo_ = std::move(info); }

    // PVChartPoint:
    double xValueAsGenericType() const override { return (minX_ + maxX_) / 2; }
    double minXValueAsGenericType() const override { return minX_; }
    double maxXValueAsGenericType() const override { return maxX_; }
    // A point of one value answers it for every key.
    std::optional<double> yValueForKey(const std::string& key) const override;
    std::optional<double> minYValue() const override;
    std::optional<double> maxYValue() const override;
    std::vector<double> allYValues() const override;
    std::shared_ptr<PVGraphSeriesChartData> userInfo() const override { return userInfo_; }

  private:
    double minX_;
    double maxX_;
    std::optional<double> y_;
    std::map<std::string, double> yValues_;
    std::shared_ptr<PVGraphSeriesChartData> userInfo_;
};

}  // namespace healthui
