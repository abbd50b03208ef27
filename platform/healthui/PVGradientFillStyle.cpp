/*
 * Paints a fill as a strip one point wide with the gradient running down its full height; the
 * width carries no detail.
 */
#include "healthui/PVGradientFillStyle.h"

#include "gfx/Gradient.h"
#include "gfx/ImageContext.h"

namespace healthui {

PVGradientFillStyle::PVGradientFillStyle(gfx::Color firstColor, gfx::Color secondColor)
    : firstColor_(firstColor), secondColor_(secondColor) {}

std::shared_ptr<gfx::Image> PVGradientFillStyle::fillImageWithHeight(double height,
                                                                     double scale) const {
    // Written as a negation so that a NaN height is refused along with zero and negative ones.
    if (!(height > 0))
        return nullptr;
    const gfx::Gradient gradient({firstColor_, secondColor_});
    return gfx::ImageContext::render({1, height}, scale, false, [&](gfx::Context& context) {
        context.drawLinearGradient(gradient, {0, 0}, {0, height});
    });
}

}  // namespace healthui
