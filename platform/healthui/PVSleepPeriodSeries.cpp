/*
 * Turns each night's sleep period into one bar spanning its lowest to its highest y value. Both
 * methods first narrow the points with ownPoints and skip those lacking either y value, so the
 * axis span and the drawn bars cover the same nights.
 */
#include "healthui/PVSleepPeriodSeries.h"

#include <algorithm>

#include "healthui/PVSleepChartPoint.h"

namespace healthui {

PVGraphSeries::ValueSpan PVSleepPeriodSeries::valueSpanOfPoints(
    const std::vector<PVChartPointPtr>& points) const {
    ValueSpan span;
    for (const PVChartPointPtr& point : ownPoints(points)) {
        auto minimum = point->minYValue();
        auto maximum = point->maxYValue();
        if (!minimum || !maximum)
            continue;
        // The first usable point seeds both ends: 22 to 30 followed by 23 to 31 gives 22 to 31.
        // With no usable point the span stays empty.
        span.minimum = std::min(span.minimum.value_or(*minimum), *minimum);
        span.maximum = std::max(span.maximum.value_or(*maximum), *maximum);
    }
    return span;
}

std::vector<PVBarSeries::BarCoordinate> PVSleepPeriodSeries::enumerateCoordinatesWithTransform(
    const std::vector<PVChartPointPtr>& points,
    const PVGraphSeriesTransform& transform) const {
    std::vector<BarCoordinate> bars;
    for (const PVChartPointPtr& point : ownPoints(points)) {
        auto minimum = point->minYValue();
        auto maximum = point->maxYValue();
        if (!minimum || !maximum)
            continue;
        const auto [left, right] = barColumn(*point, transform);
        // The cast is unchecked, so ownPoints must yield only PVSleepChartPoint objects.
        const auto& sleep = static_cast<const PVSleepChartPoint&>(*point);
        bars.push_back(
            {left, right, transform.y(*maximum), transform.y(*minimum), point, sleep.segment()});
    }
    return bars;
}

}  // namespace healthui
