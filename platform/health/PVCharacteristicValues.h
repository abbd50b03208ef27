#pragma once
// The values of the user's characteristics, and the small objects the store's
// getters answer them in. Their names ("PVBloodTypeAPositive") come from the
// type catalogue (PVCharacteristicType::nameForValue).

#include <cstdint>

namespace health {

enum PVBiologicalSex : int64_t {
    PVBiologicalSexNotSet = 0,
    PVBiologicalSexFemale = 1,
    PVBiologicalSexMale = 2,
    PVBiologicalSexOther = 3,
};

enum PVBloodType : int64_t {
    PVBloodTypeNotSet = 0,
    PVBloodTypeAPositive = 1,
    PVBloodTypeANegative = 2,
    PVBloodTypeBPositive = 3,
    PVBloodTypeBNegative = 4,
    PVBloodTypeABPositive = 5,
    PVBloodTypeABNegative = 6,
    PVBloodTypeOPositive = 7,
    PVBloodTypeONegative = 8,
};

enum PVFitzpatrickSkinType : int64_t {
    PVFitzpatrickSkinTypeNotSet = 0,
    PVFitzpatrickSkinTypeI = 1,
    PVFitzpatrickSkinTypeII = 2,
    PVFitzpatrickSkinTypeIII = 3,
    PVFitzpatrickSkinTypeIV = 4,
    PVFitzpatrickSkinTypeV = 5,
    PVFitzpatrickSkinTypeVI = 6,
};

enum PVWheelchairUse : int64_t {
    PVWheelchairUseNotSet = 0,
    PVWheelchairUseNo = 1,
    PVWheelchairUseYes = 2,
};

struct PVBiologicalSexObject {
    PVBiologicalSex biologicalSex = PVBiologicalSexNotSet;
};
struct PVBloodTypeObject {
    PVBloodType bloodType = PVBloodTypeNotSet;
};
struct PVFitzpatrickSkinTypeObject {
    PVFitzpatrickSkinType skinType = PVFitzpatrickSkinTypeNotSet;
};
struct PVWheelchairUseObject {
    PVWheelchairUse wheelchairUse = PVWheelchairUseNotSet;
};

}  // namespace health
