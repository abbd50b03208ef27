#pragma once
// The palette of the interactive activity chart: per ring (move, exercise,
// stand) the colour of its dashed goal line and the two ends of the bar
// gradients for a period that met its goal and one that missed it.

#include "gfx/Color.h"

namespace healthui {

gfx::Color pv_activityMoveGoalLineColor();
gfx::Color pv_activityMoveGoalMetGradientTopColor();
gfx::Color pv_activityMoveGoalMetGradientBottomColor();
gfx::Color pv_activityMoveGoalMissedGradientTopColor();
gfx::Color pv_activityMoveGoalMissedGradientBottomColor();

gfx::Color pv_activityExerciseGoalLineColor();
gfx::Color pv_activityExerciseGoalMetGradientTopColor();
gfx::Color pv_activityExerciseGoalMetGradientBottomColor();
gfx::Color pv_activityExerciseGoalMissedGradientTopColor();
gfx::Color pv_activityExerciseGoalMissedGradientBottomColor();

gfx::Color pv_activityStandGoalLineColor();
gfx::Color pv_activityStandGoalMetGradientTopColor();
gfx::Color pv_activityStandGoalMetGradientBottomColor();
gfx::Color pv_activityStandGoalMissedGradientTopColor();
gfx::Color pv_activityStandGoalMissedGradientBottomColor();

}  // namespace healthui
