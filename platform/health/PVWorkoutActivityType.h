#pragma once
// The activities a workout can be (running, swimming, yoga …), numbered as
// the store's catalogue numbers them, with their names and the distance type
// each one records. Activity numbers outside the catalogue are not valid.

#include <cstdint>
#include <optional>
#include <string>

#include "health/PVQuantityType.h"

namespace health {

using PVWorkoutActivityType = int64_t;

inline constexpr PVWorkoutActivityType PVWorkoutActivityTypeRunning = 37;
inline constexpr PVWorkoutActivityType PVWorkoutActivityTypeWalking = 52;
inline constexpr PVWorkoutActivityType PVWorkoutActivityTypeCycling = 13;
inline constexpr PVWorkoutActivityType PVWorkoutActivityTypeSwimming = 46;
inline constexpr PVWorkoutActivityType PVWorkoutActivityTypeYoga = 57;
inline constexpr PVWorkoutActivityType PVWorkoutActivityTypeOther = 3000;

// The first and the last numbered activity of the catalogue (PVWorkoutActivityTypeOther
// stands apart, after them).
PVWorkoutActivityType PVWorkoutActivityFirstType();
PVWorkoutActivityType PVWorkoutActivityLastDefinedType();

// In the catalogue.
bool PVWorkoutActivityTypeIsValid(PVWorkoutActivityType type);
// Still valid but no longer offered for new workouts.
bool PVWorkoutActivityTypeIsDeprecated(PVWorkoutActivityType type);
// "PVWorkoutActivityTypeRunning"; nullopt for an activity not in the catalogue.
std::optional<std::string> PVWorkoutActivityNameForActivityType(PVWorkoutActivityType type);
// The quantity type of the distance the activity covers (walking and running
// distance for a run), nullptr for activities without one.
PVQuantityTypePtr PVWorkoutDistanceTypeForActivityType(PVWorkoutActivityType type);

}  // namespace health
