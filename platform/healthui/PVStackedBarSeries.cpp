/*
 * Stacks each point's positive values upwards from zero and paints every layer with the fill of
 * its index. valueSpanOfPoints sizes the axis to the tallest stack,
 * enumerateCoordinatesWithTransform makes one bar per layer, and drawWithBlockCoordinates fills
 * those bars by segment and then outlines them.
 */
#include "healthui/PVStackedBarSeries.h"

#include <cairo.h>

#include <algorithm>

namespace healthui {

PVGraphSeries::ValueSpan PVStackedBarSeries::valueSpanOfPoints(
    const std::vector<PVChartPointPtr>& points) const {
    ValueSpan span;
    for (const PVChartPointPtr& point : points) {
        double total = 0;
        // Negative values count as zero, as they do when the bars are built, so 3, -1 and 2 reach
        // 5 in both places.
        for (double v : point->allYValues())
            total += std::max(0.0, v);
        span.maximum = std::max(span.maximum.value_or(0), total);
    }
    // Stacks stand on zero, so the minimum is fixed there; without points both ends stay empty.
    if (span.maximum)
        span.minimum = 0;
    return span;
}

std::vector<PVBarSeries::BarCoordinate> PVStackedBarSeries::enumerateCoordinatesWithTransform(
    const std::vector<PVChartPointPtr>& points,
    const PVGraphSeriesTransform& transform) const {
    std::vector<BarCoordinate> bars;
    double lastColumn = -1;
    for (const PVChartPointPtr& point : points) {
        const double minX = transform.x(point->minXValueAsGenericType());
        const double maxX = transform.x(point->maxXValueAsGenericType());
        const double centre = (minX + maxX) / 2;
        const double width = std::max(1.0, (maxX - minX) * 0.7);
        // Narrow stacks: the first of a pixel column stands for it.
        if (width < 2 && std::floor(centre) == lastColumn)
            continue;
        lastColumn = std::floor(centre);
        double base = 0;
        const auto values = point->allYValues();
        for (size_t i = 0; i < values.size(); ++i) {
            const double value = std::max(0.0, values[i]);
            if (value <= 0)
                continue;
            // The segment is the value's own index, not a count of bars made. For 3, -1 and 2 the
            // layers run 0 to 3 with fill 0 and 3 to 5 with fill 2, so skipping a value does not
            // shift the colours.
            bars.push_back({centre - width / 2, centre + width / 2, transform.y(base + value),
                            transform.y(base), point, i});
            base += value;
        }
    }
    return bars;
}

void PVStackedBarSeries::drawWithBlockCoordinates(cairo_t* cr,
                                                  const std::vector<BarCoordinate>& bars,
                                                  const PVGraphSeriesTransform& transform,
                                                  const DrawState& state) const {
    for (size_t segment = 0; segment < fills_.size(); ++segment) {
        std::vector<BarCoordinate> part;
        for (const BarCoordinate& bar : bars) {
            if (bar.segment == segment)
                part.push_back(bar);
        }
        // A null fill leaves its layer unpainted, though the outline below still traces it. The
        // empty radii keep corners square so that layers meet flush.
        if (fills_[segment])
            fillBars(cr, part, *fills_[segment], {}, transform);
    }
    if (unselectedStrokeStyle()) {
        cairo_save(cr);
        unselectedStrokeStyle()->applyToCairo(cr, transform.scale, transform.dark);
        for (const BarCoordinate& bar : bars)
            addBarPath(cr, bar, 0);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    (void)state;
}

}  // namespace healthui
