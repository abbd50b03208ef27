/*
 * Builds the three metric palettes from fixed 0–255 channel values, returning a new value per
 * call.
 */
#include "healthui/PVMetricColors.h"

namespace healthui {

namespace {

// Dividing by 255.0 avoids integer division: 58 gives about 0.227, not 0.
gfx::Color rgb(int r, int g, int b) {
    return gfx::Color(r / 255.0, g / 255.0, b / 255.0, 1);
}

}  // namespace

// Initialisers follow the struct's field order: light end, dark end, plain text.
PVMetricColors PVMetricColors::energyColors() {
    return {rgb(255, 58, 92), rgb(226, 0, 40), rgb(250, 17, 79)};
}

PVMetricColors PVMetricColors::briskColors() {
    return {rgb(196, 255, 46), rgb(118, 217, 0), rgb(153, 255, 1)};
}

PVMetricColors PVMetricColors::sedentaryColors() {
    return {rgb(0, 250, 214), rgb(0, 190, 220), rgb(0, 245, 234)};
}

}  // namespace healthui
