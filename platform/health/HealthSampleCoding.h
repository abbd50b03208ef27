#pragma once
// How the store keeps the bodies of documents, heartbeat series and workout
// routes: one property-list value per sample, in the objects table's payload
// column. Not the columns every sample has (dates, source, device, metadata).

#include <optional>

#include "base/Value.h"
#include "health/PVSample.h"

namespace health {

class HealthSampleCoding {
  public:
    // The payload of a document, heartbeat series or workout route; nothing
    // for any other sample.
    static std::optional<base::Value> encodePayload(const PVSample& sample);

    // The sample of that type back from its payload; nullptr when the type is
    // none of those kinds or the payload is not one this store wrote.
    static PVSamplePtr decodePayload(const PVSampleType& type,
                                     const base::Value& payload,
                                     base::Date start,
                                     base::Date end,
                                     PVMetadata metadata,
                                     std::optional<PVDevice> device);
};

}  // namespace health
