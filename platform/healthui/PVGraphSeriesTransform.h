#pragma once
// Maps a series' data (x in seconds since the reference date, y in the axis's
// unit) to the device pixels of one tile. A value.

#include <algorithm>

namespace healthui {

struct PVGraphSeriesTransform {
    double xOrigin = 0;     // the data x at the tile's left edge
    double pixelsPerX = 1;  // device pixels per second
    double yMinimum = 0;    // the axis range
    double yMaximum = 1;
    double plotTop = 0;  // device pixels: the plot's band inside the tile
    double plotHeight = 1;
    double scale = 1;      // device pixels per point
    double plotWidth = 0;  // the plot's width, where known (same units as x)
    bool dark = false;

    double x(double value) const { return (value - xOrigin) * pixelsPerX; }
    double y(double value) const {
        const double span = yMaximum - yMinimum;
        const double t = span > 0 ? (value - yMinimum) / span : 0.5;
        return plotTop + (1 - t) * plotHeight;
    }
    double plotBottom() const { return plotTop + plotHeight; }
    double xForPixel(double pixel) const { return xOrigin + pixel / pixelsPerX; }
};

}  // namespace healthui
