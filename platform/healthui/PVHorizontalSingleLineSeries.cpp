/*
 * Draws periods as round-ended strokes at one height. drawPoints first reduces the points to
 * merged spans and a list of marks, both in device coordinates, then paints in layers: thin
 * joining lines, capsules, dots, and last the selection markers.
 */
#include "healthui/PVHorizontalSingleLineSeries.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gfx/Geometry.h"
#include "healthui/PVHorizontalSingleLineChartPoint.h"

namespace healthui {

void PVHorizontalSingleLineSeries::drawPoints(cairo_t* cr,
                                              const std::vector<PVChartPointPtr>& points,
                                              const PVGraphSeriesTransform& transform,
                                              const DrawState& state) const {
    // An inset of 0.5 in a plot 200 high whose top is at 40 gives 140.
    const double y = transform.plotTop + topInset_ * transform.plotHeight;
    const gfx::Color c = baseColor_.resolved(transform.dark);
    // Spans that touch merge; a span knows whether the line joins it to the
    // one before (points without a grouping flag always join).
    struct Span {
        double left;
        double right;
        bool joinsPrevious;
    };
    std::vector<Span> spans;
    std::vector<gfx::Point> marks;
    for (const PVChartPointPtr& point : points) {
        const double left = transform.x(point->minXValueAsGenericType());
        const double right = transform.x(point->maxXValueAsGenericType());
        const auto* single = dynamic_cast<const PVHorizontalSingleLineChartPoint*>(point.get());
        if (single && single->markStyle() == 1)
            marks.push_back({transform.x(single->xValue()), y});
        // After a span from 10 to 20, a point starting at 21 extends it, while one starting at 22
        // opens a new span. Points must come in order of their left edge, as only the last span is
        // compared. A merged point's grouping flag is dropped.
        if (!spans.empty() && left <= spans.back().right + 1)
            spans.back().right = std::max(spans.back().right, right);
        else
            spans.push_back({left, right, !single || single->groupToPrevious()});
    }
    cairo_save(cr);
    cairo_set_source_rgba(cr, c.redComponent(), c.greenComponent(), c.blueComponent(), c.alpha());
    if (connect_ && spans.size() > 1) {
        cairo_set_line_width(cr, std::max(1.0, transform.scale));
        for (size_t i = 1; i < spans.size(); ++i) {
            if (!spans[i].joinsPrevious)
                continue;
            cairo_move_to(cr, spans[i - 1].right, y);
            cairo_line_to(cr, spans[i].left, y);
        }
        cairo_stroke(cr);
    }
    // A selection anywhere changes the width of all the capsules, not just the selected one.
    const double width =
        !state.selectedX.empty() && selectedLineWidth_ ? *selectedLineWidth_ : lineWidth_;
    cairo_set_line_width(cr, width * transform.scale);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const Span& span : spans) {
        cairo_move_to(cr, span.left, y);
        // The minimum length gives a momentary period a segment to stroke, which the round caps
        // turn into a dot.
        cairo_line_to(cr, std::max(span.right, span.left + 0.01), y);
    }
    cairo_stroke(cr);
    if (markRadius_ > 0) {
        for (const gfx::Point& mark : marks) {
            // Without a new sub-path, cairo_arc would add a line from the end of the previous dot.
            cairo_new_sub_path(cr);
            cairo_arc(cr, mark.x, mark.y, markRadius_ * transform.scale, 0, 2 * M_PI);
        }
        cairo_fill(cr);
    }
    cairo_restore(cr);
    if (selectedPointMarker() && !state.selectedX.empty()) {
        std::vector<gfx::Point> centres;
        // Each selected x gets a marker, whether or not a point lies there.
        for (double x : state.selectedX)
            centres.push_back({transform.x(x), y});
        selectedPointMarker()->stampAtDevicePoints(cr, centres, transform.scale, transform.dark);
    }
}

}  // namespace healthui
