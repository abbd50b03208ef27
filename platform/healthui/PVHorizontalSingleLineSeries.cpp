#include "healthui/PVHorizontalSingleLineSeries.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace healthui {

void PVHorizontalSingleLineSeries::drawPoints(cairo_t* cr,
                                              const std::vector<PVChartPointPtr>& points,
                                              const PVGraphSeriesTransform& transform,
                                              const DrawState& state) const {
    const double y = transform.plotTop + topInset_ * transform.plotHeight;
    const gfx::Color c = baseColor_.resolved(transform.dark);
    std::vector<std::pair<double, double>> spans;
    for (const PVChartPointPtr& point : points) {
        const double left = transform.x(point->minXValueAsGenericType());
        const double right = transform.x(point->maxXValueAsGenericType());
        if (!spans.empty() && left <= spans.back().second + 1)
            spans.back().second = std::max(spans.back().second, right);
        else
            spans.push_back({left, right});
    }
    cairo_save(cr);
    cairo_set_source_rgba(cr, c.redComponent(), c.greenComponent(), c.blueComponent(), c.alpha());
    if (connect_ && spans.size() > 1) {
        cairo_set_line_width(cr, std::max(1.0, transform.scale));
        cairo_move_to(cr, spans.front().second, y);
        cairo_line_to(cr, spans.back().first, y);
        cairo_stroke(cr);
    }
    cairo_set_line_width(cr, lineWidth_ * transform.scale);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const auto& [left, right] : spans) {
        cairo_move_to(cr, left, y);
        cairo_line_to(cr, std::max(right, left + 0.01), y);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    if (selectedPointMarker() && !state.selectedX.empty()) {
        std::vector<gfx::Point> centres;
        for (double x : state.selectedX)
            centres.push_back({transform.x(x), y});
        selectedPointMarker()->stampAtDevicePoints(cr, centres, transform.scale, transform.dark);
    }
}

}  // namespace healthui
