#include "recordings/MQFrameworkImage.h"

#include "gfx/Context.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"
#include "ui/views/Screen.h"

namespace {

std::shared_ptr<gfx::Image> trimImage(double scale) {
    gfx::ImageContext image({24, 24}, scale);
    auto& c = image.context();
    c.setStrokeColor(gfx::Color::black());
    c.setFillColor(gfx::Color::black());
    c.setLineWidth(2);
    // The brackets.
    gfx::Path left;
    left.moveTo({7, 3});
    left.lineTo({3, 3});
    left.lineTo({3, 21});
    left.lineTo({7, 21});
    c.strokePath(left);
    gfx::Path right;
    right.moveTo({17, 3});
    right.lineTo({21, 3});
    right.lineTo({21, 21});
    right.lineTo({17, 21});
    c.strokePath(right);
    // A little waveform inside them.
    const double heights[] = {4, 10, 6, 12, 5};
    for (int i = 0; i < 5; ++i) {
        double h = heights[i];
        c.fillRect({{6.5 + i * 2.4, 12 - h / 2}, {1.4, h}});
    }
    return image.makeImage();
}

}  // namespace

std::shared_ptr<gfx::Image> MQFrameworkImage(std::string_view name) {
    if (name != "trim")
        return nullptr;
    double scale = ui::Screen::main() ? ui::Screen::main()->scale() : 2;
    auto image = trimImage(scale);
    return image ? image->withRenderingMode(gfx::ImageRenderingMode::AlwaysTemplate) : nullptr;
}
