#pragma once
// A colour ramp: colours at locations 0…1 (evenly spaced when none are given).
// A value; Context::drawLinearGradient / drawRadialGradient draw it.

#include <vector>

#include "gfx/Color.h"

namespace gfx {

// Whether a gradient paints beyond its end points; without either flag it
// paints only between them.
enum GradientDrawingOptions : unsigned {
    GradientDrawsBeforeStartLocation = 1,
    GradientDrawsAfterEndLocation = 2,
};

class Gradient {
  public:
    Gradient() = default;
    // `locations` must be empty or as many as `colors`, each in 0…1, ascending.
    Gradient(std::vector<Color> colors, std::vector<double> locations = {});

    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<double>& locations() const { return locations_; }
    // The colour at t (clamped to 0…1), resolved for the appearance.
    Color colorAt(double t, bool dark = false) const;
    bool operator==(const Gradient&) const = default;

  private:
    std::vector<Color> colors_;
    std::vector<double> locations_;
};

}  // namespace gfx
