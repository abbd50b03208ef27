/*
 * Thins points, spans and markers in one pass each, by mapping them to pixel columns or square
 * cells. The line and span reducers compare only neighbouring entries and so rely on x order,
 * while the marker reducer remembers its cells and takes any order.
 */
#include "healthui/PVGraphPixelGrid.h"

#include <cmath>
#include <unordered_set>

namespace healthui {

std::vector<gfx::Point> PVGraphPixelGrid::reduceLine(const std::vector<gfx::Point>& points) {
    std::vector<gfx::Point> out;
    out.reserve(std::min<size_t>(points.size(), 4096));
    size_t i = 0;
    while (i < points.size()) {
        const double column = std::floor(points[i].x);
        size_t end = i + 1;
        size_t low = i;
        size_t high = i;
        while (end < points.size() && std::floor(points[end].x) == column) {
            if (points[end].y < points[low].y)
                low = end;
            if (points[end].y > points[high].y)
                high = end;
            ++end;
        }
        const size_t last = end - 1;
        // First, the two extremes in the order they came, last; no repeats.
        size_t picks[4] = {i, std::min(low, high), std::max(low, high), last};
        size_t previous = static_cast<size_t>(-1);
        for (size_t pick : picks) {
            if (pick != previous)
                out.push_back(points[pick]);
            previous = pick;
        }
        i = end;
    }
    return out;
}

std::vector<PVGraphPixelGrid::ColumnSpan> PVGraphPixelGrid::reduceSpans(
    const std::vector<ColumnSpan>& spans) {
    std::vector<ColumnSpan> out;
    for (const ColumnSpan& span : spans) {
        // Looks only at the last span kept. Spans 10 to 20 and 5 to 12 in one column merge into 5
        // to 20.
        if (!out.empty() && std::floor(out.back().x) == std::floor(span.x)) {
            out.back().top = std::min(out.back().top, span.top);
            out.back().bottom = std::max(out.back().bottom, span.bottom);
        } else {
            out.push_back(span);
        }
    }
    return out;
}

std::vector<gfx::Point> PVGraphPixelGrid::reduceMarkers(const std::vector<gfx::Point>& points,
                                                        double cellSize) {
    std::vector<gfx::Point> out;
    if (!(cellSize > 0))
        return points;
    std::unordered_set<int64_t> taken;
    for (const gfx::Point& p : points) {
        const auto cx = static_cast<int64_t>(std::floor(p.x / cellSize));
        const auto cy = static_cast<int64_t>(std::floor(p.y / cellSize));
        // Column and row share one key; the mask stops a negative row from spilling into the
        // column's bits.
        if (taken.insert((cx << 24) ^ (cy & 0xffffff)).second)
            out.push_back(p);
    }
    return out;
}

}  // namespace healthui
