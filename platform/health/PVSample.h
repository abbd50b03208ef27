#pragma once
// An object that covers a span of time, from its start to its end date (equal
// for instantaneous readings), of a sample type.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "health/PVObject.h"
#include "health/PVSampleType.h"

namespace health {

class PVSample : public PVObject {
  public:
    const PVSampleTypePtr& sampleType() const { return sampleType_; }
    PVObjectTypePtr objectType() const override { return sampleType_; }
    base::Date startDate() const { return startDate_; }
    base::Date endDate() const { return endDate_; }
    // End minus start, in seconds.
    double duration() const { return endDate_.timeIntervalSince(startDate_); }

    std::string description() const override;

  protected:
    PVSample(PVSampleTypePtr type,
             base::Date startDate,
             base::Date endDate,
             PVMetadata metadata,
             std::optional<PVDevice> device)
        : PVObject(std::move(metadata), std::move(device)),
          sampleType_(std::move(type)),
          startDate_(startDate),
          endDate_(endDate) {}

  private:
    PVSampleTypePtr sampleType_;
    base::Date startDate_;
    base::Date endDate_;
};

using PVSamplePtr = std::shared_ptr<PVSample>;
using PVSampleArray = std::vector<PVSamplePtr>;

}  // namespace health
