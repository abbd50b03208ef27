#pragma once
// Makes the hourly belt's entries: "Now" (type 3) with the current values,
// then one entry (type 0) for each later hour of the city's forecasts, and
// sunrise (1) and sunset (2) at their own times between the hours they fall
// between. At most 24 hours are covered.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "weather/City.h"

namespace weatherui {

struct XEHourlyForecastEntry {
    int64_t eventType = 0;  // 0 hour, 1 sunrise, 2 sunset, 3 a ready text
    std::string time;       // "13:00" for types 0 ... 2
    std::string forecastDetail;
    std::optional<weather::KFTemperature> temperature;
    int64_t conditionCode = 0;
    double percentPrecipitation = 0;
    bool operator==(const XEHourlyForecastEntry&) const = default;
};

class XEHourlyForecastParser {
  public:
    // sunrise and sunset as hours * 100 + minutes (weather::CityUnsetValue: none).
    static std::vector<XEHourlyForecastEntry> parseForecasts(
        const std::vector<weather::CityHourlyForecast>& forecasts,
        const weather::KFTemperature& temperature,
        int64_t hour,
        int64_t condition,
        int64_t sunrise,
        int64_t sunset);
};

}  // namespace weatherui
