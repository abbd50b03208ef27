#pragma once
// One answer of the weather service for one place, as the city keeps it:
// current conditions, the hourly and daily forecasts, sun times and air
// quality. Temperatures in degrees Celsius, wind in km/h, pressure in hPa,
// visibility in metres, precipitation in millimetres. Plain values; the
// parser checks every range before a value gets here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Date.h"
#include "base/Value.h"

namespace weather {

struct HourlyForecast {
    base::Date time;
    double temperature = 0;
    int64_t conditionCode = 0;
    std::optional<double> precipitationProbability;  // percent
    bool operator==(const HourlyForecast&) const = default;
};

struct DayForecast {
    base::Date date;   // the day's start in the place's time zone
    int64_t icon = 0;  // condition code
    double high = 0;
    double low = 0;
    std::optional<base::Date> sunrise;
    std::optional<base::Date> sunset;
    std::optional<double> precipitationProbability;  // percent
    bool operator==(const DayForecast&) const = default;
};

struct WeatherData {
    base::Date observationTime;
    std::string timeZone;          // the place's zone, from the service
    int64_t utcOffsetSeconds = 0;  // the place's offset at the observation
    int64_t conditionCode = 0;     // the library's condition code (0 ... 47)
    int64_t providerConditionCode = 0;
    bool isDay = true;
    double temperature = 0;
    double feelsLike = 0;
    double humidity = 0;  // percent
    double windSpeed = 0;
    double windDirection = 0;  // degrees
    std::optional<double> pressure;
    std::optional<double> visibility;
    std::optional<double> uvIndex;
    std::optional<double> precipitation;
    std::optional<double> dewPoint;
    std::optional<base::Date> sunrise;
    std::optional<base::Date> sunset;
    std::vector<HourlyForecast> hourlyForecasts;
    std::vector<DayForecast> dayForecasts;
    std::optional<int64_t> airQualityIndex;

    base::Value toValue() const;
    static std::optional<WeatherData> fromValue(const base::Value& value);
    bool operator==(const WeatherData&) const = default;
};

}  // namespace weather
