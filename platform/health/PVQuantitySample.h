#pragma once
// A sample of a quantity type: one quantity over its span, or (count > 1) the
// sum of a series of readings for a cumulative type, or their average for a
// discrete one.

#include <memory>
#include <optional>
#include <string>

#include "health/PVQuantity.h"
#include "health/PVQuantityType.h"
#include "health/PVSample.h"

namespace health {

class PVQuantitySample : public PVSample {
  public:
    // Use the factories; public for std::make_shared.
    PVQuantitySample(PVQuantityTypePtr type,
                     PVQuantity quantity,
                     base::Date startDate,
                     base::Date endDate,
                     PVMetadata metadata,
                     std::optional<PVDevice> device,
                     int64_t count);

    // A null type is a programming error; whether the quantity's unit fits the
    // type is checked when the sample is saved (PVValidateObjectForSave).
    static std::shared_ptr<PVQuantitySample> quantitySampleWithType(
        PVQuantityTypePtr type,
        const PVQuantity& quantity,
        base::Date startDate,
        base::Date endDate,
        PVMetadata metadata = {},
        std::optional<PVDevice> device = {},
        int64_t count = 1);

    const PVQuantityTypePtr& quantityType() const { return quantityType_; }
    const PVQuantity& quantity() const { return quantity_; }
    // How many readings the sample stands for (1 for a single reading).
    int64_t count() const { return count_; }

    std::string description() const override;

  private:
    PVQuantityTypePtr quantityType_;
    PVQuantity quantity_;
    int64_t count_ = 1;
};

using PVQuantitySamplePtr = std::shared_ptr<PVQuantitySample>;

}  // namespace health
