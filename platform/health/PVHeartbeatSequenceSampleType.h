#pragma once
// The series type of heartbeat series (PVDataTypeIdentifierHeartbeatSeries).

#include <memory>

#include "health/PVSeriesType.h"

namespace health {

class PVHeartbeatSequenceSampleType : public PVSeriesType {
  public:
    using PVSeriesType::PVSeriesType;

    static std::shared_ptr<const PVHeartbeatSequenceSampleType> heartbeatSequenceType();
};

}  // namespace health
