/*
 * Looks up the sleep metric colours on each call. The plain gradient pair is made translucent with
 * alpha 0.55, while the asleep pair uses the same two colours unchanged, so the two pairs differ
 * only in opacity.
 */
#include "healthui/PVSleepColors.h"

#include "healthui/PVUIMetricColors.h"

namespace healthui {

gfx::Color pv_sleepKeyColor() {
    return PVUIMetricColors::sleepColors().keyColor;
}

gfx::Color pv_sleepGradientTopColor() {
    return PVUIMetricColors::sleepColors().gradientTopColor.withAlpha(0.55);
}

gfx::Color pv_sleepGradientBottomColor() {
    return PVUIMetricColors::sleepColors().gradientBottomColor.withAlpha(0.55);
}

gfx::Color pv_sleepAsleepGradientTopColor() {
    return PVUIMetricColors::sleepColors().gradientTopColor;
}

gfx::Color pv_sleepAsleepGradientBottomColor() {
    return PVUIMetricColors::sleepColors().gradientBottomColor;
}

}  // namespace healthui
