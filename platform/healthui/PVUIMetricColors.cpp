/*
 * Builds colour palettes as plain values, with no state kept between calls. The tinted palettes go
 * through one helper that derives all six fields from the two gradient ends, while the neutral
 * palette spells out each field as a dynamic colour. The free functions at the end read single
 * gradient ends out of these same palettes, so a change to a palette reaches them too.
 */
#include "healthui/PVUIMetricColors.h"

namespace healthui {

namespace {

// Fills the struct by position, so reordering its colour fields would silently swap colours. The
// top colour serves three times, as gradient top, key colour and context background; the texts on
// it are white and white at 0.6.
PVUIMetricColors selected(gfx::Color top, gfx::Color bottom) {
    return {top, bottom, top, gfx::Color::white(), gfx::Color::fromWhite(1, 0.6), top};
}

}  // namespace

PVUIMetricColors PVUIMetricColors::defaultContextViewColors() {
    // Dynamic, so that unselected items read in the dark appearance too.
    using gfx::Color;
    // In each pair the light appearance comes first: primary text goes from black to white while
    // the background goes from 0.95 to 0.17.
    return {Color::dynamic(Color::fromWhite(0.95), Color::fromWhite(0.2)),
            Color::dynamic(Color::fromWhite(0.9), Color::fromWhite(0.15)),
            Color::dynamic(Color::fromWhite(0.4), Color::fromWhite(0.7)),
            Color::dynamic(Color::black(), Color::white()),
            Color::dynamic(Color::fromWhite(0.45), Color::fromWhite(0.62)),
            Color::dynamic(Color::fromWhite(0.95), Color::fromWhite(0.17))};
}

PVUIMetricColors PVUIMetricColors::metricColorsForHeartRateContext(int64_t context) {
    switch (context) {
        case 1:  // breathing sessions
            return mindfulnessColors();
        case 2:  // workouts
            return selected(gfx::Color::fromRGB(0.58, 0.93, 0.0),
                            gfx::Color::fromRGB(0.28, 0.72, 0.0));
        case 3:  // walking average
            return selected(gfx::Color::fromRGB(1.0, 0.45, 0.45),
                            gfx::Color::fromRGB(0.85, 0.2, 0.3));
        case 4:  // resting
            return selected(gfx::Color::fromRGB(0.98, 0.38, 0.52),
                            gfx::Color::fromRGB(0.8, 0.12, 0.33));
        case 5:  // irregular rhythm
            return selected(gfx::Color::fromRGB(0.74, 0.13, 0.2),
                            gfx::Color::fromRGB(0.55, 0.05, 0.12));
        // Context 0 has no case of its own and lands here together with unknown and negative
        // values.
        default:
            return vitalsColors();
    }
}

PVUIMetricColors PVUIMetricColors::vitalsColors() {
    return selected(gfx::Color::fromRGB(1.0, 0.33, 0.35), gfx::Color::fromRGB(0.93, 0.1, 0.25));
}

PVUIMetricColors PVUIMetricColors::sleepColors() {
    return selected(gfx::Color::fromRGB(0.2, 0.8, 0.85), gfx::Color::fromRGB(0.1, 0.55, 0.75));
}

PVUIMetricColors PVUIMetricColors::mindfulnessColors() {
    return selected(gfx::Color::fromRGB(0.35, 0.8, 0.95), gfx::Color::fromRGB(0.2, 0.6, 0.85));
}

gfx::Color pv_workoutGradientTopColor() {
    // Workouts have no factory of their own, so the colour is looked up through context 2.
    return PVUIMetricColors::metricColorsForHeartRateContext(2).gradientTopColor;
}

gfx::Color pv_mindfulnessGradientTopColor() {
    return PVUIMetricColors::mindfulnessColors().gradientTopColor;
}

gfx::Color pv_vitalsGradientTopColor() {
    return PVUIMetricColors::vitalsColors().gradientTopColor;
}

gfx::Color pv_vitalsGradientBottomColor() {
    return PVUIMetricColors::vitalsColors().gradientBottomColor;
}

}  // namespace healthui
