/*
 * Stateless helpers that ask the main screen or the current locale anew on each call, so their
 * answers follow the current screen and language. Without a main screen the pixel helpers assume a
 * scale of 1 and the size tests answer false.
 */
#include "healthui/PVUIUtilities.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Locale.h"
#include "ui/views/Screen.h"

namespace healthui {

gfx::Color PVHealthKeyColor() {
    return gfx::Color::fromRGB(1.0, 0.176, 0.333);
}

double PVUIOnePixel() {
    const auto screen = ui::Screen::main();
    const double scale = screen ? screen->scale() : 1.0;
    return scale > 0 ? 1.0 / scale : 1.0;
}

gfx::Rect PVUIRectIntegralToScreenScale(const gfx::Rect& rect) {
    const auto screen = ui::Screen::main();
    const double scale = screen && screen->scale() > 0 ? screen->scale() : 1.0;
    const gfx::Rect r = rect.standardized();
    // The near edges round down and the far edges up, so the result never cuts into rect. At scale
    // 2, x 10.3 with width 5 runs from 10 to 15.5, giving width 5.5.
    const double minX = std::floor(r.minX() * scale) / scale;
    const double minY = std::floor(r.minY() * scale) / scale;
    const double maxX = std::ceil(r.maxX() * scale) / scale;
    const double maxY = std::ceil(r.maxY() * scale) / scale;
    return {minX, minY, maxX - minX, maxY - minY};
}

bool PVUIEqualDoubles(double a, double b) {
    // Also needed for equal infinities, whose difference is NaN and would fail the test below.
    if (a == b)
        return true;
    // The tolerance grows with the values: about 0.00000012 up to magnitude 1, and about 0.00012
    // at 1000.
    const double magnitude = std::max({1.0, std::fabs(a), std::fabs(b)});
    return std::fabs(a - b) <= std::numeric_limits<float>::epsilon() * magnitude;
}

bool PVUIIsRightToLeft() {
    const auto language = base::Locale::current().languageCode().value_or("en");
    return base::Locale::characterDirectionForLanguage(language) ==
           base::Locale::LanguageDirection::RightToLeft;
}

namespace {

bool mainScreenHasPortraitSize(double width, double height) {
    const auto screen = ui::Screen::main();
    if (!screen)
        return false;
    // The fixed coordinate space does not turn with the device, so the portrait sizes match in
    // landscape too.
    const gfx::Rect bounds = screen->fixedCoordinateSpaceBounds();
    return bounds.width() == width && bounds.height() == height;
}

}  // namespace

bool pv_currentDeviceHas4InchScreen() {
    return mainScreenHasPortraitSize(320, 568);
}

bool pv_currentDeviceHas4Point7InchScreen() {
    return mainScreenHasPortraitSize(375, 667);
}

}  // namespace healthui
