#pragma once
// The fonts of the stocks screens: the light face of numbers and status
// texts and the medium face of titles, both of the system family.

#include "gfx/Font.h"

class StocksStyle {
  public:
    static StocksStyle& sharedStyle();

    gfx::Font lightFontOfSize(double size) const;
    gfx::Font mediumFontOfSize(double size) const;
};
