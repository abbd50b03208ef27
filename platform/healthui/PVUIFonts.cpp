#include "healthui/PVUIFonts.h"

#include "ui/views/Screen.h"

namespace healthui {

gfx::ContentSizeCategory PVUIApplicationContentSizeCategory() {
    const auto screen = ui::Screen::main();
    return screen ? screen->traitCollection().effectiveContentSizeCategory()
                  : gfx::ContentSizeCategory::Large;
}

bool PVUIApplicationIsUsingAccessibilityContentSizeCategory() {
    return gfx::isAccessibilityCategory(PVUIApplicationContentSizeCategory());
}

bool PVUIApplicationContentSizeCategoryIsLargerThanSizeCategory(gfx::ContentSizeCategory category) {
    return static_cast<int>(PVUIApplicationContentSizeCategory()) > static_cast<int>(category);
}

gfx::Font pv_preferredFontForTextStyle(gfx::TextStyle style) {
    return gfx::Font::preferred(style, PVUIApplicationContentSizeCategory());
}

gfx::Font pv_roundedSystemFontWithSize(double size, gfx::FontWeight weight) {
    return gfx::Font::roundedSystemFont(size, weight);
}

gfx::Font pv_chartAxisLabelFont() {
    return gfx::Font::systemFont(10, gfx::FontWeight::Medium);
}

}  // namespace healthui
