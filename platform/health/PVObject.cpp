#include "health/PVObject.h"

#include "base/Assert.h"

#include "health/PVCategorySample.h"
#include "health/PVCorrelation.h"
#include "health/PVQuantitySample.h"
#include "health/PVSample.h"
#include "health/PVWorkout.h"

namespace health {

std::string PVObject::description() const {
    PVObjectTypePtr type = objectType();
    return "<" + (type ? type->identifier() : std::string("?")) + " " + uuid_.uuidString() + ">";
}

std::string PVSample::description() const {
    return PVObject::description() + " " + startDate_.iso8601() + " - " + endDate_.iso8601();
}

PVQuantitySample::PVQuantitySample(PVQuantityTypePtr type,
                                   PVQuantity quantity,
                                   base::Date startDate,
                                   base::Date endDate,
                                   PVMetadata metadata,
                                   std::optional<PVDevice> device,
                                   int64_t count)
    : PVSample(type, startDate, endDate, std::move(metadata), std::move(device)),
      quantityType_(std::move(type)),
      quantity_(std::move(quantity)),
      count_(count) {}

std::shared_ptr<PVQuantitySample> PVQuantitySample::quantitySampleWithType(
    PVQuantityTypePtr type,
    const PVQuantity& quantity,
    base::Date startDate,
    base::Date endDate,
    PVMetadata metadata,
    std::optional<PVDevice> device,
    int64_t count) {
    BASE_ASSERT(type != nullptr);
    BASE_ASSERT(count >= 1);
    return std::make_shared<PVQuantitySample>(std::move(type), quantity, startDate, endDate,
                                              std::move(metadata), std::move(device), count);
}

std::string PVQuantitySample::description() const {
    std::string text = quantity_.description();
    if (count_ > 1)
        text += " (" + std::to_string(count_) + " readings)";
    return PVSample::description() + " " + text;
}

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

PVCorrelation::PVCorrelation(PVCorrelationTypePtr type,
                             base::Date startDate,
                             base::Date endDate,
                             PVSampleArray objects,
                             PVMetadata metadata,
                             std::optional<PVDevice> device)
    : PVSample(type, startDate, endDate, std::move(metadata), std::move(device)),
      correlationType_(std::move(type)) {
    for (PVSamplePtr& object : objects) {
        BASE_ASSERT(object != nullptr);
        bool seen = false;
        for (const PVSamplePtr& kept : objects_)
            seen = seen || kept == object;
        if (!seen)
            objects_.push_back(std::move(object));
    }
}

std::shared_ptr<PVCorrelation> PVCorrelation::correlationWithType(PVCorrelationTypePtr type,
                                                                  base::Date startDate,
                                                                  base::Date endDate,
                                                                  PVSampleArray objects,
                                                                  PVMetadata metadata,
                                                                  std::optional<PVDevice> device) {
    BASE_ASSERT(type != nullptr);
    return std::make_shared<PVCorrelation>(std::move(type), startDate, endDate, std::move(objects),
                                           std::move(metadata), std::move(device));
}

PVSampleArray PVCorrelation::objectsForType(const PVObjectType& type) const {
    PVSampleArray result;
    for (const PVSamplePtr& object : objects_) {
        if (object->sampleType() && object->sampleType()->code() == type.code())
            result.push_back(object);
    }
    return result;
}

std::string PVCorrelation::description() const {
    return PVSample::description() + " " + std::to_string(objects_.size()) + " objects";
}

}  // namespace health
