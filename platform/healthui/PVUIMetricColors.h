#pragma once
// The colours of one kind of metric in context strips and chart annotations:
// gradient ends, key colour and the context view's texts and background. A
// value; the factories give the palettes of heart-rate contexts and sleep.

#include <cstdint>

#include "gfx/Color.h"

namespace healthui {

struct PVUIMetricColors {
    gfx::Color gradientTopColor;
    gfx::Color gradientBottomColor;
    gfx::Color keyColor;
    gfx::Color contextViewPrimaryTextColor;
    gfx::Color contextViewSecondaryTextColor;
    gfx::Color contextViewBackgroundColor;

    // Unselected context items: dark text on a light background (light text
    // on a dark one in the dark appearance).
    static PVUIMetricColors defaultContextViewColors();
    // Heart-rate contexts 0 all, 1 breathing, 2 workouts, 3 walking average,
    // 4 resting, 5 irregular rhythm; any other: all heart rate.
    static PVUIMetricColors metricColorsForHeartRateContext(int64_t context);
    static PVUIMetricColors sleepColors();
    static PVUIMetricColors vitalsColors();
    static PVUIMetricColors mindfulnessColors();

    bool operator==(const PVUIMetricColors&) const = default;
};

// The top colours of the workout and mindfulness gradients (the overlays of
// their heart-rate sessions).
gfx::Color pv_workoutGradientTopColor();
gfx::Color pv_mindfulnessGradientTopColor();
// The ends of the vitals gradient (the fill under a selected reference line).
gfx::Color pv_vitalsGradientTopColor();
gfx::Color pv_vitalsGradientBottomColor();

}  // namespace healthui
