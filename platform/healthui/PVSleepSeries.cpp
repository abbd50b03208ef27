/*
 * Places and paints the bars that the sleep series share. A subclass builds its bar coordinates
 * with barColumn, and drawWithBlockCoordinates then fills them one segment at a time, choosing the
 * default or highlighted fill by selection, before it outlines them.
 */
#include "healthui/PVSleepSeries.h"

#include <algorithm>

#include <cairo.h>

namespace healthui {

std::pair<double, double> PVSleepSeries::barColumn(const PVChartPoint& point,
                                                   const PVGraphSeriesTransform& transform) {
    const double minX = transform.x(point.minXValueAsGenericType());
    const double maxX = transform.x(point.maxXValueAsGenericType());
    const double centre = (minX + maxX) / 2;
    // A night mapped to x 100 to 110 gets a bar 7 wide, from 101.5 to 108.5, which leaves a gap
    // between neighbours. The floor of 1 keeps bars visible when many nights are squeezed
    // together.
    const double width = std::max(1.0, (maxX - minX) * 0.7);
    return {centre - width / 2, centre + width / 2};
}

void PVSleepSeries::drawWithBlockCoordinates(cairo_t* cr,
                                             const std::vector<BarCoordinate>& bars,
                                             const PVGraphSeriesTransform& transform,
                                             const DrawState& state) const {
    auto isSelected = [&](const BarCoordinate& bar) {
        const double x = bar.point->xValueAsGenericType();
        // The match is exact on doubles, so selectedX must hold the very x values the points
        // report.
        return std::find(state.selectedX.begin(), state.selectedX.end(), x) !=
               state.selectedX.end();
    };
    for (size_t segment = 0; segment < defaultFills_.size(); ++segment) {
        std::vector<BarCoordinate> plain;
        std::vector<BarCoordinate> highlighted;
        for (const BarCoordinate& bar : bars) {
            if (bar.segment != segment)
                continue;
            // A selected bar whose segment has no highlighted fill counts as plain and keeps its
            // default fill rather than vanishing.
            const bool selected =
                isSelected(bar) && segment < highlightedFills_.size() && highlightedFills_[segment];
            (selected ? highlighted : plain).push_back(bar);
        }
        if (defaultFills_[segment])
            fillBars(cr, plain, *defaultFills_[segment], cornerRadii(), transform);
        if (!highlighted.empty())
            fillBars(cr, highlighted, *highlightedFills_[segment], cornerRadii(), transform);
    }
    // The outline comes after all the fills because a destination-in stroke erases what already
    // lies beneath it. The bars form one path stroked once, and save and restore keep its dash and
    // operator from leaking into later drawing.
    if (unselectedStrokeStyle() && unselectedStrokeStyle()->lineWidth() > 0 && !bars.empty()) {
        cairo_save(cr);
        unselectedStrokeStyle()->applyToCairo(cr, transform.scale, transform.dark);
        for (const BarCoordinate& bar : bars)
            addBarPath(cr, bar, cornerRadii().width * transform.scale);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

}  // namespace healthui
