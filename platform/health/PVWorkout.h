#pragma once
// A workout: an activity over a span of time with its active duration, its
// totals (energy burned, distance) and its events. Samples recorded during it
// (energy, distance, heart rate, its route) are separate samples that the
// store associates with it (addSamples:toWorkout:).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "health/PVQuantity.h"
#include "health/PVSample.h"
#include "health/PVWorkoutActivityType.h"
#include "health/PVWorkoutEvent.h"
#include "health/PVWorkoutType.h"

namespace health {

class PVWorkout : public PVSample {
  public:
    PVWorkout(PVWorkoutActivityType activityType,
              base::Date startDate,
              base::Date endDate,
              std::vector<PVWorkoutEvent> events,
              double duration,
              std::optional<PVQuantity> totalEnergyBurned,
              std::optional<PVQuantity> totalDistance,
              PVMetadata metadata,
              std::optional<PVDevice> device);

    // A duration of 0 means the whole span (end minus start). Units that do
    // not fit (an energy in metres) are refused on save.
    static std::shared_ptr<PVWorkout> workoutWithActivityType(
        PVWorkoutActivityType activityType,
        base::Date startDate,
        base::Date endDate,
        double duration = 0,
        std::optional<PVQuantity> totalEnergyBurned = {},
        std::optional<PVQuantity> totalDistance = {},
        PVMetadata metadata = {},
        std::optional<PVDevice> device = {});
    static std::shared_ptr<PVWorkout> workoutWithActivityType(
        PVWorkoutActivityType activityType,
        base::Date startDate,
        base::Date endDate,
        std::vector<PVWorkoutEvent> workoutEvents,
        std::optional<PVQuantity> totalEnergyBurned,
        std::optional<PVQuantity> totalDistance,
        PVMetadata metadata = {},
        std::optional<PVDevice> device = {});

    PVWorkoutActivityType workoutActivityType() const { return activityType_; }
    // Active seconds (the span less pauses, when the maker gave it).
    double duration() const { return duration_; }
    const std::optional<PVQuantity>& totalEnergyBurned() const { return totalEnergyBurned_; }
    const std::optional<PVQuantity>& totalDistance() const { return totalDistance_; }
    const std::vector<PVWorkoutEvent>& workoutEvents() const { return events_; }

    std::string description() const override;

  private:
    PVWorkoutActivityType activityType_;
    std::vector<PVWorkoutEvent> events_;
    double duration_;
    std::optional<PVQuantity> totalEnergyBurned_;
    std::optional<PVQuantity> totalDistance_;
};

using PVWorkoutPtr = std::shared_ptr<PVWorkout>;

}  // namespace health
