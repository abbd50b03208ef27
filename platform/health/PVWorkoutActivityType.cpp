/*
 * Answers questions about workout activity numbers by looking them up in the shared
 * PVObjectTypeCatalogue; nothing is stored here. Validity, deprecation, name and distance type all
 * go through one lookup that gives null for an unknown number, while the first and last numbers
 * come straight from the catalogue's map.
 */
#include "health/PVWorkoutActivityType.h"

#include "health/PVObjectTypeCatalogue.h"

namespace health {

namespace {

const PVObjectTypeCatalogue::WorkoutActivity* activity(PVWorkoutActivityType type) {
    const auto& activities = PVObjectTypeCatalogue::shared().workoutActivities();
    auto found = activities.find(type);
    return found == activities.end() ? nullptr : &found->second;
}

}  // namespace

PVWorkoutActivityType PVWorkoutActivityFirstType() {
    const auto& activities = PVObjectTypeCatalogue::shared().workoutActivities();
    return activities.empty() ? 0 : activities.begin()->first;
}

PVWorkoutActivityType PVWorkoutActivityLastDefinedType() {
    const auto& activities = PVObjectTypeCatalogue::shared().workoutActivities();
    // Starting from the first entry makes an empty catalogue give 0. After the loop this holds the
    // last key, in the map's iteration order, that is not 3000.
    PVWorkoutActivityType last = PVWorkoutActivityFirstType();
    for (const auto& [value, entry] : activities) {
        if (value != PVWorkoutActivityTypeOther)
            last = value;
    }
    return last;
}

bool PVWorkoutActivityTypeIsValid(PVWorkoutActivityType type) {
    return activity(type) != nullptr;
}

bool PVWorkoutActivityTypeIsDeprecated(PVWorkoutActivityType type) {
    const auto* entry = activity(type);
    // An unknown number also gives false, so this answer alone does not show that a type is valid.
    return entry && entry->deprecated;
}

std::optional<std::string> PVWorkoutActivityNameForActivityType(PVWorkoutActivityType type) {
    const auto* entry = activity(type);
    if (!entry)
        return std::nullopt;
    return entry->name;
}

PVQuantityTypePtr PVWorkoutDistanceTypeForActivityType(PVWorkoutActivityType type) {
    const auto* entry = activity(type);
    if (!entry || !entry->distanceTypeIdentifier)
        return nullptr;
    return PVObjectType::quantityTypeForIdentifier(*entry->distanceTypeIdentifier);
}

}  // namespace health
