#include "healthui/PVMinMaxSeries.h"

#include <cairo.h>

#include <algorithm>

#include "healthui/PVGraphPixelGrid.h"

namespace healthui {

void PVMinMaxSeries::drawPoints(cairo_t* cr,
                                const std::vector<PVChartPointPtr>& points,
                                const PVGraphSeriesTransform& transform,
                                const DrawState& state) const {
    std::vector<PVGraphPixelGrid::ColumnSpan> spans;
    std::vector<PVGraphPixelGrid::ColumnSpan> selected;
    spans.reserve(points.size());
    for (const PVChartPointPtr& point : points) {
        const auto low = point->minYValue();
        const auto high = point->maxYValue();
        if (!low || !high)
            continue;
        const double x = point->xValueAsGenericType();
        PVGraphPixelGrid::ColumnSpan span{transform.x(x), transform.y(*high), transform.y(*low)};
        spans.push_back(span);
        if (std::find(state.selectedX.begin(), state.selectedX.end(), x) != state.selectedX.end())
            selected.push_back(span);
    }
    spans = PVGraphPixelGrid::reduceSpans(spans);
    auto strokeSpans = [&](const std::vector<PVGraphPixelGrid::ColumnSpan>& list,
                           const PVStrokeStyle& style) {
        cairo_save(cr);
        style.applyToCairo(cr, transform.scale, transform.dark);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (const auto& span : list) {
            cairo_move_to(cr, span.x, span.top);
            cairo_line_to(cr, span.x, span.bottom);
        }
        cairo_stroke(cr);
        cairo_restore(cr);
    };
    if (unselectedStroke_)
        strokeSpans(spans, *unselectedStroke_);
    if (selectedStroke_ && !selected.empty())
        strokeSpans(selected, *selectedStroke_);
    if (unselectedMarker_) {
        std::vector<gfx::Point> ends;
        ends.reserve(spans.size() * 2);
        for (const auto& span : spans) {
            ends.push_back({span.x, span.top});
            if (span.bottom != span.top)
                ends.push_back({span.x, span.bottom});
        }
        unselectedMarker_->stampAtDevicePoints(
            cr, PVGraphPixelGrid::reduceMarkers(ends, unselectedMarker_->radius() * transform.scale),
            transform.scale, transform.dark);
    }
    drawSelectionMarkers(cr, points, transform, state);
}

}  // namespace healthui
