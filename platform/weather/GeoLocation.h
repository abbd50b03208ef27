#pragma once
// A geographic fix: latitude and longitude in degrees, horizontal accuracy in
// metres and when it was taken. A value; validity is a range check.

#include <algorithm>
#include <cmath>
#include <numbers>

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
    // Metres along the earth's surface (a sphere of the mean radius).
    double distanceFrom(const GeoLocation& other) const {
        constexpr double kEarthRadius = 6371008.8;
        constexpr double kRadians = std::numbers::pi / 180;
        double dLat = (other.latitude - latitude) * kRadians;
        double dLon = (other.longitude - longitude) * kRadians;
        double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(latitude * kRadians) * std::cos(other.latitude * kRadians) *
                       std::sin(dLon / 2) * std::sin(dLon / 2);
        return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(a)));
    }
    bool operator==(const GeoLocation&) const = default;
};

}  // namespace weather
