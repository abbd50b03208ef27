// Feeds arbitrary bytes to the forecast service's three answer readers
// (forecast, air quality, place search). Parsing is strict, so any crash or
// sanitizer report is a finding; an accepted place has a name and a position
// on the globe, and reads back as itself from the value the app stores.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "weather/WeatherService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    (void)weather::WeatherService::parseForecast(body);
    (void)weather::WeatherService::parseAirQuality(body);
    auto places = weather::WeatherService::parseSearch(body);
    if (places.ok()) {
        for (const auto& place : *places) {
            const auto& where = place.geoLocation();
            if (place.displayName().empty() || !std::isfinite(where.latitude) ||
                !std::isfinite(where.longitude) || std::fabs(where.latitude) > 90 ||
                std::fabs(where.longitude) > 180)
                std::abort();
            if (weather::KFLocation::fromValue(place.toValue()) != place)
                std::abort();
        }
    }
    return 0;
}
