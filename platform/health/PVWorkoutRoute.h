#pragma once
// A workout's route: a series sample of locations (type PVWorkoutRouteTypeIdentifier).
// A route read from the store may come without its locations; PVWorkoutRouteQuery
// streams them.

#include <memory>
#include <optional>
#include <vector>

#include "health/PVLocation.h"
#include "health/PVSeriesSample.h"

namespace health {

class PVWorkoutRoute : public PVSeriesSample {
  public:
    PVWorkoutRoute(base::Date startDate,
                   base::Date endDate,
                   std::vector<PVLocation> locations,
                   int64_t count,
                   PVMetadata metadata,
                   std::optional<PVDevice> device);

    // The route of locations in time order; start and end come from the first
    // and the last location. No locations is a programming error.
    static std::shared_ptr<PVWorkoutRoute> workoutRouteWithLocations(
        std::vector<PVLocation> locations,
        PVMetadata metadata = {},
        std::optional<PVDevice> device = {});

    // The locations this object holds (possibly none, see above).
    const std::vector<PVLocation>& locations() const { return locations_; }
    int64_t count() const override { return count_; }

  private:
    std::vector<PVLocation> locations_;
    int64_t count_;
};

using PVWorkoutRoutePtr = std::shared_ptr<PVWorkoutRoute>;

}  // namespace health
