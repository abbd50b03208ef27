#pragma once
// The marker images of chart points: a 2r-by-2r transparent image of a solid
// circle (style 0), a hollow circle (1), an up chevron (2) or a down chevron
// (3). Style 4 is no marker at all; any other style an empty image.

#include <cstdint>
#include <memory>

#include "gfx/Color.h"
#include "gfx/Image.h"

class VLChartSeriesPointMarker {
  public:
    enum Style : int64_t { Solid = 0, Hollow = 1, UpChevron = 2, DownChevron = 3, None = 4 };

    // `scale` is the pixels per point of the image the marker goes into.
    static std::shared_ptr<gfx::Image> chartPointWithColor(const gfx::Color& color,
                                                           double radius,
                                                           double lineWidth,
                                                           int64_t style,
                                                           double scale);
};
