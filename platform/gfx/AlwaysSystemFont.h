#pragma once
// The text library's "always-system" interface fonts: the system face at a
// fixed weight that stays the system face whatever the user's text settings
// (the bold-text setting and the content size do not change it). Free
// functions over Font; not a font of its own.

#include <optional>

#include "gfx/Font.h"

namespace gfx {

// The interface font types of the platform's text library that have an
// always-system form; the numbers are the library's.
enum class AlwaysSystemFontType : int {
    UltraLight = 139,
    Thin = 140,
};

// The always-system font of that type at `size` points; absent for a type the
// library does not know (as a raw number) or when the system face cannot be
// loaded.
std::optional<Font> alwaysSystemFont(AlwaysSystemFontType type, double size);
std::optional<Font> alwaysSystemFont(int type, double size);

}  // namespace gfx
