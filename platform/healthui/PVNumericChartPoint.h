#pragma once
// A chart point of one x value and an optional y value, with the app's
// record: what a series made from plain numbers or dates draws. A point
// without a y value stays in its block but draws nothing.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "healthui/PVChartPoint.h"
#include "healthui/PVGraphSeriesChartData.h"

namespace healthui {

class PVNumericChartPoint : public PVChartPoint {
  public:
    PVNumericChartPoint(double xValue,
                        std::optional<double> yValue,
                        std::shared_ptr<PVGraphSeriesChartData> userInfo)
        : x_(xValue), y_(yValue), userInfo_(std::move(userInfo)) {}

    // PVChartPoint:
    double xValueAsGenericType() const override { return x_; }
    std::optional<double> yValueForKey(const std::string&) const override { return y_; }
    std::optional<double> minYValue() const override { return y_; }
    std::optional<double> maxYValue() const override { return y_; }
    std::vector<double> allYValues() const override {
        return y_ ? std::vector<double>{*y_} : std::vector<double>{};
    }
    std::shared_ptr<PVGraphSeriesChartData> userInfo() const override { return userInfo_; }

  private:
    double x_;
    std::optional<double> y_;
    std::shared_ptr<PVGraphSeriesChartData> userInfo_;
};

}  // namespace healthui
