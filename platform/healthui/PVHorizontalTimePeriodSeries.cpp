/*
 * Strokes periods as flat-ended bars, on rows chosen by each point's y value. drawPoints rounds
 * that value, gets the row from rowForValue and its height from rowY, joins neighbours within the
 * row, and stamps selection markers over the finished bars.
 */
#include "healthui/PVHorizontalTimePeriodSeries.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace healthui {

// An ordering, when set, decides alone. Otherwise the row is the value's place among the label
// keys, which the map keeps ascending: labels for 2, 5 and 9 put 5 in row 1. With neither, every
// value gets row 0.
int64_t PVHorizontalTimePeriodSeries::rowForValue(int64_t value) const {
    if (!ordering_.empty()) {
        auto it = std::find(ordering_.begin(), ordering_.end(), value);
        return it == ordering_.end() ? -1 : static_cast<int64_t>(it - ordering_.begin());
    }
    auto it = valueLabels_.find(value);
    return it == valueLabels_.end() ? (valueLabels_.empty() ? 0 : -1)
                                    : static_cast<int64_t>(std::distance(valueLabels_.begin(), it));
}

// With an inset of 0.2 and a spacing of 0.3, row 2 sits at 0.8 of the height. Nothing clamps this,
// so both must suit the number of rows.
double PVHorizontalTimePeriodSeries::rowY(int64_t row,
                                          const PVGraphSeriesTransform& transform) const {
    const double fraction = topInset_ + static_cast<double>(row) * lineSpacing_;
    return transform.plotTop + fraction * transform.plotHeight;
}

void PVHorizontalTimePeriodSeries::drawPoints(cairo_t* cr,
                                              const std::vector<PVChartPointPtr>& points,
                                              const PVGraphSeriesTransform& transform,
                                              const DrawState& state) const {
    const gfx::Color c = fillColor_.resolved(transform.dark);
    cairo_save(cr);
    cairo_set_source_rgba(cr, c.redComponent(), c.greenComponent(), c.blueComponent(), c.alpha());
    cairo_set_line_width(cr, lineWidth_ * transform.scale);
    // Butt caps end a bar exactly at its period's edges.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // Per row, periods that meet within a pixel join into one stroke.
    std::map<int64_t, std::pair<double, double>> open;
    // Adds the row's open bar to the path, at least one pixel long so that short periods show; the
    // single stroke comes later.
    const auto flush = [&](int64_t row) {
        auto it = open.find(row);
        if (it == open.end())
            return;
        const double y = rowY(row, transform);
        cairo_move_to(cr, it->second.first, y);
        cairo_line_to(cr, std::max(it->second.second, it->second.first + 1), y);
        open.erase(it);
    };
    for (const PVChartPointPtr& point : points) {
        const auto value = point->maxYValue();
        if (!value)
            continue;
        const int64_t row = rowForValue(static_cast<int64_t>(std::llround(*value)));
        if (row < 0)
            continue;
        const double left = transform.x(point->minXValueAsGenericType());
        const double right = transform.x(point->maxXValueAsGenericType());
        auto it = open.find(row);
        // Each row keeps its own open bar, so rows may interleave, but within a row points must
        // come in order of left edge.
        if (it != open.end() && left <= it->second.second + 1) {
            it->second.second = std::max(it->second.second, right);
            continue;
        }
        flush(row);
        open[row] = {left, right};
    }
    // Ends because flush erases the row it is given.
    while (!open.empty())
        flush(open.begin()->first);
    cairo_stroke(cr);
    cairo_restore(cr);
    if (selectedPointMarker() && !state.selectedX.empty()) {
        std::vector<gfx::Point> centres;
        for (const PVChartPointPtr& point : points) {
            const double x = point->xValueAsGenericType();
            // Matching is exact, so a selected x must equal the point's own x value.
            if (std::find(state.selectedX.begin(), state.selectedX.end(), x) ==
                state.selectedX.end())
                continue;
            const int64_t row =
                rowForValue(static_cast<int64_t>(std::llround(point->maxYValue().value_or(0))));
            if (row >= 0)
                centres.push_back({transform.x(x), rowY(row, transform)});
        }
        selectedPointMarker()->stampAtDevicePoints(cr, centres, transform.scale, transform.dark);
    }
}

}  // namespace healthui
