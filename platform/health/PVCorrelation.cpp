/*
 * Builds a correlation from its member samples and hands the members back by type. The constructor
 * drops repeated members once, so the other methods can read the stored list as it is. Callers go
 * through the factory, which checks the type before passing everything on.
 */
#include "health/PVCorrelation.h"

#include "base/Assert.h"

namespace health {

// The base takes a copy of the type and is built first; only then is the type moved into
// correlationType_, so both hold it.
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
        // Repeats are found by pointer, not by content: a, b, a is kept as a, b, while two
        // separate samples with equal values both stay. The scan restarts for each member, so the
        // cost grows with the square of the count.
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
    // The constructor does not check the type itself, and the move below empties this pointer, so
    // the check has to come first.
    BASE_ASSERT(type != nullptr);
    return std::make_shared<PVCorrelation>(std::move(type), startDate, endDate, std::move(objects),
                                           std::move(metadata), std::move(device));
}

PVSampleArray PVCorrelation::objectsForType(const PVObjectType& type) const {
    PVSampleArray result;
    for (const PVSamplePtr& object : objects_) {
        // Types are compared by code, so a different type object with the same code still matches.
        // A member without a sample type is skipped.
        if (object->sampleType() && object->sampleType()->code() == type.code())
            result.push_back(object);
    }
    return result;
}

std::string PVCorrelation::description() const {
    return PVSample::description() + " " + std::to_string(objects_.size()) + " objects";
}

}  // namespace health
