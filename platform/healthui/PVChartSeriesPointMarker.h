#pragma once
// A point marker of a series: colour, radius (points) and style (0 a filled
// dot, 1 a ring with a white centre). Markers are stamped from one cached image
// per colour, radius, style, scale and appearance, never drawn one by one.

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Image.h"

typedef struct _cairo cairo_t;

namespace healthui {

class PVChartSeriesPointMarker {
  public:
    static PVChartSeriesPointMarker chartPointWithColor(gfx::Color color,
                                                        double radius,
                                                        int64_t style) {
        return PVChartSeriesPointMarker(color, radius, style);
    }
    PVChartSeriesPointMarker(gfx::Color color, double radius, int64_t style)
        : color_(color), radius_(radius), style_(style) {}

    const gfx::Color& color() const { return color_; }
    double radius() const { return radius_; }
    int64_t style() const { return style_; }

    // The stamp, centred on its middle pixel; shared between every caller.
    std::shared_ptr<const gfx::Image> imageAtScale(double scale, bool dark) const;
    // Stamps the image at each device-pixel centre.
    void stampAtDevicePoints(cairo_t* cr,
                             const std::vector<gfx::Point>& centres,
                             double scale,
                             bool dark) const;

    bool operator==(const PVChartSeriesPointMarker&) const = default;

  private:
    gfx::Color color_;
    double radius_ = 0;
    int64_t style_ = 0;
};

}  // namespace healthui
