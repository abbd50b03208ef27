#pragma once
// The shared updater of the local city: fetches the weather at a location
// fix into the local weather city (made here when the caller has none) and
// keeps that city as currentCity; a good answer is also stored as the
// preferences' local weather city.

#include <functional>
#include <memory>
#include <optional>

#include "base/Error.h"
#include "weather/GeoLocation.h"
#include "weather/WeatherUpdater.h"

namespace weather {

class City;

class LocationWeatherUpdater : public WeatherUpdater {
  public:
    using CityCompletion =
        std::function<void(const std::shared_ptr<City>& city, const std::optional<base::Error>&)>;

    static std::shared_ptr<LocationWeatherUpdater> sharedLocationUpdater();

    // city may be none: the updater's own local city takes the fix.
    void updateWeatherForLocation(const GeoLocation& location, const std::shared_ptr<City>& city);
    void updateWeatherForLocationWithCompletionHandler(const GeoLocation& location,
                                                       const std::shared_ptr<City>& city,
                                                       CityCompletion completion);

    // The local city last asked for; none before the first fix.
    std::shared_ptr<City> currentCity() const { return currentCity_; }
    void setCurrentCity(std::shared_ptr<City> city) { currentCity_ = std::move(city); }

  protected:
    void cityDidUpdate(const std::shared_ptr<City>& city) override;

  private:
    std::shared_ptr<City> prepareCity(const GeoLocation& location,
                                      const std::shared_ptr<City>& city);

    std::shared_ptr<City> currentCity_;
};

}  // namespace weather
