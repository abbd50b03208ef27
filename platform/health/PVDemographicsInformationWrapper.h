#pragma once
// The user's characteristics read together, as the profile and onboarding
// pages want them: the birth date's components and the four coded values,
// the names of the key-value domain's names dictionary, and the latest
// height and weight samples (each absent where the user has not set it).

#include <optional>
#include <string>

#include "base/DateComponents.h"
#include "health/PVCharacteristicValues.h"
#include "health/PVQuantity.h"

namespace health {

struct PVDemographicsInformationWrapper {
    std::optional<base::DateComponents> dateOfBirthComponents;
    std::optional<PVBiologicalSexObject> biologicalSexObject;
    std::optional<PVBloodTypeObject> bloodTypeObject;
    std::optional<PVFitzpatrickSkinTypeObject> fitzpatrickSkinTypeObject;
    std::optional<PVWheelchairUseObject> wheelchairUseObject;
    std::optional<std::string> firstName;
    std::optional<std::string> lastName;
    std::optional<PVQuantity> heightQuantity;
    std::optional<PVQuantity> weightQuantity;
};

}  // namespace health
