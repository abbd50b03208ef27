#pragma once
// The sample type of workouts (there is one).

#include <memory>
#include <string>

#include "health/PVSampleType.h"

namespace health {

class PVWorkoutType : public PVSampleType {
  public:
    PVWorkoutType(int64_t code, std::string identifier)
        : PVSampleType(code, std::move(identifier), PVObjectTypeKind::Workout) {}

    static std::shared_ptr<const PVWorkoutType> dataTypeWithCode(int64_t code);
};

using PVWorkoutTypePtr = std::shared_ptr<const PVWorkoutType>;

}  // namespace health
