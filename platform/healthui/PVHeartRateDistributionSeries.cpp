/*
 * Draws heart rate buckets as capsules and marks the extremes of the active range. drawPoints
 * strokes the spans in the style of the current pass and puts the selected ones on top.
 * drawActiveRangeAnnotations finds the points with the lowest minimum and highest maximum, then
 * draws a dot and a value label for both, moving a label sideways where the plot has no room for
 * it.
 */
#include "healthui/PVHeartRateDistributionSeries.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gfx/TextLayout.h"
#include "healthui/PVGraphPixelGrid.h"

namespace healthui {

void PVHeartRateDistributionSeries::drawPoints(cairo_t* cr,
                                               const std::vector<PVChartPointPtr>& points,
                                               const PVGraphSeriesTransform& transform,
                                               const DrawState& state) const {
    // This base style gates the whole pass: without it nothing is drawn, not even selected
    // capsules.
    const std::optional<PVStrokeStyle>& base = state.inactive ? inactive_ : unselected_;
    if (!base)
        return;
    PVGraphSeries::DrawState look = state;
    // Works on a copy of the state, so that the inactive pass shows no selection while the
    // caller's state stays as it was.
    if (state.inactive)
        look.selectedX.clear();
    const Spans spans = spansOfPoints(points, transform, look);
    strokeCapsules(cr, spans.all, spans.spacing, *base, transform, false);
    // Stroked last so that the selected style covers the base stroke.
    if (selected_)
        strokeCapsules(cr, spans.selected, spans.spacing, *selected_, transform, false);
}

namespace {
// How far past the data band the plot reaches (its vertical inset).
constexpr double kPlotEdgeRoom = 8;
}  // namespace

void PVHeartRateDistributionSeries::drawActiveRangeAnnotations(
    gfx::Context& context,
    const std::vector<PVChartPointPtr>& activePoints,
    const PVGraphSeriesTransform& transform) const {
    const PVChartPoint* lowest = nullptr;
    const PVChartPoint* highest = nullptr;
    for (const PVChartPointPtr& point : activePoints) {
        // A point lacking either end takes no part, which also makes the dereferences below valid.
        if (!point->minYValue() || !point->maxYValue())
            continue;
        // The comparison is strict, so among equal values the first point keeps the mark.
        if (!lowest || *point->minYValue() < *lowest->minYValue())
            lowest = point.get();
        if (!highest || *point->maxYValue() > *highest->maxYValue())
            highest = point.get();
    }
    if (!lowest || !highest)
        return;
    // Captures the transform and styles, and places the dot at the given value, not at the point's
    // own y: one point can carry both marks.
    const auto mark = [&](const PVChartPoint& point, double value, bool above) {
        const gfx::Point centre{transform.x(point.xValueAsGenericType()), transform.y(value)};
        context.setFillColor(pointStyle_.color);
        const double r = pointStyle_.radius;
        context.fillEllipse({centre.x - r, centre.y - r, 2 * r, 2 * r});
        if (!valueStyle_)
            return;
        std::string text;
        if (valueStyle_->numberFormatter)
            text = valueStyle_->numberFormatter->stringFromNumber(value, nullptr, nullptr)
                       .value_or("");
        // Reached without a formatter and also when the formatter gives nothing; 61.7 then reads
        // "62".
        if (text.empty()) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.0f", value);
            text = buffer;
        }
        gfx::TextAttributes attributes;
        attributes.font = valueStyle_->font;
        attributes.color = valueStyle_->color;
        auto layout = gfx::TextLayout::cached(gfx::AttributedText(text, attributes));
        const gfx::Size size = layout->size();
        double x = centre.x - size.width / 2;
        // y grows downward, so the label above subtracts its own height as well. The 4 is the gap
        // between dot and text.
        double y = above ? centre.y - r - 4 - size.height : centre.y + r + 4;
        // No room above (or below) inside the plot: the text goes beside the
        // mark, toward the middle of the plot, rather than being cut off.
        const double top = transform.plotTop - kPlotEdgeRoom;
        const double bottom = transform.plotBottom() + kPlotEdgeRoom;
        // With plotTop 20, a dot at y 24, radius 3.25 and text 14 high, y is 24 - 3.25 - 4 - 14 =
        // 2.75. That is less than top (12), so the text moves beside the dot, at y 17.
        if (y < top || y + size.height > bottom) {
            const bool left = transform.plotWidth > 0 && centre.x > transform.plotWidth / 2;
            x = left ? centre.x - r - 6 - size.width : centre.x + r + 6;
            y = std::clamp(centre.y - size.height / 2, top, bottom - size.height);
        }
        layout->draw(context, gfx::Point{x, y});
    };
    mark(*highest, *highest->maxYValue(), true);
    mark(*lowest, *lowest->minYValue(), false);
}

}  // namespace healthui
