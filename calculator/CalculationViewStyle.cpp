/*
 * Turns a display style and the main screen's height into font sizes, paddings and a total height.
 * Scaled sizes take 568 points as the reference height, while the paddings, the Compact result
 * size and the Large result size on short screens are fixed numbers. No result is stored, so a
 * call works from the screen as it is at that moment.
 */
#include "CalculationViewStyle.h"

#include <cmath>

#include "DrawingExtensions.h"
#include "ui/views/Screen.h"

namespace {

// Read from the fixed coordinate space rather than bounds(), so that the ratio and the device
// tests rest on the portrait height.
double portraitHeight() {
    return ui::Screen::main()->fixedCoordinateSpaceBounds().height();
}

// At a height of 667 points, 83 becomes 83 * 667 / 568, about 97.5, before rounding; at 568 it
// stays 83.
double scaled(double value) {
    return roundedToScreenScale(value * screenHeightRatio());
}

}  // namespace

double CalculationViewStyle::defaultResultFontSize() const {
    switch (value_) {
        case Large:
            // Scaling would give about 70 at a height of 480; the short-device branch sets 62
            // instead.
            return isShortDevice() ? 62 : scaled(83);
        case Regular:
            return scaled(50);
        case Compact:
            return 43;
    }
    // Reached only by a value outside the three cases, which is then sized as Compact.
    return 43;
}

double CalculationViewStyle::defaultExpressionFontSize() const {
    switch (value_) {
        case Large:
            return scaled(40);
        case Regular:
            return scaled(30);
        case Compact:
            return scaled(26);
    }
    return scaled(26);
}

double CalculationViewStyle::bottomToBaselinePadding() const {
    switch (value_) {
        case Large:
            return isShortDevice() ? 15 : 25;
        case Regular:
            return 15;
        case Compact:
            return 10;
    }
    return 10;
}

double CalculationViewStyle::totalPaddingHeight() const {
    return bottomToBaselinePadding();
}

gfx::Font CalculationViewStyle::fontDescriptor() const {
    return CalcDisplayFontDescriptor();
}

gfx::Font CalculationViewStyle::defaultResultFont() const {
    return fontDescriptor().withSize(defaultResultFontSize());
}

gfx::Font CalculationViewStyle::defaultExpressionFont() const {
    return fontDescriptor().withSize(defaultExpressionFontSize());
}

double CalculationViewStyle::defaultTotalHeight() const {
    // The result font adds only its ascender, because the padding already covers the space from
    // its baseline to the bottom.
    return ceilToScreenScale(defaultExpressionFont().pointSize() + defaultResultFont().ascender() +
                             totalPaddingHeight());
}

// The 17 points are only a starting size: defaultResultFont() and defaultExpressionFont() replace
// them through withSize().
gfx::Font CalcDisplayFontDescriptor() {
    // Number spacing: proportional; character alternatives: the first set.
    return ultraLightAlwaysSystemFontOfSize(17).withFeatures(
        {gfx::FontFeature{"pnum", 1}, gfx::FontFeature{"salt", 1}});
}

bool isShortDevice() {
    // Both limits are inclusive and they nest: a height of 480 is short and compact, 568 is
    // compact only.
    return portraitHeight() <= 480;
}

bool isCompactDevice() {
    return portraitHeight() <= 568;
}

bool isBoldTextEnabled() {
    return gfx::Font::isBoldTextEnabled() || ui::Screen::main()->traitCollection().isBoldText();
}

double screenHeightRatio() {
    return portraitHeight() / 568;
}
