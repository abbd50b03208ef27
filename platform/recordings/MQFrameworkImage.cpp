/*
 * Draws small icons in code on a 24 by 24 point canvas and picks one by name. The drawing
 * functions use black throughout because the result is returned as a template image, where only
 * the coverage counts and the colour comes from where it is shown. Each call draws a new image;
 * nothing is cached.
 */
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
        // Bars start every 2.4 points from 6.5, so the last ends at 17.5 and the group is centred
        // on x = 12, between the brackets. Each is centred on y = 12: a height of 12 spans 6 to
        // 18.
        c.fillRect({{6.5 + i * 2.4, 12 - h / 2}, {1.4, h}});
    }
    return image.makeImage();
}

// A speaker with two sound waves.
std::shared_ptr<gfx::Image> audioRouteImage(double scale) {
    gfx::ImageContext image({24, 24}, scale);
    auto& c = image.context();
    c.setFillColor(gfx::Color::black());
    c.setStrokeColor(gfx::Color::black());
    gfx::Path speaker;
    speaker.moveTo({3, 9});
    speaker.lineTo({7, 9});
    speaker.lineTo({12, 4});
    speaker.lineTo({12, 20});
    speaker.lineTo({7, 15});
    speaker.lineTo({3, 15});
    speaker.close();
    c.fillPath(speaker);
    c.setLineWidth(1.6);
    // Each wave is two straight strokes meeting at y = 12, the speaker's middle.
    c.strokeLine({15, 9}, {16, 12});
    c.strokeLine({16, 12}, {15, 15});
    c.strokeLine({18, 6}, {20, 12});
    c.strokeLine({20, 12}, {18, 18});
    return image.makeImage();
}

}  // namespace

std::shared_ptr<gfx::Image> MQFrameworkImage(std::string_view name) {
    // Without a main screen the image is drawn at scale 2.
    double scale = ui::Screen::main() ? ui::Screen::main()->scale() : 2;
    std::shared_ptr<gfx::Image> image;
    if (name == "trim")
        image = trimImage(scale);
    else if (name == "audioRoute")
        image = audioRouteImage(scale);
    return image ? image->withRenderingMode(gfx::ImageRenderingMode::AlwaysTemplate) : nullptr;
}
