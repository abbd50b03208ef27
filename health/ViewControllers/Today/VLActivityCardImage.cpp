/*
 * Draws a narrow strip with a vertical gradient at the requested height and marks it stretchable,
 * so one image serves cards of different widths.
 */
#include "ViewControllers/Today/VLActivityCardImage.h"

#include "gfx/Gradient.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"
#include "ui/views/Screen.h"

std::shared_ptr<gfx::Image> VLActivityCardGradientWithHeight(double height) {
    constexpr double kCornerRadius = 6;
    const auto screen = ui::Screen::main();
    const double scale = screen ? screen->scale() : 1.0;
    auto image = gfx::ImageContext::render({24, height}, scale, false, [&](gfx::Context& c) {
        c.clip(gfx::Path::roundedRect({0, 0, 24, height}, kCornerRadius));
        c.drawLinearGradient(
            gfx::Gradient({gfx::Color::fromWhite(0.2), gfx::Color::fromWhite(0.0)}, {0, 1}), {0, 0},
            {0, height});
    });
    // The cap of 12 is half the strip, so the corners of radius 6 lie outside the stretched
    // middle.
    return image->stretchable(12, 0);
}
