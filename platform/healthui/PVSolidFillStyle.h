#pragma once
// A fill of one colour over the whole area.

#include <memory>

#include "gfx/Color.h"
#include "healthui/PVFillStyle.h"

namespace healthui {

class PVSolidFillStyle : public PVFillStyle {
  public:
    explicit PVSolidFillStyle(gfx::Color color) : color_(color) {}
    const gfx::Color& color() const { return color_; }

    // PVFillStyle:
    std::shared_ptr<gfx::Image> fillImageWithHeight(double height, double scale) const override;

  private:
    gfx::Color color_;
};

}  // namespace healthui
