/*
 * Gives chart series their common groundwork: value ranges, device-pixel spans, capsule strokes
 * and selection markers. Points are first mapped through the transform by spansOfPoints, whose
 * spans and spacing suit strokeCapsules, which thins them per pixel column before it strokes.
 * Selected points are found by their x value.
 */
#include "healthui/PVGraphSeries.h"

#include <cairo.h>

#include <algorithm>

#include "healthui/PVDateGraphView.h"

namespace healthui {

bool PVGraphSeries::drawsWithBlendModes() const {
    const auto styles = strokeStyles();
    // Null entries in the style list are passed over.
    return std::any_of(styles.begin(), styles.end(), [](const PVStrokeStyle* style) {
        return style && style->blendMode() != PVStrokeStyle::kBlendModeNormal;
    });
}

bool PVGraphSeries::seriesDrawingDuringScrolling() const {
    // The graph is held weakly, so a series whose graph is gone answers false.
    auto graph = graphView_.lock();
    return graph && graph->isScrolling();
}

PVGraphSeries::ValueSpan PVGraphSeries::valueSpanOfPoints(
    const std::vector<PVChartPointPtr>& points) const {
    // The two limits are tracked apart and stay unset when no point supplies a value.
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

PVGraphSeries::Spans PVGraphSeries::spansOfPoints(const std::vector<PVChartPointPtr>& points,
                                                  const PVGraphSeriesTransform& transform,
                                                  const DrawState& state) {
    Spans out;
    out.all.reserve(points.size());
    for (const PVChartPointPtr& point : points) {
        const auto low = point->minYValue();
        const auto high = point->maxYValue();
        if (!low || !high)
            continue;
        const double x = point->xValueAsGenericType();
        // Device y grows downwards, so the highest value becomes the top of the span.
        const PVGraphPixelGrid::ColumnSpan span{transform.x(x), transform.y(*high),
                                                transform.y(*low)};
        out.all.push_back(span);
        // The match is exact, so the selection must hold the very x values the points report.
        if (std::find(state.selectedX.begin(), state.selectedX.end(), x) != state.selectedX.end())
            out.selected.push_back(span);
    }
    // Mean gap in device pixels over the points that had values: x at 10, 20 and 40 gives 15. With
    // fewer than two spans the spacing is not set here.
    if (out.all.size() > 1)
        out.spacing =
            (out.all.back().x - out.all.front().x) / static_cast<double>(out.all.size() - 1);
    return out;
}

void PVGraphSeries::strokeCapsules(cairo_t* cr,
                                   const std::vector<PVGraphPixelGrid::ColumnSpan>& spans,
                                   double spacing,
                                   const PVStrokeStyle& style,
                                   const PVGraphSeriesTransform& transform,
                                   bool roundCaps) {
    if (spans.empty())
        return;
    cairo_save(cr);
    style.applyToCairo(cr, transform.scale, transform.dark);
    // Must follow applyToCairo so that this width is the one in force. It is capped at 80% of the
    // spacing but not below one pixel: a 6-point line at scale 2 with spacing 10 becomes 8 pixels
    // and not 12.
    if (spacing > 0)
        cairo_set_line_width(
            cr, std::min(style.lineWidth() * transform.scale, std::max(1.0, spacing * 0.8)));
    if (roundCaps)
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const auto& span : PVGraphPixelGrid::reduceSpans(spans)) {
        cairo_move_to(cr, span.x, span.top);
        // A single reading still shows as a dot.
        cairo_line_to(cr, span.x, std::max(span.bottom, span.top + 0.01));
    }
    // All capsules form one path and are stroked at once, so overlapping translucent ones do not
    // darken each other.
    cairo_stroke(cr);
    cairo_restore(cr);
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
        // The marker sits on the point's maximum, even for a point that spans a range; one without
        // a maximum gets none.
        if (auto y = point->maxYValue())
            centres.push_back({transform.x(x), transform.y(*y)});
    }
    selectedPointMarker_->stampAtDevicePoints(cr, centres, transform.scale, transform.dark);
}

}  // namespace healthui
