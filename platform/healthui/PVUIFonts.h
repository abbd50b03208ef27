#pragma once
// Text-size tests and the fonts of health screens: the app's current content
// size category (the main screen's), whether it is an accessibility size, and
// preferred fonts at that size.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "gfx/Font.h"
#include "ui/views/TraitCollection.h"

namespace ui {
class Label;
}

namespace healthui {

// Large when there is no screen or it names none.
gfx::ContentSizeCategory PVUIApplicationContentSizeCategory();
bool PVUIApplicationIsUsingAccessibilityContentSizeCategory();
bool PVUIApplicationContentSizeCategoryIsLargerThanSizeCategory(gfx::ContentSizeCategory category);

// Whether a trait change brought another text size (not the first traits).
bool PVUIPreferredContentSizeCategoryDidChange(const std::optional<ui::TraitCollection>& previous,
                                               const ui::TraitCollection& current);

// The text style's font at the current size.
gfx::Font pv_preferredFontForTextStyle(gfx::TextStyle style);
// Symbolic traits of preferred fonts.
inline constexpr uint32_t PVFontTraitBold = 0x2;
// Accepted for callers that ask for it; this platform's fonts keep their own
// line spacing, so it changes nothing.
inline constexpr uint32_t PVFontTraitTightLeading = 0x8000;
// The text style's font at the current size with the traits (bold makes it bold).
gfx::Font pv_preferredFontForTextStyle(gfx::TextStyle style, uint32_t symbolicTraits);
// The text style's font at the current size with the bold trait.
gfx::Font pv_preferredBoldFontForTextStyle(gfx::TextStyle style);
// The distance between the baselines of two lines of body text in the font.
double pv_bodyLeading(const gfx::Font& font);
// A length given for the large size, grown or shrunk the way the text style's
// font is at the current size (not beyond accessibility-large).
double pv_scaledValueForValue(gfx::TextStyle style, double value);

// The fonts of value cards: the title (semibold 17) and the unit beside a
// value (semibold 15) times a factor, and the fixed headline and caption.
gfx::Font pv_titleLabelFontScaledBy(double factor);
gfx::Font pv_unitLabelFontScaledBy(double factor);
gfx::Font pv_defaultHeadlineFont();
gfx::Font pv_defaultCaption1Font();

// The largest factor, at most 1, by which every label's font may be scaled so
// that the label wraps at `width` without breaking inside a word: its widest
// word fits. 1 for no labels or labels without words.
double pv_fittingScaleFactorForUILabels(const std::vector<std::shared_ptr<ui::Label>>& labels,
                                        double width);

gfx::Font pv_roundedSystemFontWithSize(double size, gfx::FontWeight weight);
// The labels of chart axes.
gfx::Font pv_chartAxisLabelFont();

}  // namespace healthui
