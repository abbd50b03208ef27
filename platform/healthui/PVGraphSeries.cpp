#include "healthui/PVGraphSeries.h"

#include <algorithm>

namespace healthui {

PVGraphSeries::ValueSpan PVGraphSeries::valueSpanOfPoints(
    const std::vector<PVChartPointPtr>& points) const {
    ValueSpan span;
    for (const PVChartPointPtr& point : points) {
        const auto low = point->minYValue();
        const auto high = point->maxYValue();
        if (low)
            span.minimum = span.minimum ? std::min(*span.minimum, *low) : *low;
        if (high)
            span.maximum = span.maximum ? std::max(*span.maximum, *high) : *high;
    }
    return span;
}

void PVGraphSeries::drawSelectionMarkers(cairo_t* cr,
                                         const std::vector<PVChartPointPtr>& points,
                                         const PVGraphSeriesTransform& transform,
                                         const DrawState& state) const {
    if (!selectedPointMarker_ || state.selectedX.empty())
        return;
    std::vector<gfx::Point> centres;
    for (const PVChartPointPtr& point : points) {
        const double x = point->xValueAsGenericType();
        if (std::find(state.selectedX.begin(), state.selectedX.end(), x) == state.selectedX.end())
            continue;
        if (auto y = point->maxYValue())
            centres.push_back({transform.x(x), transform.y(*y)});
    }
    selectedPointMarker_->stampAtDevicePoints(cr, centres, transform.scale, transform.dark);
}

}  // namespace healthui
