#pragma once
// Per night its primary period from bedtime to waking over the time of day:
// in bed in the first fill, a period only asleep in the second.

#include <vector>

#include "healthui/PVSleepSeries.h"

namespace healthui {

class PVSleepPeriodSeries : public PVSleepSeries {
  public:
    PVSleepPeriodSeries() { setContext({PVSleepAnalysisDataSourceContext::Period}); }

    // PVBarSeries:
    ValueSpan valueSpanOfPoints(const std::vector<PVChartPointPtr>& points) const override;
    std::vector<BarCoordinate> enumerateCoordinatesWithTransform(
        const std::vector<PVChartPointPtr>& points,
        const PVGraphSeriesTransform& transform) const override;
};

}  // namespace healthui
