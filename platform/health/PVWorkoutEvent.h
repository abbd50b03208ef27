/*
 * Defines the kinds of workout event and the value that carries one. An event is built once from a
 * type, an interval and optional metadata, and is then read through const accessors, as there are
 * no setters. The free constants repeat the enumerators under their long names, which are also the
 * texts PVWorkoutEventTypeName() returns.
 */
#pragma once
// Something that happened during a workout (a pause, a lap, a segment), over
// a span of time that is empty for instantaneous events. A value.

#include <cstdint>

#include "base/DateInterval.h"
#include "health/PVMetadata.h"

namespace health {

// The numbers are explicit and the width is fixed at 64 bits, so reordering the enumerators does
// not change their values.
enum class PVWorkoutEventType : int64_t {
    Pause = 1,
    Resume = 2,
    Lap = 3,
    Marker = 4,
    MotionPaused = 5,
    MotionResumed = 6,
    Segment = 7,
    PauseOrResumeRequest = 8,
};
inline constexpr PVWorkoutEventType PVWorkoutEventTypePause = PVWorkoutEventType::Pause;
inline constexpr PVWorkoutEventType PVWorkoutEventTypeResume = PVWorkoutEventType::Resume;
inline constexpr PVWorkoutEventType PVWorkoutEventTypeLap = PVWorkoutEventType::Lap;
inline constexpr PVWorkoutEventType PVWorkoutEventTypeMarker = PVWorkoutEventType::Marker;
inline constexpr PVWorkoutEventType PVWorkoutEventTypeMotionPaused =
    PVWorkoutEventType::MotionPaused;
inline constexpr PVWorkoutEventType PVWorkoutEventTypeMotionResumed =
    PVWorkoutEventType::MotionResumed;
inline constexpr PVWorkoutEventType PVWorkoutEventTypeSegment = PVWorkoutEventType::Segment;
inline constexpr PVWorkoutEventType PVWorkoutEventTypePauseOrResumeRequest =
    PVWorkoutEventType::PauseOrResumeRequest;

// "PVWorkoutEventTypePause" … for types 1 to 8, nullptr for any other.
const char* PVWorkoutEventTypeName(PVWorkoutEventType type);

class PVWorkoutEvent {
  public:
    // Stores what it is given without checking it: neither the type's range nor the interval is
    // tested here.
    PVWorkoutEvent(PVWorkoutEventType type,
                   base::DateInterval dateInterval,
                   PVMetadata metadata = {})
        : type_(type), dateInterval_(dateInterval), metadata_(std::move(metadata)) {}
    static PVWorkoutEvent workoutEventWithType(PVWorkoutEventType type,
                                               base::DateInterval dateInterval,
                                               PVMetadata metadata = {}) {
        return PVWorkoutEvent(type, dateInterval, std::move(metadata));
    }

    PVWorkoutEventType type() const { return type_; }
    const base::DateInterval& dateInterval() const { return dateInterval_; }
    // The start of the interval, which for an event with a span says nothing about its end.
    base::Date date() const { return dateInterval_.start; }
    const PVMetadata& metadata() const { return metadata_; }

    // Compares type, interval and metadata, so two pauses over the same interval with different
    // metadata are not equal.
    bool operator==(const PVWorkoutEvent&) const = default;

  private:
    PVWorkoutEventType type_;
    base::DateInterval dateInterval_;
    PVMetadata metadata_;
};

}  // namespace health
