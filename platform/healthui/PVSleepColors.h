#pragma once
// The colours of sleep in charts and panels: the key colour of its
// annotation, selection line and synthetic chart types.

#include "gfx/Color.h"

namespace healthui {

gfx::Color pv_sleepKeyColor();

}  // namespace healthui
