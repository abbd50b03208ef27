/*
 * Builds workout samples and works out how many of their seconds were active. One factory takes
 * the duration from its caller, the other derives it from pause and resume events. Both end in the
 * constructor, which keeps the duration it is given without recomputing it.
 */
#include "health/PVWorkout.h"

#include <algorithm>

#include "base/Assert.h"

namespace health {

namespace {

// Seconds of the span left after the paused stretches the events mark.
double activeDuration(base::Date start, base::Date end, std::vector<PVWorkoutEvent> events) {
    // The pairing below needs events in time order. A stable sort keeps events with equal dates in
    // the order given, and it works on a by-value copy, so the caller's list is untouched.
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a.date() < b.date(); });
    double paused = 0;
    std::optional<base::Date> pausedSince;
    for (const PVWorkoutEvent& event : events) {
        // Clamping counts only the part of a pause inside the workout: in a span of 0 to 100 s, a
        // pause from 90 to 120 costs 10 s. The std::max keeps the upper bound from falling below
        // start, which std::clamp requires.
        base::Date date = std::clamp(event.date(), start, std::max(start, end));
        switch (event.type()) {
            case PVWorkoutEventType::Pause:
            case PVWorkoutEventType::MotionPaused:
                // The first pause of an overlapping run wins: Pause at 10, MotionPaused at 15 and
                // Resume at 30 give 20 s paused.
                if (!pausedSince)
                    pausedSince = date;
                break;
            case PVWorkoutEventType::Resume:
            case PVWorkoutEventType::MotionResumed:
                // Either kind of resume closes the open pause; one with no pause open changes
                // nothing.
                if (pausedSince) {
                    paused += date.timeIntervalSince(*pausedSince);
                    pausedSince.reset();
                }
                break;
            default:
                break;
        }
    }
    // A pause that is never resumed lasts to the end: paused at 80 in a span of 0 to 100 s leaves
    // 80 active.
    if (pausedSince)
        paused += std::max(start, end).timeIntervalSince(*pausedSince);
    return end.timeIntervalSince(start) - paused;
}

}  // namespace

PVWorkout::PVWorkout(PVWorkoutActivityType activityType,
                     base::Date startDate,
                     base::Date endDate,
                     std::vector<PVWorkoutEvent> events,
                     double duration,
                     std::optional<PVQuantity> totalEnergyBurned,
                     std::optional<PVQuantity> totalDistance,
                     PVMetadata metadata,
                     std::optional<PVDevice> device)
    : PVSample(PVObjectType::workoutType(),
               startDate,
               endDate,
               std::move(metadata),
               std::move(device)),
      activityType_(activityType),
      events_(std::move(events)),
      duration_(duration),
      totalEnergyBurned_(std::move(totalEnergyBurned)),
      totalDistance_(std::move(totalDistance)) {
    BASE_ASSERT(sampleType() != nullptr);
}

std::shared_ptr<PVWorkout> PVWorkout::workoutWithActivityType(
    PVWorkoutActivityType activityType,
    base::Date startDate,
    base::Date endDate,
    double duration,
    std::optional<PVQuantity> totalEnergyBurned,
    std::optional<PVQuantity> totalDistance,
    PVMetadata metadata,
    std::optional<PVDevice> device) {
    // Only exactly 0 is replaced; other durations are stored as given, even when they differ from
    // the span.
    if (duration == 0)
        duration = endDate.timeIntervalSince(startDate);
    return std::make_shared<PVWorkout>(activityType, startDate, endDate,
                                       std::vector<PVWorkoutEvent>{}, duration,
                                       std::move(totalEnergyBurned), std::move(totalDistance),
                                       std::move(metadata), std::move(device));
}

std::shared_ptr<PVWorkout> PVWorkout::workoutWithActivityType(
    PVWorkoutActivityType activityType,
    base::Date startDate,
    base::Date endDate,
    std::vector<PVWorkoutEvent> workoutEvents,
    std::optional<PVQuantity> totalEnergyBurned,
    std::optional<PVQuantity> totalDistance,
    PVMetadata metadata,
    std::optional<PVDevice> device) {
    // Must run before workoutEvents is moved from below. A result of 0, as when paused throughout,
    // stays 0 here.
    double duration = activeDuration(startDate, endDate, workoutEvents);
    return std::make_shared<PVWorkout>(activityType, startDate, endDate, std::move(workoutEvents),
                                       duration, std::move(totalEnergyBurned),
                                       std::move(totalDistance), std::move(metadata),
                                       std::move(device));
}

std::string PVWorkout::description() const {
    std::string text = PVSample::description() + " activity " + std::to_string(activityType_) +
                       ", " + std::to_string(duration_) + " s";
    if (totalEnergyBurned_)
        text += ", " + totalEnergyBurned_->description();
    if (totalDistance_)
        text += ", " + totalDistance_->description();
    return text;
}

}  // namespace health
