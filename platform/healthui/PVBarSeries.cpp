/*
 * Draws one bar for each point that has a value, working in device pixels. drawPoints turns the
 * points into rectangles and hands them to drawWithBlockCoordinates, which paints the common fill,
 * then the selected bars over it, then the outlines. Both fills and outlines gather all their bars
 * into one cairo path through addBarPath before painting. The points must come in x order, because
 * merging looks only at the previous bar and the image fill takes its width from the last one.
 */
#include "healthui/PVBarSeries.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "healthui/PVSolidFillStyle.h"

namespace healthui {

namespace {

// The share of a bucket's width a bar takes; the rest is the gap.
constexpr double kBarShare = 0.7;

}  // namespace

double PVBarSeries::barWidthForVisibleBarCount(double count, double plotWidth) {
    if (!(count > 0) || !(plotWidth > 0))
        return 0;
    // Ten bars in 300 points are 21 wide each; a very large count still gives 1.
    return std::max(1.0, plotWidth / count * kBarShare);
}

PVGraphSeries::ValueSpan PVBarSeries::valueSpanOfPoints(
    const std::vector<PVChartPointPtr>& points) const {
    ValueSpan span = PVGraphSeries::valueSpanOfPoints(points);
    // Bars rise from zero.
    if (span.maximum)
        span.minimum = std::min(0.0, span.minimum.value_or(0));
    return span;
}

std::vector<PVBarSeries::BarCoordinate> PVBarSeries::enumerateCoordinatesWithTransform(
    const std::vector<PVChartPointPtr>& points,
    const PVGraphSeriesTransform& transform) const {
    std::vector<BarCoordinate> bars;
    bars.reserve(points.size());
    for (const PVChartPointPtr& point : points) {
        const auto high = point->maxYValue();
        if (!high)
            continue;
        const auto values = point->allYValues();
        // A point with several values floats between its lowest and highest, so 3 and 8 give a bar
        // from 3 to 8. A single 8 gives one from 0 to 8.
        const double low = values.size() > 1 ? point->minYValue().value_or(0) : 0;
        const double minX = transform.x(point->minXValueAsGenericType());
        const double maxX = transform.x(point->maxXValueAsGenericType());
        const double centre = (minX + maxX) / 2;
        // The gap is shared by both sides: a bucket from pixel 0 to 10 gets a bar from 1.5 to 8.5.
        const double width = std::max(1.0, (maxX - minX) * kBarShare);
        BarCoordinate bar{
            centre - width / 2, centre + width / 2, transform.y(*high), transform.y(low), point, 0};
        // Device y grows downwards, so a single negative value lands below the zero line and the
        // two edges must change places.
        if (bar.top > bar.bottom)
            std::swap(bar.top, bar.bottom);
        // Bars under two pixels wide merge into one per column.
        if (!bars.empty() && width < 2 && std::floor(bars.back().left) == std::floor(bar.left)) {
            // The merged bar grows to cover both heights but keeps the first bar's sides and
            // point, and it is that point's x that selection compares later.
            bars.back().top = std::min(bars.back().top, bar.top);
            bars.back().bottom = std::max(bars.back().bottom, bar.bottom);
            continue;
        }
        bars.push_back(bar);
    }
    return bars;
}

// Only adds to the current path, so that callers can fill or stroke many bars at once.
void PVBarSeries::addBarPath(cairo_t* cr, const BarCoordinate& bar, double radius) {
    const double width = bar.right - bar.left;
    const double height = bar.bottom - bar.top;
    // The radius is limited so that the two arcs can't overlap or reach below the base: a radius
    // of 6 on a bar 8 wide and 3 high becomes 3.
    const double r = std::min({radius, width / 2, height});
    if (r <= 0.5) {
        cairo_rectangle(cr, bar.left, bar.top, width, height);
        return;
    }
    // Rounded top corners only: the bar stands on its base.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, bar.left, bar.bottom);
    cairo_line_to(cr, bar.left, bar.top + r);
    cairo_arc(cr, bar.left + r, bar.top + r, r, M_PI, 1.5 * M_PI);
    // cairo_arc first draws a line from the current point to the start of the arc, which makes the
    // flat top edge.
    cairo_arc(cr, bar.right - r, bar.top + r, r, 1.5 * M_PI, 2 * M_PI);
    cairo_line_to(cr, bar.right, bar.bottom);
    cairo_close_path(cr);
}

void PVBarSeries::fillBars(cairo_t* cr,
                           const std::vector<BarCoordinate>& bars,
                           const PVFillStyle& fill,
                           gfx::Size cornerRadii,
                           const PVGraphSeriesTransform& transform) {
    if (bars.empty())
        return;
    cairo_save(cr);
    for (const BarCoordinate& bar : bars)
        addBarPath(cr, bar, cornerRadii.width * transform.scale);
    if (auto* solid = dynamic_cast<const PVSolidFillStyle*>(&fill)) {
        const gfx::Color c = solid->color().resolved(transform.dark);
        cairo_set_source_rgba(cr, c.redComponent(), c.greenComponent(), c.blueComponent(),
                              c.alpha());
        cairo_fill(cr);
    } else if (auto image = fill.fillImageWithHeight(transform.plotHeight / transform.scale,
                                                     transform.scale)) {
        // The clip uses up the path and lasts until cairo_restore. The image is then placed from
        // the top of the plot, not of each bar, so equal heights show equal colours in all bars.
        cairo_clip(cr);
        cairo_translate(cr, 0, transform.plotTop);
        // Stretches the strip from x 0 to one pixel past the last bar's right edge; its height is
        // left unscaled.
        cairo_scale(cr, (bars.back().right + 1) / image->pixelWidth(), 1);
        cairo_set_source_surface(cr, image->bitmap().surface(), 0, 0);
        // The strip is stretched over the tile: past its last column it must
        // keep its colours, not fade out under the filter.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_paint(cr);
    }
    cairo_restore(cr);
}

void PVBarSeries::drawWithBlockCoordinates(cairo_t* cr,
                                           const std::vector<BarCoordinate>& bars,
                                           const PVGraphSeriesTransform& transform,
                                           const DrawState& state) const {
    if (unselectedFill_)
        fillBars(cr, bars, *unselectedFill_, cornerRadii_, transform);
    if (!state.selectedX.empty()) {
        std::vector<BarCoordinate> selected;
        for (const BarCoordinate& bar : bars) {
            // The x values are compared exactly, so the selection must hold the very doubles the
            // points return.
            const double x = bar.point->xValueAsGenericType();
            if (std::find(state.selectedX.begin(), state.selectedX.end(), x) !=
                state.selectedX.end())
                selected.push_back(bar);
        }
        if (selectedFill_)
            fillBars(cr, selected, *selectedFill_, cornerRadii_, transform);
    }
    if (unselectedStroke_ && bars.size() > 0) {
        cairo_save(cr);
        unselectedStroke_->applyToCairo(cr, transform.scale, transform.dark);
        for (const BarCoordinate& bar : bars) {
            // Narrow bars get no outline, as it would hide much of their fill: a line width of 1
            // at scale 2 needs a bar at least 4 pixels wide.
            if (bar.right - bar.left >= 2 * unselectedStroke_->lineWidth() * transform.scale)
                addBarPath(cr, bar, cornerRadii_.width * transform.scale);
        }
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

void PVBarSeries::drawPoints(cairo_t* cr,
                             const std::vector<PVChartPointPtr>& points,
                             const PVGraphSeriesTransform& transform,
                             const DrawState& state) const {
    drawWithBlockCoordinates(cr, enumerateCoordinatesWithTransform(points, transform), transform,
                             state);
}

}  // namespace healthui
