/*
 * Draws small fixed shapes into bitmaps and recolours finished ones. WeatherChromeImageNamed picks
 * a shape by name and draws it through draw, which sets up black ink; TintedImage takes an image
 * and uses its coverage as a mask for white. Nothing is cached here, so a repeated request draws
 * again.
 */
#include "weatherui/WeatherChromeImages.h"

#include "gfx/Context.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"
#include "ui/views/Screen.h"

namespace weatherui {

namespace {

// Without a main screen the bitmaps are drawn at scale 1.
double screenScale() {
    auto screen = ui::Screen::main();
    return screen ? screen->scale() : 1;
}

std::shared_ptr<gfx::Image> draw(gfx::Size size, const std::function<void(gfx::Context&)>& body) {
    return gfx::ImageContext::render(size, screenScale(), false, [&](gfx::Context& context) {
        context.setFillColor(gfx::Color::black());
        context.setStrokeColor(gfx::Color::black());
        body(context);
    });
}

}  // namespace

std::shared_ptr<gfx::Image> WeatherChromeImageNamed(const std::string& name) {
    if (name == "DivisionDots")
        return draw({9, 9}, [](gfx::Context& c) { c.fillEllipse({1, 1, 7, 7}); });
    if (name == "Location") {
        // A navigation arrow pointing up and to the right.
        return draw({9, 9}, [](gfx::Context& c) {
            gfx::Path arrow;
            arrow.moveTo({8.6, 0.4});
            arrow.lineTo({5.2, 8.6});
            arrow.lineTo({4.3, 4.7});
            arrow.lineTo({0.4, 3.8});
            arrow.close();
            c.fillPath(arrow);
        });
    }
    if (name == "ListIcon") {
        // Three rows, each a dot and a bar.
        return draw({22, 16}, [](gfx::Context& c) {
            for (int row = 0; row < 3; ++row) {
                // The rows start at 1.5, 7.5 and 13.5; the 3-point dot begins half a point above
                // the 2-point bar so that both centre on y + 1.
                double y = 1.5 + row * 6;
                c.fillEllipse({0.5, y - 0.5, 3, 3});
                c.fillRect({6, y, 15.5, 2});
            }
        });
    }
    if (name == "ProviderLogo") {
        // A sun over a wave inside a ring, the provider's mark.
        return draw({24, 24}, [](gfx::Context& c) {
            c.setLineWidth(1.6);
            c.strokeEllipse({1, 1, 22, 22});
            c.fillEllipse({8, 5, 8, 8});
            gfx::Path wave;
            wave.moveTo({4.5, 16});
            wave.curveTo({8, 13}, {10, 19}, {13, 16});
            wave.curveTo({16, 13}, {18, 19}, {19.5, 16});
            c.strokePath(wave);
        });
    }
    return nullptr;
}

std::shared_ptr<gfx::Image> TintedImage(const gfx::Image& image, double alpha, bool mirrored) {
    gfx::Size size = image.size();
    return gfx::ImageContext::render(size, screenScale(), false, [&](gfx::Context& c) {
        if (mirrored) {
            // Scaling by -1 alone would put the image at negative x; the shift first maps x to
            // width - x.
            c.translateBy(size.width, 0);
            c.scaleBy(-1, 1);
        }
        c.drawImage(image, gfx::Point{0, 0});
        // Source-in multiplies the fill's alpha by what is already drawn, so the image must come
        // first: a half-covered pixel at alpha 0.6 ends at 0.3.
        c.setBlendMode(gfx::BlendMode::SourceIn);
        c.setFillColor(gfx::Color(1, 1, 1, alpha));
        c.fillRect({0, 0, size.width, size.height});
    });
}

}  // namespace weatherui
