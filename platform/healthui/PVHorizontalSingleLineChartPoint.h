#pragma once
// A point of a horizontal single-line series: one moment on the row. A point
// grouped to the previous one is joined to it by the row's line; the mark
// style asks for a dot at the point (0 none, 1 a dot of the series' mark
// radius).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "healthui/PVChartPoint.h"
#include "healthui/PVGraphSeriesChartData.h"

namespace healthui {

class PVHorizontalSingleLineChartPoint : public PVChartPoint {
  public:
    PVHorizontalSingleLineChartPoint() = default;

    double xValue() const { return x_; }
    void setXValue(double x) { x_ = x; }
    double yValue() const { return y_; }
    void setYValue(double y) { y_ = y; }
    bool groupToPrevious() const { return groupToPrevious_; }
    void setGroupToPrevious(bool group) { groupToPrevious_ = group; }
    int64_t markStyle() const { return markStyle_; }
    void setMarkStyle(int64_t style) { markStyle_ = style; }
    void setUserInfo(std::shared_ptr<PVGraphSeriesChartData> info) { userInfo_ = std::move(info); }

    // PVChartPoint:
    double xValueAsGenericType() const override { return x_; }
    std::optional<double> yValueForKey(const std::string&) const override { return y_; }
    std::optional<double> minYValue() const override { return y_; }
    std::optional<double> maxYValue() const override { return y_; }
    std::vector<double> allYValues() const override { return {y_}; }
    std::shared_ptr<PVGraphSeriesChartData> userInfo() const override { return userInfo_; }

  private:
    double x_ = 0;
    double y_ = 0;
    bool groupToPrevious_ = false;
    int64_t markStyle_ = 0;
    std::shared_ptr<PVGraphSeriesChartData> userInfo_;
};

}  // namespace healthui
