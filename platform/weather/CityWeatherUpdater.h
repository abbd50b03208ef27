#pragma once
// The shared updater of the saved cities: fetches each city's weather from
// the forecast service by its coordinates (see WeatherUpdater).

#include <memory>

#include "weather/WeatherUpdater.h"

namespace weather {

class CityWeatherUpdater : public WeatherUpdater {
  public:
    static std::shared_ptr<CityWeatherUpdater> sharedCityUpdater();
};

}  // namespace weather
