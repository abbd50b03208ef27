#pragma once
// The colours of sleep in charts and panels: the key colour of its
// annotation, selection line and synthetic chart types, and the gradient
// ends of time in bed and time asleep (from the sleep metric colours).

#include "gfx/Color.h"

namespace healthui {

gfx::Color pv_sleepKeyColor();
gfx::Color pv_sleepGradientTopColor();
gfx::Color pv_sleepGradientBottomColor();
gfx::Color pv_sleepAsleepGradientTopColor();
gfx::Color pv_sleepAsleepGradientBottomColor();

}  // namespace healthui
