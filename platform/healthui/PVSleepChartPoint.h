#pragma once
// One night of a sleep chart in one of its three readings (the chart type):
// 0 the time asleep and the rest of the time in bed, stacked; 1 the primary
// period from bedtime to waking, in seconds after the sleep day's 18:00
// start; 2 the efficiency in percent. One cache holds all three readings, so
// each sleep series keeps only the points of its own chart type.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "healthui/PVChartPoint.h"

namespace healthui {

class PVSleepChartPoint : public PVChartPoint {
  public:
    // Segment 0 of a period point is time in bed, 1 a period asleep without it.
    static constexpr size_t kInBedSegment = 0;
    static constexpr size_t kAsleepSegment = 1;

    PVSleepChartPoint(int64_t chartType,
                      double minX,
                      double maxX,
                      std::vector<double> yValues,
                      size_t segment,
                      std::shared_ptr<PVGraphSeriesChartData> userInfo)
        : chartType_(chartType),
          minX_(minX),
          maxX_(maxX),
          yValues_(std::move(yValues)),
          segment_(segment),
          userInfo_(std::move(userInfo)) {}

    int64_t chartType() const { return chartType_; }
    size_t segment() const { return segment_; }

    // PVChartPoint:
    double xValueAsGenericType() const override { return (minX_ + maxX_) / 2; }
    double minXValueAsGenericType() const override { return minX_; }
    double maxXValueAsGenericType() const override { return maxX_; }
    std::optional<double> yValueForKey(const std::string&) const override { return maxYValue(); }
    std::optional<double> minYValue() const override;
    std::optional<double> maxYValue() const override;
    std::vector<double> allYValues() const override { return yValues_; }
    std::shared_ptr<PVGraphSeriesChartData> userInfo() const override { return userInfo_; }

  private:
    int64_t chartType_;
    double minX_;
    double maxX_;
    std::vector<double> yValues_;
    size_t segment_;
    std::shared_ptr<PVGraphSeriesChartData> userInfo_;
};

// The points of one chart type.
std::vector<PVChartPointPtr> PVSleepChartPointsOfChartType(
    const std::vector<PVChartPointPtr>& points,
    int64_t chartType);

}  // namespace healthui
