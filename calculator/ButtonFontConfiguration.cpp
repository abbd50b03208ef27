/*
 * Builds three fixed font sets, each on its first use, and hands out references to them that stay
 * valid while the program runs.
 */
#include "ButtonFontConfiguration.h"

namespace {

using gfx::Font;
using gfx::FontWeight;

}  // namespace

const ButtonFontConfiguration& ButtonFontConfiguration::basicKeypadFontConfiguration() {
    // The order is that of the fields: function keys 30, digits 36, operators 42, and nullopt for
    // scientificFont.
    static const ButtonFontConfiguration configuration{Font::systemFont(30), Font::systemFont(36),
                                                       Font::systemFont(42), std::nullopt};
    return configuration;
}

const ButtonFontConfiguration& ButtonFontConfiguration::basicCompactKeypadFontConfiguration() {
    // Each size is 4 points below its counterpart in the basic set.
    static const ButtonFontConfiguration configuration{Font::systemFont(26), Font::systemFont(32),
                                                       Font::systemFont(38), std::nullopt};
    return configuration;
}

const ButtonFontConfiguration& ButtonFontConfiguration::scientificKeypadFontConfiguration() {
    static const ButtonFontConfiguration configuration{
        Font::systemFont(18, FontWeight::Medium), Font::systemFont(24),
        Font::systemFont(27, FontWeight::Medium), Font::systemFont(15, FontWeight::Medium)};
    return configuration;
}
