#pragma once
// The user's characteristics read together, as the profile and onboarding
// pages want them: the birth date's components and the four coded values
// (absent where the user has not set them).

#include <optional>

#include "base/DateComponents.h"
#include "health/PVCharacteristicValues.h"

namespace health {

struct PVDemographicsInformationWrapper {
    std::optional<base::DateComponents> dateOfBirthComponents;
    std::optional<PVBiologicalSexObject> biologicalSexObject;
    std::optional<PVBloodTypeObject> bloodTypeObject;
    std::optional<PVFitzpatrickSkinTypeObject> fitzpatrickSkinTypeObject;
    std::optional<PVWheelchairUseObject> wheelchairUseObject;
};

}  // namespace health
