/*
 * Draws a chart series with cairo in device pixels. Chart points become device points, gain extra
 * ones at the end if the last value is held or carried on, and are then reduced for the line. Each
 * presentation style in turn paints its fill, stroke and markers, so a later style lies over an
 * earlier one, and the selection markers come last. The stroke is a path or, where points crowd
 * the pixel columns, a band of rectangles.
 */
#include "healthui/PVLineSeries.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "healthui/PVGraphPixelGrid.h"

namespace healthui {

// Points without a value are skipped, so the line runs straight across the gap and the result can
// be shorter than the input: indexes into the two lists need not match.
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

// The pointers lead into this series' own style lists and dangle once a setter replaces the list
// they came from.
std::vector<const PVStrokeStyle*> PVLineSeries::strokeStyles() const {
    std::vector<const PVStrokeStyle*> out;
    for (const Styles* styles : {&unhighlighted_, &highlighted_, &selected_}) {
        for (const PVLineSeriesPresentationStyle& style : *styles) {
            if (style.strokeStyle)
                out.push_back(&*style.strokeStyle);
        }
    }
    return out;
}

// Needs at least one point, with points of the same column next to each other. For width 2, a
// previous y of 4 and points at 5 and 9 in column 10, the span is 4 to 9 and the rectangle covers
// x 9.5 to 11.5 and y 3 to 10, centred on the column.
void PVLineSeries::fillDenseLine(cairo_t* cr, const std::vector<gfx::Point>& line, double width) {
    // Per column the span of its points and of the segments into and out of it.
    const double half = width / 2;
    size_t i = 0;
    double previousLast = line.front().y;
    while (i < line.size()) {
        const double column = std::floor(line[i].x);
        double top = std::min(previousLast, line[i].y);
        double bottom = std::max(previousLast, line[i].y);
        size_t end = i;
        while (end < line.size() && std::floor(line[end].x) == column) {
            top = std::min(top, line[end].y);
            bottom = std::max(bottom, line[end].y);
            ++end;
        }
        // Carrying the last y into the next column's span joins the two rectangles even where the
        // line jumps.
        previousLast = line[end - 1].y;
        cairo_rectangle(cr, column - half + 0.5, top - half, width, bottom - top + width);
        i = end;
    }
    // Neighbouring rectangles overlap when the line is wider than a pixel. The winding rule with a
    // single fill paints their union once, while even-odd would leave holes in the overlaps.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
}

void PVLineSeries::drawPoints(cairo_t* cr,
                              const std::vector<PVChartPointPtr>& points,
                              const PVGraphSeriesTransform& transform,
                              const DrawState& state) const {
    std::vector<gfx::Point> full = devicePoints(points, transform);
    if (full.empty())
        return;
    // The added point repeats the last y, so even a single chart point can yield a horizontal
    // line.
    if (flatLastValue_ && !points.empty())
        full.push_back({transform.x(points.back()->maxXValueAsGenericType()), full.back().y});
    // Extends to the right only; a target at or before the line's end would make it double back.
    if (state.extendLastValueToX && transform.x(*state.extendLastValueToX) > full.back().x)
        full.push_back({transform.x(*state.extendLastValueToX), full.back().y});
    const std::vector<gfx::Point> line = PVGraphPixelGrid::reduceLine(full);
    const Styles& styles = state.selectedX.empty() ? unhighlighted_ : selected_;
    for (const PVLineSeriesPresentationStyle& style : styles) {
        if (style.fillStyle && line.size() > 1) {
            // The fill hangs below the line down to the plot's floor.
            const double height = transform.plotHeight / transform.scale;
            if (auto image = style.fillStyle->fillImageWithHeight(height, transform.scale)) {
                cairo_save(cr);
                // The clip outline drops from both ends of the line to the plot's floor. The
                // restore below lifts the clip again, which would otherwise cut off the stroke and
                // markers.
                cairo_move_to(cr, line.front().x, transform.plotBottom());
                for (const gfx::Point& p : line)
                    cairo_line_to(cr, p.x, p.y);
                cairo_line_to(cr, line.back().x, transform.plotBottom());
                cairo_close_path(cr);
                cairo_clip(cr);
                cairo_translate(cr, line.front().x, transform.plotTop);
                // Stretches the image sideways only: a line from x 10 to 109 with an image 1 pixel
                // wide gives a factor of 100.
                cairo_scale(cr, (line.back().x - line.front().x + 1) / image->pixelWidth(), 1);
                cairo_set_source_surface(cr, image->bitmap().surface(), 0, 0);
                cairo_paint(cr);
                cairo_restore(cr);
            }
        }
        if (style.strokeStyle && line.size() > 1) {
            cairo_save(cr);
            style.strokeStyle->applyToCairo(cr, transform.scale, transform.dark);
            // A line from x 10.2 to 59.7 spans 60 - 10 = 50 columns, so it counts as dense from
            // 100 points on. The unreduced points are counted, not the reduced ones.
            const double columns =
                std::max(1.0, std::ceil(full.back().x) - std::floor(full.front().x));
            if (static_cast<double>(full.size()) >= 2 * columns) {
                // Two or more points a pixel column: the line is a band from
                // each column's lowest to highest point (with the joins to its
                // neighbours), one rectangle per column.
                fillDenseLine(cr, line, style.strokeStyle->lineWidth() * transform.scale);
            } else {
                // Opaque lines stroke in short runs: cairo's cost for one long
                // self-overlapping path grows far faster than its length.
                const bool opaque =
                    style.strokeStyle->strokeColor().resolved(transform.dark).alpha() >= 1;
                cairo_move_to(cr, line.front().x, line.front().y);
                for (size_t i = 1; i < line.size(); ++i) {
                    cairo_line_to(cr, line[i].x, line[i].y);
                    // Each run starts where the last one ended, so 130 points are stroked in three
                    // runs, cut at points 64 and 128. A translucent line stays one path, as
                    // overlapping run ends would show darker.
                    if (opaque && i % 64 == 0) {
                        cairo_stroke(cr);
                        cairo_move_to(cr, line[i].x, line[i].y);
                    }
                }
                cairo_stroke(cr);
            }
            cairo_restore(cr);
        }
        if (style.pointMarker) {
            const double cell = style.pointMarker->radius() * transform.scale;
            style.pointMarker->stampAtDevicePoints(cr, PVGraphPixelGrid::reduceMarkers(full, cell),
                                                   transform.scale, transform.dark);
        }
    }
    drawSelectionMarkers(cr, points, transform, state);
}

}  // namespace healthui
