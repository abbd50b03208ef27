/*
 * Draws the four tab glyphs in black on a 28 by 28 canvas and keeps each finished image in a
 * static map, so later requests for a name share the same image.
 */
#include "VLTabBarIcons.h"

#include <map>

#include "gfx/Context.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"

namespace {

std::shared_ptr<gfx::Image> draw(const std::string& name) {
    return gfx::ImageContext::render({28, 28}, 0, false, [&name](gfx::Context& c) {
        c.setFillColor(gfx::Color::black());
        c.setStrokeColor(gfx::Color::black());
        c.setLineWidth(2);
        if (name == "today") {
            c.strokeRect({4, 5, 20, 19});
            c.fillRect({4, 5, 20, 5});
            c.fillRect({8, 14, 4, 4});
        } else if (name == "healthdata") {
            // Two by two squares of side 8, spanning 4 to 12 and 16 to 24 on both axes, with a gap
            // of 4 between them.
            for (double x : {4.0, 16.0})
                for (double y : {4.0, 16.0})
                    c.fillRect({x, y, 8, 8});
        } else if (name == "sources") {
            gfx::Path arrow;
            arrow.moveTo({14, 3});
            arrow.lineTo({14, 17});
            arrow.moveTo({8, 11});
            arrow.lineTo({14, 17});
            arrow.lineTo({20, 11});
            c.strokePath(arrow);
            c.strokeRect({4, 14, 20, 10});
        } else if (name == "medical_ID") {
            c.fillRect({11, 3, 6, 22});
            c.fillRect({3, 11, 22, 6});
        }
    });
}

}  // namespace

std::shared_ptr<gfx::Image> VLTabBarIconNamed(const std::string& name) {
    static std::map<std::string, std::shared_ptr<gfx::Image>> icons;
    // Checked before the map is touched, because icons[name] would add an empty entry for every
    // unknown name.
    if (name != "today" && name != "healthdata" && name != "sources" && name != "medical_ID")
        return nullptr;
    auto& icon = icons[name];
    if (!icon)
        icon = draw(name);
    return icon;
}
