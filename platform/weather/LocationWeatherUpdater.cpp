/*
 * Puts a location fix on a city and fetches that city's weather through the inherited updater.
 * prepareCity() chooses the city and remembers it in currentCity_, so a later call without a city
 * updates the same object. cityDidUpdate() then stores the city in the preferences if it is the
 * local one.
 */
#include "weather/LocationWeatherUpdater.h"

#include "base/LocalizedString.h"
#include "weather/City.h"
#include "weather/WeatherConstants.h"
#include "weather/WeatherError.h"
#include "weather/WeatherPreferences.h"

namespace weather {

std::shared_ptr<LocationWeatherUpdater> LocationWeatherUpdater::sharedLocationUpdater() {
    static auto updater = std::make_shared<LocationWeatherUpdater>();
    return updater;
}

std::shared_ptr<City> LocationWeatherUpdater::prepareCity(const GeoLocation& location,
                                                          const std::shared_ptr<City>& city) {
    // The caller's city comes first, then the one used last, then a new one. Only a new one is
    // marked local here; a passed city keeps its own flag, which later decides whether
    // cityDidUpdate() stores it.
    auto target = city ? city : currentCity_;
    if (!target) {
        target = std::make_shared<City>();
        target->setIsLocalWeatherCity(true);
    }
    // Fills in a placeholder only when the name is empty, so a name already set survives a new
    // fix.
    if (target->name().empty())
        target->setName(
            base::localizedString("LOCAL_CITY_NAME", kWeatherFrameworkStringsTable, "My Location"));
    target->setLocation(location);
    currentCity_ = target;
    return target;
}

void LocationWeatherUpdater::updateWeatherForLocation(const GeoLocation& location,
                                                      const std::shared_ptr<City>& city) {
    updateWeatherForLocationWithCompletionHandler(location, city, nullptr);
}

void LocationWeatherUpdater::updateWeatherForLocationWithCompletionHandler(
    const GeoLocation& location,
    const std::shared_ptr<City>& city,
    CityCompletion completion) {
    // Checked before prepareCity(), so a bad fix changes neither the city's location nor
    // currentCity_. The completion runs before this call returns and gets the city as passed,
    // which may be null.
    if (!location.isValid()) {
        if (completion)
            completion(city, XEErrorWithCode(kWeatherErrorNoLocation));
        return;
    }
    auto target = prepareCity(location, city);
    // Captures target rather than city, so a caller that passed null still receives the city that
    // was chosen.
    updateWeatherForCitiesWithCompletionHandler(
        {target}, [target, completion](const std::vector<std::shared_ptr<City>>&,
                                       const std::optional<base::Error>& error) {
            if (completion)
                completion(target, error);
        });
}

void LocationWeatherUpdater::cityDidUpdate(const std::shared_ptr<City>& city) {
    if (city->isLocalWeatherCity())
        WeatherPreferences::sharedPreferences()->setLocalWeatherCity(city);
}

}  // namespace weather
