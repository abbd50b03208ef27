#pragma once
// An object type whose objects are samples over a span of time (quantities,
// categories, correlations, workouts, documents, series).

#include <memory>

#include "health/PVObjectType.h"

namespace health {

class PVSampleType : public PVObjectType {
  public:
    // nullptr when the code is unknown or not of a sample type.
    static std::shared_ptr<const PVSampleType> dataTypeWithCode(int64_t code);

  protected:
    using PVObjectType::PVObjectType;
};

using PVSampleTypePtr = std::shared_ptr<const PVSampleType>;

}  // namespace health
