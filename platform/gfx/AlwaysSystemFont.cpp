#include "gfx/AlwaysSystemFont.h"

namespace gfx {

std::optional<Font> alwaysSystemFont(AlwaysSystemFontType type, double size) {
    return alwaysSystemFont(static_cast<int>(type), size);
}

std::optional<Font> alwaysSystemFont(int type, double size) {
    FontWeight weight;
    switch (type) {
        case static_cast<int>(AlwaysSystemFontType::UltraLight):
            weight = FontWeight::UltraLight;
            break;
        case static_cast<int>(AlwaysSystemFontType::Thin):
            weight = FontWeight::Thin;
            break;
        default:
            return std::nullopt;
    }
    // Font::systemFont never follows the bold-text setting (only preferred
    // fonts do), so the weight asked for is the weight drawn.
    Font font = Font::systemFont(size, weight);
    if (font.resolvedFamilyName().empty())
        return std::nullopt;
    return font;
}

}  // namespace gfx
