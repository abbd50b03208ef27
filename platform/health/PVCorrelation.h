#pragma once
// A sample that groups samples taken together (a blood-pressure reading: its
// systolic and diastolic samples). The members are saved with it and are
// samples of their own.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "health/PVCorrelationType.h"
#include "health/PVSample.h"

namespace health {

class PVCorrelation : public PVSample {
  public:
    PVCorrelation(PVCorrelationTypePtr type,
                  base::Date startDate,
                  base::Date endDate,
                  PVSampleArray objects,
                  PVMetadata metadata,
                  std::optional<PVDevice> device);

    // A null type or a null member is a programming error; whether the members
    // fit the type is checked on save.
    static std::shared_ptr<PVCorrelation> correlationWithType(PVCorrelationTypePtr type,
                                                              base::Date startDate,
                                                              base::Date endDate,
                                                              PVSampleArray objects,
                                                              PVMetadata metadata = {},
                                                              std::optional<PVDevice> device = {});

    const PVCorrelationTypePtr& correlationType() const { return correlationType_; }
    // The members, in the order given (each member once).
    const PVSampleArray& objects() const { return objects_; }
    PVSampleArray objectsForType(const PVObjectType& type) const;

    std::string description() const override;

  private:
    PVCorrelationTypePtr correlationType_;
    PVSampleArray objects_;
};

using PVCorrelationPtr = std::shared_ptr<PVCorrelation>;

}  // namespace health
