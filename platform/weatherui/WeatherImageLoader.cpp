/*
 * Draws the weather icons in code on a 30-point square and remembers the results.
 * conditionImageNamed looks in its cache first and on a miss lets drawIcon choose by name among
 * small helpers for sun, moon, cloud, drops and horizon. The helpers paint in order on one
 * context, so what is drawn later covers what came before, and each sets the colours it needs
 * itself.
 */
#include "weatherui/WeatherImageLoader.h"

#include <cmath>
#include <map>
#include <numbers>

#include "gfx/Context.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"
#include "ui/views/Screen.h"

namespace weatherui {

namespace {

const gfx::Color kSun = gfx::Color::fromRGB(1.0, 0.8, 0.2);
const gfx::Color kCloud = gfx::Color::white();
const gfx::Color kDrop = gfx::Color::fromRGB(0.55, 0.8, 1.0);

void drawSun(gfx::Context& c, gfx::Point centre, double radius, bool rays) {
    c.setFillColor(kSun);
    c.fillEllipse({centre.x - radius, centre.y - radius, 2 * radius, 2 * radius});
    if (!rays)
        return;
    c.setStrokeColor(kSun);
    c.setLineWidth(1.6);
    for (int i = 0; i < 8; ++i) {
        double a = i * std::numbers::pi / 4;
        // Rays start 2.5 points outside the disc and are 3 long: a radius of 6.5 around 15 puts
        // them between 9 and 12 from the centre, inside the 30-point side.
        gfx::Point from{centre.x + std::cos(a) * (radius + 2.5),
                        centre.y + std::sin(a) * (radius + 2.5)};
        gfx::Point to{centre.x + std::cos(a) * (radius + 5.5),
                      centre.y + std::sin(a) * (radius + 5.5)};
        c.strokePath(gfx::Path::line(from, to));
    }
}

void drawMoon(gfx::Context& c, gfx::Point centre, double radius) {
    gfx::Path moon;
    moon.addArc(centre, radius, std::numbers::pi * 0.35, std::numbers::pi * 1.65, false);
    // This smaller arc, shifted to the right, runs with the opposite direction flag, so the
    // outline goes out along the big circle and back along the small one, leaving a crescent.
    moon.addArc({centre.x + radius * 0.55, centre.y - radius * 0.1}, radius * 0.8,
                std::numbers::pi * 1.45, std::numbers::pi * 0.55, true);
    moon.close();
    c.setFillColor(gfx::Color::fromRGB(0.95, 0.95, 0.85));
    c.fillPath(moon);
}

// The shape spans top to top + 17, so a top of 4 ends at 21, where the rain starts. The parts
// overlap and would show denser there at an alpha below 1.
void drawCloud(gfx::Context& c, double top, double alpha) {
    c.setFillColor(kCloud.withAlpha(alpha));
    c.fillEllipse({4, top + 5, 12, 12});
    c.fillEllipse({10, top, 14, 14});
    c.fillEllipse({17, top + 5, 10, 10});
    c.fillPath(gfx::Path::roundedRect({4, top + 9, 23, 8}, 4));
}

void drawDrops(gfx::Context& c, bool snow) {
    for (int i = 0; i < 3; ++i) {
        double x = 9 + i * 6;
        if (snow) {
            c.setFillColor(kCloud);
            c.fillEllipse({x - 1.5, 22, 3, 3});
            c.fillEllipse({x + 1.5, 26.5, 3, 3});
        } else {
            c.setStrokeColor(kDrop);
            c.setLineWidth(1.6);
            c.strokePath(gfx::Path::line({x + 1.5, 21}, {x - 0.5, 27}));
        }
    }
}

void drawHorizon(gfx::Context& c, bool rising) {
    drawSun(c, {15, 17}, 5, true);
    c.setFillColor(gfx::Color::clear());
    c.setStrokeColor(kCloud);
    c.setLineWidth(1.5);
    c.strokePath(gfx::Path::line({2, 20}, {28, 20}));
    gfx::Path arrow;
    // y grows downward, so a tip at 23 above a base at 29 points up for sunrise.
    double tip = rising ? 23 : 29;
    double base = rising ? 29 : 23;
    arrow.moveTo({15, tip});
    arrow.lineTo({12, base});
    arrow.lineTo({18, base});
    arrow.close();
    c.setFillColor(kCloud);
    c.fillPath(arrow);
}

void drawIcon(gfx::Context& c, std::string name) {
    // The prefix has nine characters; both forms of a name draw the same picture.
    if (name.rfind("centered-", 0) == 0)
        name = name.substr(9);
    if (name == "sunrise" || name == "sunset") {
        drawHorizon(c, name == "sunrise");
    } else if (name == "clear-day") {
        drawSun(c, {15, 15}, 6.5, true);
    } else if (name == "clear-night") {
        drawMoon(c, {15, 15}, 9);
    } else if (name == "partly-cloudy-day") {
        drawSun(c, {11, 11}, 5, true);
        drawCloud(c, 10, 1);
    } else if (name == "partly-cloudy-night") {
        drawMoon(c, {11, 10}, 6.5);
        drawCloud(c, 10, 1);
    } else if (name == "fog") {
        c.setStrokeColor(kCloud);
        c.setLineWidth(2);
        // Odd rows are inset by 3 on both sides: 4 to 26, then 7 to 23, at heights 9, 13, 17 and
        // 21.
        for (int i = 0; i < 4; ++i)
            c.strokePath(gfx::Path::line({4.0 + (i % 2) * 3, 9.0 + i * 4},
                                         {26.0 - (i % 2) * 3, 9.0 + i * 4}));
    } else if (name == "rain" || name == "snow" || name == "hail") {
        drawCloud(c, 4, 1);
        // Hail shares the snow dots.
        drawDrops(c, name != "rain");
    } else if (name == "thunderstorm") {
        drawCloud(c, 4, 1);
        gfx::Path bolt;
        bolt.moveTo({16, 18});
        bolt.lineTo({12, 24});
        bolt.lineTo({15, 24});
        bolt.lineTo({13, 29});
        bolt.lineTo({19, 22});
        bolt.lineTo({16, 22});
        bolt.close();
        c.setFillColor(kSun);
        c.fillPath(bolt);
    } else {
        drawCloud(c, 8, 1);
    }
}

}  // namespace

std::shared_ptr<gfx::Image> WeatherImageLoader::conditionImageNamed(const std::string& name) {
    static std::map<std::pair<std::string, double>, std::shared_ptr<gfx::Image>> cache;
    double scale = ui::Screen::main()->scale();
    // The name is used as passed, so a centered form and its bare form get separate entries, and a
    // new screen scale adds entries without dropping the old ones.
    auto key = std::make_pair(name, scale);
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    auto image = gfx::ImageContext::render({kIconSize, kIconSize}, scale, false,
                                           [&](gfx::Context& c) { drawIcon(c, name); });
    cache.emplace(key, image);
    return image;
}

}  // namespace weatherui
