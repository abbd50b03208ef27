/*
 * Draws each night as a stack of bars standing on zero, using only the points that ownPoints keeps
 * for this series. The value span and the bars both count negative parts as zero, so the tallest
 * stack fits the span.
 */
#include "healthui/PVSleepDurationSeries.h"

#include <algorithm>

namespace healthui {

PVGraphSeries::ValueSpan PVSleepDurationSeries::valueSpanOfPoints(
    const std::vector<PVChartPointPtr>& points) const {
    ValueSpan span;
    for (const PVChartPointPtr& point : ownPoints(points)) {
        if (auto maximum = point->maxYValue())
            span.maximum = std::max(span.maximum.value_or(0), *maximum);
    }
    // Without any value the span stays empty instead of becoming zero to zero.
    if (span.maximum)
        span.minimum = 0;
    return span;
}

std::vector<PVBarSeries::BarCoordinate> PVSleepDurationSeries::enumerateCoordinatesWithTransform(
    const std::vector<PVChartPointPtr>& points,
    const PVGraphSeriesTransform& transform) const {
    std::vector<BarCoordinate> bars;
    for (const PVChartPointPtr& point : ownPoints(points)) {
        const auto [left, right] = barColumn(*point, transform);
        double base = 0;
        const auto values = point->allYValues();
        for (size_t i = 0; i < values.size(); ++i) {
            const double value = std::max(0.0, values[i]);
            if (value <= 0)
                continue;
            // Values 25200 and 3600 give bars from 0 to 25200 and from 25200 to 28800. The index
            // stays that of the value even when an earlier one was skipped.
            bars.push_back({left, right, transform.y(base + value), transform.y(base), point, i});
            base += value;
        }
    }
    return bars;
}

}  // namespace healthui
