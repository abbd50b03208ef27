#pragma once
// The page view's chrome images, drawn from paths at the main screen's scale:
// the page dots' "Location" arrow and "DivisionDots" dot, the city-list icon
// and the data provider's logo mask. Shapes only (opaque black on clear);
// TintedImage colours one white at an alpha by a source-in fill.

#include <memory>
#include <string>

#include "gfx/Image.h"

namespace weatherui {

// "Location", "DivisionDots", "ListIcon" or "ProviderLogo"; null for another name.
std::shared_ptr<gfx::Image> WeatherChromeImageNamed(const std::string& name);
// The image drawn at its size into a clear bitmap at the screen's scale,
// then filled white at `alpha` in the source-in blend mode; optionally mirrored.
std::shared_ptr<gfx::Image> TintedImage(const gfx::Image& image,
                                        double alpha,
                                        bool mirrored = false);

}  // namespace weatherui
