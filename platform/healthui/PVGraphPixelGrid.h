#pragma once
// Reduces a series' points to what the device-pixel grid can show before they
// are drawn, so the cost of a frame follows its pixels rather than its points:
// per pixel column the first, lowest, highest and last point of a line (a
// spike inside a column survives), one span per column for bars and bands, and
// one marker per occupied marker cell. Works in device pixels; selection reads
// the real points, never these.

#include <cstddef>
#include <vector>

#include "gfx/Geometry.h"

namespace healthui {

class PVGraphPixelGrid {
  public:
    // One vertical span of a column: y from `top` to `bottom` (device pixels, y down).
    struct ColumnSpan {
        double x = 0;
        double top = 0;
        double bottom = 0;
    };

    // `points` in x order. The answer keeps their order; a column of one or two
    // points keeps them as they are.
    static std::vector<gfx::Point> reduceLine(const std::vector<gfx::Point>& points);
    // Spans (in x order) merged per pixel column: the column's highest top and
    // lowest bottom, at the x of its first span.
    static std::vector<ColumnSpan> reduceSpans(const std::vector<ColumnSpan>& spans);
    // One point per occupied square cell of `cellSize` pixels: the first that
    // fell into it.
    static std::vector<gfx::Point> reduceMarkers(const std::vector<gfx::Point>& points,
                                                 double cellSize);
};

}  // namespace healthui
