#pragma once
// How far the tallest marks of a language's script reach above and below a
// font's line (pango's ink extents of the language's excessive-line-height
// characters against the font's own ascender and descender). Zero for languages whose
// script stays inside the line, and for those without a character set here.

#include <string>

#include "gfx/Font.h"
#include "gfx/Geometry.h"

namespace gfx {

// The characters whose marks stack above or below the line ("th", "hi"; empty
// for other languages).
std::string excessiveLineHeightCharacters(const std::string& languageCode);
// Top and bottom outsets in points (left and right 0), never negative.
EdgeInsets languageOutsets(const Font& font, const std::string& languageCode);

}  // namespace gfx
