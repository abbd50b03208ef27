#pragma once
// Per night the time asleep at the bottom and the rest of the time in bed on
// top (duration), or the efficiency alone.

#include <vector>

#include "healthui/PVSleepSeries.h"

namespace healthui {

class PVSleepDurationSeries : public PVSleepSeries {
  public:
    // PVBarSeries:
    ValueSpan valueSpanOfPoints(const std::vector<PVChartPointPtr>& points) const override;
    std::vector<BarCoordinate> enumerateCoordinatesWithTransform(
        const std::vector<PVChartPointPtr>& points,
        const PVGraphSeriesTransform& transform) const override;
};

}  // namespace healthui
