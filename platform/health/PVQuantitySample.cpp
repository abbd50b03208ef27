/*
 * Builds samples that pair a quantity with a type and a time span. The factory checks the type and
 * the count, then the constructor hands the shared fields to PVSample and keeps the quantity, its
 * typed type pointer and the reading count.
 */
#include "health/PVQuantitySample.h"

#include "base/Assert.h"

namespace health {

// The base receives a copy of type and is initialized first, so moving type into quantityType_
// afterwards is fine. Nothing is checked here; the factory does that.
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
    // A single reading shows only its quantity; a count of 3 appends " (3 readings)".
    if (count_ > 1)
        text += " (" + std::to_string(count_) + " readings)";
    return PVSample::description() + " " + text;
}

}  // namespace health
