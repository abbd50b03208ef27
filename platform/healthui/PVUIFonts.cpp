#include "healthui/PVUIFonts.h"

#include <cmath>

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

gfx::Font pv_preferredBoldFontForTextStyle(gfx::TextStyle style) {
    const gfx::Font font = pv_preferredFontForTextStyle(style);
    return font.isBold() ? font : font.withWeight(gfx::FontWeight::Bold);
}

double pv_bodyLeading(const gfx::Font& font) {
    return std::ceil(font.lineHeight());
}

double pv_scaledValueForValue(gfx::TextStyle style, double value) {
    gfx::ContentSizeCategory category = PVUIApplicationContentSizeCategory();
    if (static_cast<int>(category) > static_cast<int>(gfx::ContentSizeCategory::AccessibilityLarge))
        category = gfx::ContentSizeCategory::AccessibilityLarge;
    const double large = gfx::Font::preferredSize(style, gfx::ContentSizeCategory::Large);
    return large > 0 ? value * gfx::Font::preferredSize(style, category) / large : value;
}

gfx::Font pv_titleLabelFontScaledBy(double factor) {
    return gfx::Font::systemFont(17 * factor, gfx::FontWeight::Semibold);
}

gfx::Font pv_unitLabelFontScaledBy(double factor) {
    return gfx::Font::systemFont(15 * factor, gfx::FontWeight::Semibold);
}

gfx::Font pv_defaultHeadlineFont() {
    return gfx::Font::preferred(gfx::TextStyle::Headline, gfx::ContentSizeCategory::Large);
}

gfx::Font pv_defaultCaption1Font() {
    return gfx::Font::preferred(gfx::TextStyle::Caption1, gfx::ContentSizeCategory::Large);
}

gfx::Font pv_roundedSystemFontWithSize(double size, gfx::FontWeight weight) {
    return gfx::Font::roundedSystemFont(size, weight);
}

gfx::Font pv_chartAxisLabelFont() {
    return gfx::Font::systemFont(10, gfx::FontWeight::Medium);
}

}  // namespace healthui
