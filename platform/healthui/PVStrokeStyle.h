#pragma once
// How a series line is stroked: colour, width, cap, dash and the blend mode it
// is composited with. Blend mode 22 (destination-in) with a clear colour erases
// what lies under the stroke, which separates neighbouring bars. A value.

#include <cstdint>

#include "gfx/Color.h"

typedef struct _cairo cairo_t;

namespace healthui {

class PVStrokeStyle {
  public:
    // The blend modes a style may name, by the drawing library's numbers.
    static constexpr int64_t kBlendModeNormal = 0;
    static constexpr int64_t kBlendModeDestinationIn = 22;
    // Caps: 0 butt, 1 round, 2 square. Dash styles: 0 solid, 1 dotted, 2 dashed.
    static constexpr int64_t kDashStyleSolid = 0;
    static constexpr int64_t kDashStyleDotted = 1;
    static constexpr int64_t kDashStyleDashed = 2;

    PVStrokeStyle() = default;
    static PVStrokeStyle strokeStyleWithColor(gfx::Color color, double lineWidth);

    const gfx::Color& strokeColor() const { return color_; }
    void setStrokeColor(gfx::Color color) { color_ = color; }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { lineWidth_ = width; }
    int64_t blendMode() const { return blendMode_; }
    void setBlendMode(int64_t mode) { blendMode_ = mode; }
    int64_t lineCap() const { return lineCap_; }
    void setLineCap(int64_t cap) { lineCap_ = cap; }
    int64_t dashStyle() const { return dashStyle_; }
    void setDashStyle(int64_t style) { dashStyle_ = style; }

    // Sets source, width, cap, dash and operator on `cr` (widths in points,
    // `scale` device pixels per point; cr works in device pixels).
    void applyToCairo(cairo_t* cr, double scale, bool dark) const;

    bool operator==(const PVStrokeStyle&) const = default;

  private:
    gfx::Color color_ = gfx::Color::black();
    double lineWidth_ = 1;
    int64_t blendMode_ = kBlendModeNormal;
    int64_t lineCap_ = 0;
    int64_t dashStyle_ = kDashStyleSolid;
};

}  // namespace healthui
