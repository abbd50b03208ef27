#include "healthui/PVLineSeries.h"

#include <cairo.h>

#include "healthui/PVGraphPixelGrid.h"

namespace healthui {

std::vector<gfx::Point> PVLineSeries::devicePoints(const std::vector<PVChartPointPtr>& points,
                                                   const PVGraphSeriesTransform& transform) {
    std::vector<gfx::Point> out;
    out.reserve(points.size());
    for (const PVChartPointPtr& point : points) {
        if (auto y = point->yValueForKey({}))
            out.push_back({transform.x(point->xValueAsGenericType()), transform.y(*y)});
    }
    return out;
}

void PVLineSeries::drawPoints(cairo_t* cr,
                              const std::vector<PVChartPointPtr>& points,
                              const PVGraphSeriesTransform& transform,
                              const DrawState& state) const {
    std::vector<gfx::Point> full = devicePoints(points, transform);
    if (full.empty())
        return;
    if (flatLastValue_ && !points.empty())
        full.push_back({transform.x(points.back()->maxXValueAsGenericType()), full.back().y});
    const std::vector<gfx::Point> line = PVGraphPixelGrid::reduceLine(full);
    const Styles& styles = state.selectedX.empty() ? unhighlighted_ : selected_;
    for (const PVLineSeriesPresentationStyle& style : styles) {
        if (style.fillStyle && line.size() > 1) {
            // The fill hangs below the line down to the plot's floor.
            const double height = transform.plotHeight / transform.scale;
            if (auto image = style.fillStyle->fillImageWithHeight(height, transform.scale)) {
                cairo_save(cr);
                cairo_move_to(cr, line.front().x, transform.plotBottom());
                for (const gfx::Point& p : line)
                    cairo_line_to(cr, p.x, p.y);
                cairo_line_to(cr, line.back().x, transform.plotBottom());
                cairo_close_path(cr);
                cairo_clip(cr);
                cairo_translate(cr, line.front().x, transform.plotTop);
                cairo_scale(cr, (line.back().x - line.front().x + 1) / image->pixelWidth(), 1);
                cairo_set_source_surface(cr, image->bitmap().surface(), 0, 0);
                cairo_paint(cr);
                cairo_restore(cr);
            }
        }
        if (style.strokeStyle && line.size() > 1) {
            cairo_save(cr);
            style.strokeStyle->applyToCairo(cr, transform.scale, transform.dark);
            // Opaque lines stroke in short runs: cairo's cost for one long
            // self-overlapping path grows far faster than its length.
            const bool opaque = style.strokeStyle->strokeColor().resolved(transform.dark).alpha() >= 1;
            cairo_move_to(cr, line.front().x, line.front().y);
            for (size_t i = 1; i < line.size(); ++i) {
                cairo_line_to(cr, line[i].x, line[i].y);
                if (opaque && i % 64 == 0) {
                    cairo_stroke(cr);
                    cairo_move_to(cr, line[i].x, line[i].y);
                }
            }
            cairo_stroke(cr);
            cairo_restore(cr);
        }
        if (style.pointMarker) {
            const double cell = style.pointMarker->radius() * transform.scale;
            style.pointMarker->stampAtDevicePoints(
                cr, PVGraphPixelGrid::reduceMarkers(full, cell), transform.scale, transform.dark);
        }
    }
    drawSelectionMarkers(cr, points, transform, state);
}

}  // namespace healthui
