/*
 * Maps each workout event type to its constant's name through a single switch over the enum.
 */
#include "health/PVWorkoutEvent.h"

namespace health {

// The names are string literals, so the caller never frees them and may keep the pointer.
const char* PVWorkoutEventTypeName(PVWorkoutEventType type) {
    switch (type) {
        case PVWorkoutEventType::Pause:
            return "PVWorkoutEventTypePause";
        case PVWorkoutEventType::Resume:
            return "PVWorkoutEventTypeResume";
        case PVWorkoutEventType::Lap:
            return "PVWorkoutEventTypeLap";
        case PVWorkoutEventType::Marker:
            return "PVWorkoutEventTypeMarker";
        case PVWorkoutEventType::MotionPaused:
            return "PVWorkoutEventTypeMotionPaused";
        case PVWorkoutEventType::MotionResumed:
            return "PVWorkoutEventTypeMotionResumed";
        case PVWorkoutEventType::Segment:
            return "PVWorkoutEventTypeSegment";
        case PVWorkoutEventType::PauseOrResumeRequest:
            return "PVWorkoutEventTypePauseOrResumeRequest";
    }
    // Reached when an integer outside 1 to 8 was cast to the enum; callers must check for null
    // before using the result as text.
    return nullptr;
}

}  // namespace health
