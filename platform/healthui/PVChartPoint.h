#pragma once
// One point of a series as the graph kit draws it: an x span and a y span, both
// as numbers (dates as seconds since the reference date), and the app's record.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "healthui/PVGraphSeriesChartData.h"

namespace healthui {

class PVChartPoint {
  public:
    virtual ~PVChartPoint() = default;

    virtual double xValueAsGenericType() const = 0;
    virtual double minXValueAsGenericType() const { return xValueAsGenericType(); }
    virtual double maxXValueAsGenericType() const { return xValueAsGenericType(); }
    // The y value under a key; points with one value answer it for every key.
    virtual std::optional<double> yValueForKey(const std::string& key) const = 0;
    virtual std::optional<double> minYValue() const = 0;
    virtual std::optional<double> maxYValue() const = 0;
    virtual std::vector<double> allYValues() const = 0;
    virtual std::shared_ptr<PVGraphSeriesChartData> userInfo() const = 0;
};

using PVChartPointPtr = std::shared_ptr<const PVChartPoint>;

}  // namespace healthui
