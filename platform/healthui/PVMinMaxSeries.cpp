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
    // Capsules stay narrower than their spacing, so neighbours never merge.
    const double spacing = spans.size() > 1 ? (spans.back().x - spans.front().x) /
                                                  static_cast<double>(spans.size() - 1)
                                            : 0;
    spans = PVGraphPixelGrid::reduceSpans(spans);
    auto strokeSpans = [&](const std::vector<PVGraphPixelGrid::ColumnSpan>& list,
                           const PVStrokeStyle& style) {
        cairo_save(cr);
        style.applyToCairo(cr, transform.scale, transform.dark);
        if (spacing > 0)
            cairo_set_line_width(
                cr, std::min(style.lineWidth() * transform.scale, std::max(1.0, spacing * 0.8)));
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
            cr,
            PVGraphPixelGrid::reduceMarkers(ends, unselectedMarker_->radius() * transform.scale),
            transform.scale, transform.dark);
    }
    drawSelectionMarkers(cr, points, transform, state);
}

}  // namespace healthui
