#pragma once
// A place as a map would describe it: what a place search completion carries
// when the service described the place fully.

#include <string>

#include "weather/GeoLocation.h"

namespace weather {

struct PlaceMapItem {
    std::string name;
    std::string administrativeArea;
    std::string country;
    std::string isoCountryCode;
    std::string timeZone;
    std::string identifier;  // the service's place id
    GeoLocation location;    // the placemark's location
    bool operator==(const PlaceMapItem&) const = default;
};

}  // namespace weather
