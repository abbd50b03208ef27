#pragma once
// One point of a workout route: where and when, how precisely, and how it
// moved. Degrees, metres, metres per second; a negative accuracy, course or
// speed means unknown. A value.

#include "base/Date.h"

namespace health {

struct PVLocation {
    base::Date timestamp;
    double latitude = 0;
    double longitude = 0;
    double altitude = 0;
    double horizontalAccuracy = -1;
    double verticalAccuracy = -1;
    double course = -1;
    double speed = -1;

    bool operator==(const PVLocation&) const = default;
};

}  // namespace health
