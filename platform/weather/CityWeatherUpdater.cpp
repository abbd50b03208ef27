/*
 * Builds one updater on first use and hands the same one to each later caller.
 */
#include "weather/CityWeatherUpdater.h"

namespace weather {

std::shared_ptr<CityWeatherUpdater> CityWeatherUpdater::sharedCityUpdater() {
    static auto updater = std::make_shared<CityWeatherUpdater>();
    return updater;
}

}  // namespace weather
