#pragma once
// The points of one block of a series, in x order. A value.

#include <vector>

#include "healthui/PVChartPoint.h"

namespace healthui {

class PVGraphSeriesDataBlock {
  public:
    PVGraphSeriesDataBlock() = default;
    explicit PVGraphSeriesDataBlock(std::vector<PVChartPointPtr> points)
        : chartPoints_(std::move(points)) {}

    const std::vector<PVChartPointPtr>& chartPoints() const { return chartPoints_; }
    void setChartPoints(std::vector<PVChartPointPtr> points) { chartPoints_ = std::move(points); }

  private:
    std::vector<PVChartPointPtr> chartPoints_;
};

}  // namespace healthui
