/*
 * Draws vertical ranges with cairo from back to front: unselected capsules, selected capsules, end
 * markers, then the selection markers. The spans are computed once, and each part is skipped when
 * its style is absent. Strokes take the spans as found, while the end markers work from a reduced
 * set.
 */
#include "healthui/PVMinMaxSeries.h"

#include <cairo.h>

#include <algorithm>

#include "healthui/PVGraphPixelGrid.h"

namespace healthui {

void PVMinMaxSeries::drawPoints(cairo_t* cr,
                                const std::vector<PVChartPointPtr>& points,
                                const PVGraphSeriesTransform& transform,
                                const DrawState& state) const {
    const Spans found = spansOfPoints(points, transform, state);
    if (unselectedStroke_)
        strokeCapsules(cr, found.all, found.spacing, *unselectedStroke_, transform, true);
    if (selectedStroke_)
        strokeCapsules(cr, found.selected, found.spacing, *selectedStroke_, transform, true);
    const auto spans = PVGraphPixelGrid::reduceSpans(found.all);
    if (unselectedMarker_) {
        std::vector<gfx::Point> ends;
        ends.reserve(spans.size() * 2);
        for (const auto& span : spans) {
            ends.push_back({span.x, span.top});
            // A range with equal ends adds a single point, so two per span is the upper limit that
            // the reserve covers.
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
