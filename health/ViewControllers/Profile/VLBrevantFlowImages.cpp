/*
 * Draws the onboarding's title images in code and keeps each finished image in a map by name, so
 * later requests share one object.
 */
#include "ViewControllers/Profile/VLBrevantFlowImages.h"

#include <map>

#include "gfx/Context.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"
#include "healthui/PVUIUtilities.h"

namespace {

std::shared_ptr<gfx::Image> draw(const std::string& name) {
    if (name == "app_icon_brevant") {
        return gfx::ImageContext::render({80, 80}, 0, false, [](gfx::Context& c) {
            gfx::Path tile;
            tile.addRoundedRect({0, 0, 80, 80}, gfx::CornerRadii(18));
            c.setFillColor(gfx::Color::white());
            c.fillPath(tile);
            c.setStrokeColor(gfx::Color::fromWhite(0.85));
            c.setLineWidth(1);
            c.strokePath(tile);
            gfx::Path heart;
            // The two curves mirror each other about x = 40, so a control point moved on one side
            // needs its twin moved too: 10 pairs with 70, and 18 with 62.
            heart.moveTo({40, 64});
            heart.curveTo({10, 46}, {18, 14}, {40, 28});
            heart.curveTo({62, 14}, {70, 46}, {40, 64});
            c.setFillColor(healthui::PVHealthKeyColor());
            c.fillPath(heart);
        });
    }
    if (name == "medicalid_introscreen_glyph") {
        auto image = gfx::ImageContext::render({72, 72}, 0, false, [](gfx::Context& c) {
            // The black only supplies coverage, since a template image is coloured by the tint of
            // the view showing it.
            c.setFillColor(gfx::Color::black());
            c.fillRect({26, 4, 20, 64});
            c.fillRect({4, 26, 64, 20});
        });
        return image->withRenderingMode(gfx::ImageRenderingMode::AlwaysTemplate);
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<gfx::Image> VLBrevantFlowImageNamed(const std::string& name) {
    static std::map<std::string, std::shared_ptr<gfx::Image>> images;
    // An unknown name leaves a null entry, so it is tried again on the next call. The map has no
    // lock, so calls must not overlap.
    auto& image = images[name];
    if (!image)
        image = draw(name);
    return image;
}
