/*
 * Hands out the system font in two weights through one shared, stateless object made on first use.
 */
#include "stocks/StocksStyle.h"

StocksStyle& StocksStyle::sharedStyle() {
    static StocksStyle style;
    return style;
}

gfx::Font StocksStyle::lightFontOfSize(double size) const {
    return gfx::Font::systemFont(size, gfx::FontWeight::Light);
}

gfx::Font StocksStyle::mediumFontOfSize(double size) const {
    return gfx::Font::systemFont(size, gfx::FontWeight::Medium);
}
