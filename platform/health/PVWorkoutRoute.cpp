/*
 * Builds route samples, either from parts that are already known or from a bare list of locations.
 * The factory sorts the list, derives the dates and the count from it, and passes all of them to
 * the constructor, which takes them as given.
 */
#include "health/PVWorkoutRoute.h"

#include <algorithm>

#include "base/Assert.h"
#include "health/PVTypeIdentifiers.h"

namespace health {

PVWorkoutRoute::PVWorkoutRoute(base::Date startDate,
                               base::Date endDate,
                               std::vector<PVLocation> locations,
                               int64_t count,
                               PVMetadata metadata,
                               std::optional<PVDevice> device)
    : PVSeriesSample(PVObjectType::seriesTypeForIdentifier(PVWorkoutRouteTypeIdentifier),
                     startDate,
                     endDate,
                     std::move(metadata),
                     std::move(device)),
      locations_(std::move(locations)),
      count_(count) {
    // The type comes from a lookup by identifier, which has to succeed for the sample to have a
    // series type.
    BASE_ASSERT(seriesType() != nullptr);
}

std::shared_ptr<PVWorkoutRoute> PVWorkoutRoute::workoutRouteWithLocations(
    std::vector<PVLocation> locations,
    PVMetadata metadata,
    std::optional<PVDevice> device) {
    BASE_ASSERT(!locations.empty());
    // A stable sort keeps locations with equal timestamps in the order the caller gave them.
    std::stable_sort(
        locations.begin(), locations.end(),
        [](const PVLocation& a, const PVLocation& b) { return a.timestamp < b.timestamp; });
    base::Date start = locations.front().timestamp;
    base::Date end = locations.back().timestamp;
    // Read before the call below, which moves the vector away.
    auto count = static_cast<int64_t>(locations.size());
    return std::make_shared<PVWorkoutRoute>(start, end, std::move(locations), count,
                                            std::move(metadata), std::move(device));
}

}  // namespace health
