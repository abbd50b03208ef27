#pragma once
// A fill style that runs from a first colour at the top of the area to a
// second colour at its bottom. Immutable once made.

#include <memory>

#include "gfx/Color.h"
#include "healthui/PVFillStyle.h"

namespace healthui {

class PVGradientFillStyle : public PVFillStyle {
  public:
    PVGradientFillStyle(gfx::Color firstColor, gfx::Color secondColor);

    const gfx::Color& firstColor() const { return firstColor_; }
    const gfx::Color& secondColor() const { return secondColor_; }

    // PVFillStyle:
    std::shared_ptr<gfx::Image> fillImageWithHeight(double height, double scale = 1) const override;

  private:
    gfx::Color firstColor_;
    gfx::Color secondColor_;
};

}  // namespace healthui
