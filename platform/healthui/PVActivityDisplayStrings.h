#pragma once
// Value-of-goal texts of the activity rings in the user's units: "208/450
// kcal", "22/30 min", "3/12 hr". A missing value or goal reads "--". With
// withoutUnit the unit word is left out (callers that set it apart); without
// withGoal only the value is written.

#include <optional>
#include <string>

#include "health/PVQuantity.h"
#include "health/PVUnit.h"

namespace healthui {

class PVDisplayTypeController;
class PVUnitPreferenceController;

// In the unit of active energy (display type 8) that the user prefers.
std::string PVLocalizedDisplayStringForEnergyBurned(const std::optional<health::PVQuantity>& burned,
                                                    const std::optional<health::PVQuantity>& goal,
                                                    const PVDisplayTypeController& displayTypes,
                                                    const PVUnitPreferenceController& units,
                                                    bool withoutUnit = false,
                                                    bool withGoal = true);
// The same in a given energy unit.
std::string PVLocalizedDisplayStringForEnergyBurnedInUnit(
    const std::optional<health::PVQuantity>& burned,
    const std::optional<health::PVQuantity>& goal,
    const health::PVUnit& energyUnit,
    bool withoutUnit = false,
    bool withGoal = true);
// In minutes.
std::string PVLocalizedDisplayStringForQuenvarExerciseTime(
    const std::optional<health::PVQuantity>& time,
    const std::optional<health::PVQuantity>& goal,
    bool withoutUnit = false,
    bool withGoal = true);
// As a count of hours.
std::string PVLocalizedDisplayStringForQuenvarStandHours(
    const std::optional<health::PVQuantity>& hours,
    const std::optional<health::PVQuantity>& goal,
    bool withoutUnit = false,
    bool withGoal = true);

}  // namespace healthui
