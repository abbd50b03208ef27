#pragma once
// A gradient as a chart describes it: colours at locations 0 (start) to 1
// (end). Immutable and shared by the series copies that draw it.

#include <memory>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Gradient.h"

class VLGradientObject {
  public:
    VLGradientObject(std::vector<gfx::Color> colors, std::vector<double> locations);
    static std::shared_ptr<VLGradientObject> gradientWithTopColor(const gfx::Color& top,
                                                                  const gfx::Color& bottom);
    static std::shared_ptr<VLGradientObject> gradientWithColors(std::vector<gfx::Color> colors,
                                                                std::vector<double> locations);

    const std::vector<gfx::Color>& colors() const { return colors_; }
    const std::vector<double>& locations() const { return locations_; }
    // At least one location and a colour for each.
    bool isValid() const;
    // The drawable gradient (evenly spaced colours when there are no locations).
    gfx::Gradient newGradientRef() const;

  private:
    std::vector<gfx::Color> colors_;
    std::vector<double> locations_;
};
