#pragma once
// The colours of the three activity metrics (move, exercise, stand): the two
// ends of their gradients and the colour of their plain texts. Values; not
// the context-strip palettes of PVUIMetricColors.

#include "gfx/Color.h"

namespace healthui {

struct PVMetricColors {
    gfx::Color gradientLightColor;
    gfx::Color gradientDarkColor;
    gfx::Color nonGradientTextColor;

    // Move.
    static PVMetricColors energyColors();
    // Exercise.
    static PVMetricColors briskColors();
    // Stand.
    static PVMetricColors sedentaryColors();

    bool operator==(const PVMetricColors&) const = default;
};

}  // namespace healthui
