/*
 * Draws each night as vertical strokes at one x, taking the point's y values in pairs as span
 * ends. Each point is first filtered by value count and pixel column, then given a stroke style by
 * selection, and then stroked span by span. Without an unselected style nothing is drawn, even for
 * selected nights.
 */
#include "healthui/PVDailySleepSeries.h"

#include <cairo.h>

#include <algorithm>

namespace healthui {

void PVDailySleepSeries::drawPoints(cairo_t* cr,
                                    const std::vector<PVChartPointPtr>& points,
                                    const PVGraphSeriesTransform& transform,
                                    const DrawState& state) const {
    if (!unselectedStroke_)
        return;
    const auto& legend = titleLegendEntries();
    // Falls back to the stroke colour when the legend is too short or its entry has no dot colour.
    const auto colourOf = [&](size_t entry, const PVStrokeStyle& style) {
        if (entry < legend.size() && legend[entry].dotColor)
            return legend[entry].dotColor->resolved(transform.dark);
        return style.strokeColor().resolved(transform.dark);
    };
    double lastColumn = -1;
    for (const PVChartPointPtr& point : points) {
        const std::vector<double> values = point->allYValues();
        if (values.size() < 2)
            continue;
        const double x = transform.x(point->xValueAsGenericType());
        // One night per pixel column is all the grid shows.
        if (std::floor(x) == lastColumn)
            continue;
        // Only the last drawn column is remembered, so the thinning relies on points arriving in x
        // order: 10.2 and 10.9 both fall in column 10, and the second is skipped.
        lastColumn = std::floor(x);
        // Compares doubles exactly, so a selected x must be the very value the point reports.
        const bool selected = std::find(state.selectedX.begin(), state.selectedX.end(),
                                        point->xValueAsGenericType()) != state.selectedX.end();
        const PVStrokeStyle& style =
            selected && selectedStroke_ ? *selectedStroke_ : *unselectedStroke_;
        cairo_save(cr);
        style.applyToCairo(cr, transform.scale, transform.dark);
        // Six values give spans at 0, 2 and 4, the first coloured by entry 0 and the others by
        // entry 1. An unpaired last value is ignored. Later spans paint over the first.
        for (size_t i = 0; i + 1 < values.size(); i += 2) {
            const gfx::Color c = selected ? style.strokeColor().resolved(transform.dark)
                                          : colourOf(i == 0 ? 0 : 1, style);
            // Set after the style is applied, so the span's colour is the one stroked.
            cairo_set_source_rgba(cr, c.redComponent(), c.greenComponent(), c.blueComponent(),
                                  c.alpha());
            cairo_move_to(cr, x, transform.y(values[i]));
            cairo_line_to(cr, x, transform.y(values[i + 1]));
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    }
}

}  // namespace healthui
