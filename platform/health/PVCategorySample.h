#pragma once
// A sample of a category type: one enumerated value over its span (asleep
// from 23:10 to 06:40).

#include <memory>
#include <optional>
#include <string>

#include "health/PVCategoryType.h"
#include "health/PVSample.h"

namespace health {

class PVCategorySample : public PVSample {
  public:
    PVCategorySample(PVCategoryTypePtr type,
                     int64_t value,
                     base::Date startDate,
                     base::Date endDate,
                     PVMetadata metadata,
                     std::optional<PVDevice> device);

    // A null type is a programming error; whether value is one of the type's
    // is checked on save.
    static std::shared_ptr<PVCategorySample> categorySampleWithType(
        PVCategoryTypePtr type,
        int64_t value,
        base::Date startDate,
        base::Date endDate,
        PVMetadata metadata = {},
        std::optional<PVDevice> device = {});

    const PVCategoryTypePtr& categoryType() const { return categoryType_; }
    int64_t value() const { return value_; }

    std::string description() const override;

  private:
    PVCategoryTypePtr categoryType_;
    int64_t value_;
};

using PVCategorySamplePtr = std::shared_ptr<PVCategorySample>;

}  // namespace health
