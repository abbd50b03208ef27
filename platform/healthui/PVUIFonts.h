#pragma once
// Text-size tests and the fonts of health screens: the app's current content
// size category (the main screen's), whether it is an accessibility size, and
// preferred fonts at that size.

#include "gfx/Font.h"

namespace healthui {

// Large when there is no screen or it names none.
gfx::ContentSizeCategory PVUIApplicationContentSizeCategory();
bool PVUIApplicationIsUsingAccessibilityContentSizeCategory();
bool PVUIApplicationContentSizeCategoryIsLargerThanSizeCategory(gfx::ContentSizeCategory category);

// The text style's font at the current size.
gfx::Font pv_preferredFontForTextStyle(gfx::TextStyle style);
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

gfx::Font pv_roundedSystemFontWithSize(double size, gfx::FontWeight weight);
// The labels of chart axes.
gfx::Font pv_chartAxisLabelFont();

}  // namespace healthui
