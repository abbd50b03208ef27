#pragma once
// What an updater tells its delegate about each city it was asked for.

#include <memory>

#include "base/Error.h"

namespace weather {

class City;

class WeatherUpdaterDelegate {
  public:
    virtual ~WeatherUpdaterDelegate() = default;
    virtual void cityDidUpdateWeather(const std::shared_ptr<City>& city) = 0;
    virtual void cityFailedToUpdateWithError(const std::shared_ptr<City>& city,
                                             const base::Error& error) = 0;
};

}  // namespace weather
