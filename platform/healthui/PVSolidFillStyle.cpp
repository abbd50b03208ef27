/*
 * Paints a strip one unit wide and as tall as asked in the style's single colour.
 */
#include "healthui/PVSolidFillStyle.h"

#include "gfx/ImageContext.h"

namespace healthui {

std::shared_ptr<gfx::Image> PVSolidFillStyle::fillImageWithHeight(double height,
                                                                  double scale) const {
    // The negated test turns away NaN as well as zero and negative heights.
    if (!(height > 0))
        return nullptr;
    return gfx::ImageContext::render({1, height}, scale, false, [&](gfx::Context& ctx) {
        ctx.setFillColor(color_);
        ctx.fillRect({0, 0, 1, height});
    });
}

}  // namespace healthui
