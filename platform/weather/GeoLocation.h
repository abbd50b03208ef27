#pragma once
// A geographic fix: latitude and longitude in degrees, horizontal accuracy in
// metres and when it was taken. A value; validity is a range check.

#include <cmath>

#include "base/Date.h"

namespace weather {

struct GeoLocation {
    double latitude = 0;
    double longitude = 0;
    double horizontalAccuracy = 0;
    base::Date timestamp;

    bool isValid() const {
        return std::isfinite(latitude) && std::isfinite(longitude) && latitude >= -90 &&
               latitude <= 90 && longitude >= -180 && longitude <= 180;
    }
    bool operator==(const GeoLocation&) const = default;
};

}  // namespace weather
