#include "health/PVCategorySample.h"

#include "base/Assert.h"

namespace health {

PVCategorySample::PVCategorySample(PVCategoryTypePtr type,
                                   int64_t value,
                                   base::Date startDate,
                                   base::Date endDate,
                                   PVMetadata metadata,
                                   std::optional<PVDevice> device)
    : PVSample(type, startDate, endDate, std::move(metadata), std::move(device)),
      categoryType_(std::move(type)),
      value_(value) {}

std::shared_ptr<PVCategorySample> PVCategorySample::categorySampleWithType(
    PVCategoryTypePtr type,
    int64_t value,
    base::Date startDate,
    base::Date endDate,
    PVMetadata metadata,
    std::optional<PVDevice> device) {
    BASE_ASSERT(type != nullptr);
    return std::make_shared<PVCategorySample>(std::move(type), value, startDate, endDate,
                                              std::move(metadata), std::move(device));
}

std::string PVCategorySample::description() const {
    return PVSample::description() + " value " + std::to_string(value_);
}

}  // namespace health
