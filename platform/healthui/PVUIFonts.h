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
gfx::Font pv_roundedSystemFontWithSize(double size, gfx::FontWeight weight);
// The labels of chart axes.
gfx::Font pv_chartAxisLabelFont();

}  // namespace healthui
