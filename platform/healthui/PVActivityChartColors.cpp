/*
 * Derives the chart's colours from three PVMetricColors palettes: energy for move, brisk for
 * exercise and sedentary for stand. Within a ring, the goal line and the bottom of a met bar share
 * the dark gradient colour, and the top of the bar takes the light one. Missed bars use the same
 * pair after it has passed through missed(). Nothing is cached here, so each call asks
 * PVMetricColors again.
 */
#include "healthui/PVActivityChartColors.h"

#include "healthui/PVMetricColors.h"

namespace healthui {

namespace {

// Missed periods keep the ring's hue but recede behind the met ones.
constexpr double kMissedAlpha = 0.4;

// The goal line takes the ring's darker end so that it reads on a white plot.
gfx::Color lineColor(const PVMetricColors& colors) {
    return colors.gradientDarkColor;
}

// Both ends of a missed gradient go through here with one alpha, so the bar fades evenly from top
// to bottom.
gfx::Color missed(gfx::Color color) {
    return color.withAlpha(kMissedAlpha);
}

}  // namespace

gfx::Color pv_activityMoveGoalLineColor() {
    return lineColor(PVMetricColors::energyColors());
}
gfx::Color pv_activityMoveGoalMetGradientTopColor() {
    return PVMetricColors::energyColors().gradientLightColor;
}
gfx::Color pv_activityMoveGoalMetGradientBottomColor() {
    return PVMetricColors::energyColors().gradientDarkColor;
}
gfx::Color pv_activityMoveGoalMissedGradientTopColor() {
    return missed(PVMetricColors::energyColors().gradientLightColor);
}
gfx::Color pv_activityMoveGoalMissedGradientBottomColor() {
    return missed(PVMetricColors::energyColors().gradientDarkColor);
}

// Same pattern as the move ring. PVActivityRingView draws its exercise ring from this palette too,
// so switching to another one here alone would make chart and rings disagree.
gfx::Color pv_activityExerciseGoalLineColor() {
    return lineColor(PVMetricColors::briskColors());
}
gfx::Color pv_activityExerciseGoalMetGradientTopColor() {
    return PVMetricColors::briskColors().gradientLightColor;
}
gfx::Color pv_activityExerciseGoalMetGradientBottomColor() {
    return PVMetricColors::briskColors().gradientDarkColor;
}
gfx::Color pv_activityExerciseGoalMissedGradientTopColor() {
    return missed(PVMetricColors::briskColors().gradientLightColor);
}
gfx::Color pv_activityExerciseGoalMissedGradientBottomColor() {
    return missed(PVMetricColors::briskColors().gradientDarkColor);
}

// The stand ring's palette is the one named sedentary, here as in PVActivityRingView.
gfx::Color pv_activityStandGoalLineColor() {
    return lineColor(PVMetricColors::sedentaryColors());
}
gfx::Color pv_activityStandGoalMetGradientTopColor() {
    return PVMetricColors::sedentaryColors().gradientLightColor;
}
gfx::Color pv_activityStandGoalMetGradientBottomColor() {
    return PVMetricColors::sedentaryColors().gradientDarkColor;
}
gfx::Color pv_activityStandGoalMissedGradientTopColor() {
    return missed(PVMetricColors::sedentaryColors().gradientLightColor);
}
gfx::Color pv_activityStandGoalMissedGradientBottomColor() {
    return missed(PVMetricColors::sedentaryColors().gradientDarkColor);
}

}  // namespace healthui
