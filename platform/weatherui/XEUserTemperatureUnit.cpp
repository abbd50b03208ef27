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

}  // namespace weatherui
