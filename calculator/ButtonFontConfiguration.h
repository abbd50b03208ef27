#pragma once
// The fonts a key grid sets its titles in: one for the top-row function keys,
// one for the digits, one for the basic operators and, for the scientific
// grid only, one for the scientific keys. Three fixed sets, made once and
// shared. A value.

#include <optional>

#include "gfx/Font.h"

// Size factors of the raised and lowered parts of key titles.
inline constexpr double kSuperscriptFontScale = 0.7;
inline constexpr double kSubscriptFontScale = 0.6;

struct ButtonFontConfiguration {
    gfx::Font basicFont;                      // Clear, AllClear, Invert, Percent
    gfx::Font digitFont;                      // the digits, Comma, and the base of Decimal's font
    gfx::Font basicOperatorFont;              // ÷ × − + =
    std::optional<gfx::Font> scientificFont;  // absent: scientific keys have no title

    static const ButtonFontConfiguration& basicKeypadFontConfiguration();
    static const ButtonFontConfiguration& basicCompactKeypadFontConfiguration();
    static const ButtonFontConfiguration& scientificKeypadFontConfiguration();
};
