#pragma once
// A sample type whose samples carry a series of readings (workout routes,
// heartbeat series).

#include <memory>
#include <string>

#include "health/PVSampleType.h"

namespace health {

class PVSeriesType : public PVSampleType {
  public:
    PVSeriesType(int64_t code, std::string identifier)
        : PVSampleType(code, std::move(identifier), PVObjectTypeKind::Series) {}

    static std::shared_ptr<const PVSeriesType> dataTypeWithCode(int64_t code);
};

using PVSeriesTypePtr = std::shared_ptr<const PVSeriesType>;

}  // namespace health
