/*
 * Keeps colours with their locations and turns them into a gradient that can be drawn. Nothing is
 * checked on construction, so code that draws asks isValid() first, as the line series does.
 */
#include "Charts/Chart Series/VLGradientObject.h"

#include "base/Make.h"

VLGradientObject::VLGradientObject(std::vector<gfx::Color> colors, std::vector<double> locations)
    : colors_(std::move(colors)), locations_(std::move(locations)) {}

std::shared_ptr<VLGradientObject> VLGradientObject::gradientWithTopColor(const gfx::Color& top,
                                                                         const gfx::Color& bottom) {
    return base::make<VLGradientObject>(std::vector<gfx::Color>{top, bottom},
                                        std::vector<double>{0, 1});
}

std::shared_ptr<VLGradientObject> VLGradientObject::gradientWithColors(
    std::vector<gfx::Color> colors,
    std::vector<double> locations) {
    return base::make<VLGradientObject>(std::move(colors), std::move(locations));
}

bool VLGradientObject::isValid() const {
    return !locations_.empty() && colors_.size() == locations_.size();
}

gfx::Gradient VLGradientObject::newGradientRef() const {
    // Any mismatch in the counts, not just missing locations, drops the locations: three colours
    // with two locations are drawn as three evenly spaced colours.
    if (locations_.size() != colors_.size())
        return gfx::Gradient(colors_);
    return gfx::Gradient(colors_, locations_);
}
