/*
 * Reads and changes the preferred temperature unit, with the shared preferences as the only store.
 * A change request stores the unit before it posts the notification.
 */
#include "weatherui/XEUserTemperatureUnit.h"

#include "base/NotificationCenter.h"
#include "weather/KFTemperature.h"
#include "weather/WeatherPreferences.h"

namespace weatherui {

int64_t XEUserTemperatureUnit() {
    return weather::WeatherPreferences::sharedPreferences()->isCelsius()
               ? weather::KFTemperatureUnitCelsius
               : weather::KFTemperatureUnitFahrenheit;
}

void XEPostUserTemperatureUnitDidUpdate() {
    base::NotificationCenter::defaultCenter().post(XEUserTemperatureUnitDidUpdateNotification);
}

void KFTemperatureUnitChangeRequest(int64_t unit) {
    if (unit != weather::KFTemperatureUnitCelsius && unit != weather::KFTemperatureUnitFahrenheit)
        return;
    // Returning here keeps observers from refreshing for nothing.
    if (unit == XEUserTemperatureUnit())
        return;
    weather::WeatherPreferences::sharedPreferences()->setCelsius(unit ==
                                                                 weather::KFTemperatureUnitCelsius);
    // Observers that read the unit while handling the post must already find the new value.
    XEPostUserTemperatureUnitDidUpdate();
}

}  // namespace weatherui
