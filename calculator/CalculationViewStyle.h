#pragma once
// The sizing vocabulary of the calculator's display: its three styles (Large
// in portrait, Compact in landscape, Regular unused) with a table of font
// sizes, paddings and heights scaled to the screen, the display typeface with
// its number features, and the device traits that several views read (a
// short screen, a compact screen, the bold-text setting). A value with equality
// by case; the traits are read from the main screen.

#include <cstddef>
#include <functional>

#include "gfx/Font.h"

class CalculationViewStyle {
  public:
    enum Value : int { Large = 0, Regular = 1, Compact = 2 };

    constexpr CalculationViewStyle(Value value = Large) : value_(value) {}
    constexpr operator Value() const { return value_; }

    double defaultResultFontSize() const;
    double defaultExpressionFontSize() const;
    double bottomToBaselinePadding() const;
    double totalPaddingHeight() const;

    gfx::Font fontDescriptor() const;
    gfx::Font defaultResultFont() const;
    gfx::Font defaultExpressionFont() const;
    // Expression size + the result font's ascender + the padding, up to whole pixels.
    double defaultTotalHeight() const;

  private:
    Value value_;
};

template <>
struct std::hash<CalculationViewStyle> {
    size_t operator()(CalculationViewStyle style) const noexcept {
        return static_cast<size_t>(static_cast<CalculationViewStyle::Value>(style));
    }
};

// The ultra-light always-system face at 17 points with proportional numbers
// and the first set of character alternatives.
gfx::Font CalcDisplayFontDescriptor();

// The main screen's portrait height is at most 480 points.
bool isShortDevice();
// … at most 568 points.
bool isCompactDevice();
// The bold-text accessibility setting.
bool isBoldTextEnabled();
// The main screen's portrait height divided by 568.
double screenHeightRatio();
