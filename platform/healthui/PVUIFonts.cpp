/*
 * Chooses fonts and sizes for the library's text. Many helpers read the app's content size
 * category from the main screen on each call, so callers must ask again after it changes; others
 * are pinned to the Large category or to given sizes and do not follow it. A further helper finds
 * one scale at which a group of labels can show their longest words unbroken.
 */
#include "healthui/PVUIFonts.h"

#include <algorithm>
#include <cmath>

#include "gfx/AttributedText.h"
#include "gfx/TextLayout.h"
#include "ui/text/Label.h"
#include "ui/views/Screen.h"

namespace healthui {

gfx::ContentSizeCategory PVUIApplicationContentSizeCategory() {
    const auto screen = ui::Screen::main();
    // Without a screen the answer is Large, the category for which pv_scaledValueForValue leaves a
    // value unchanged.
    return screen ? screen->traitCollection().effectiveContentSizeCategory()
                  : gfx::ContentSizeCategory::Large;
}

bool PVUIPreferredContentSizeCategoryDidChange(const std::optional<ui::TraitCollection>& previous,
                                               const ui::TraitCollection& current) {
    // With no previous traits nothing counts as a change.
    return previous &&
           previous->preferredContentSizeCategory() != current.preferredContentSizeCategory();
}

bool PVUIApplicationIsUsingAccessibilityContentSizeCategory() {
    return gfx::isAccessibilityCategory(PVUIApplicationContentSizeCategory());
}

bool PVUIApplicationContentSizeCategoryIsLargerThanSizeCategory(gfx::ContentSizeCategory category) {
    // Comparing the raw values relies on the enum running from the smallest category to the
    // largest.
    return static_cast<int>(PVUIApplicationContentSizeCategory()) > static_cast<int>(category);
}

gfx::Font pv_preferredFontForTextStyle(gfx::TextStyle style) {
    return gfx::Font::preferred(style, PVUIApplicationContentSizeCategory());
}

gfx::Font pv_preferredFontForTextStyle(gfx::TextStyle style, uint32_t symbolicTraits) {
    const gfx::Font font = pv_preferredFontForTextStyle(style);
    // Only the bold bit is looked at, and a font that is already bold keeps its own weight.
    if ((symbolicTraits & PVFontTraitBold) && !font.isBold())
        return font.withWeight(gfx::FontWeight::Bold);
    return font;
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
    // Values stop growing at AccessibilityLarge, even when the category is larger.
    if (static_cast<int>(category) > static_cast<int>(gfx::ContentSizeCategory::AccessibilityLarge))
        category = gfx::ContentSizeCategory::AccessibilityLarge;
    const double large = gfx::Font::preferredSize(style, gfx::ContentSizeCategory::Large);
    // Scales by the style's size now against its size at Large: if those were 34 and 17, a value
    // of 10 would give 20. A zero size at Large returns the value as it is, avoiding a division by
    // zero.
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

namespace {

// The width of the widest word of the text in the font.
double widestWordWidth(const std::string& text, const gfx::Font& font) {
    // Runs of separators give empty words, which are skipped; a text without words answers 0.
    double widest = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(" \t\n", start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start) {
            gfx::AttributedText word(text.substr(start, end - start),
                                     gfx::TextAttributes::of(font));
            widest = std::max(widest, gfx::TextLayout(word).size().width);
        }
        start = end + 1;
    }
    return widest;
}

}  // namespace

double pv_fittingScaleFactorForUILabels(const std::vector<std::shared_ptr<ui::Label>>& labels,
                                        double width) {
    // Starting at 1 and only ever lowered, so labels are never enlarged, and the label needing the
    // most shrinking decides for the group.
    double factor = 1;
    for (const auto& label : labels) {
        if (!label)
            continue;
        const std::string text = label->text();
        const gfx::Font& font = label->font();
        double widest = widestWordWidth(text, font);
        if (widest <= width)
            continue;
        // Text does not shrink exactly in proportion to its size (hinting),
        // so step down from the proportional guess until the word fits.
        double candidate = std::floor(width / widest * 1000) / 1000;
        // For a width of 100 and a widest word of 130 the guess is 0.769, then 0.764 and so on.
        // The bound of 0.05 ends the loop when no size fits, so the word may then still be too
        // wide.
        while (candidate > 0.05 && widestWordWidth(text, font.scaled(candidate)) > width)
            candidate -= 0.005;
        factor = std::min(factor, candidate);
    }
    return factor;
}

gfx::Font pv_roundedSystemFontWithSize(double size, gfx::FontWeight weight) {
    return gfx::Font::roundedSystemFont(size, weight);
}

gfx::Font pv_chartAxisLabelFont() {
    return gfx::Font::systemFont(10, gfx::FontWeight::Medium);
}

}  // namespace healthui
