#pragma once
// What the hourly belt asks of the view that shows it: the current values and
// the city's forecasts and sun times (hours * 100 + minutes).

#include <cstdint>
#include <vector>

#include "weather/City.h"

class HourlyScrollerBeltDelegate {
  public:
    virtual ~HourlyScrollerBeltDelegate() = default;
    virtual weather::KFTemperature currentTemperature() = 0;
    virtual int64_t currentHourIndex() = 0;
    virtual int64_t currentCondition() = 0;
    virtual std::vector<weather::CityHourlyForecast> hourlyForecasts() = 0;
    virtual int64_t temperatureUnit() = 0;
    virtual bool isDay() = 0;
    virtual int64_t sunriseTime() = 0;
    virtual int64_t sunsetTime() = 0;
    virtual int64_t observationTime() = 0;
    virtual void didBeginScrolling() = 0;
    virtual void didEndScrolling() = 0;
};
