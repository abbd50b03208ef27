#pragma once
// A temperature as the library hands it out: kept in degrees Celsius and read
// in any of the library's units (1 Fahrenheit, 2 Celsius). A plain value.

#include <cstdint>

namespace weather {

enum KFTemperatureUnit : int64_t {
    KFTemperatureUnitFahrenheit = 1,
    KFTemperatureUnitCelsius = 2,
};

struct KFTemperature {
    double celsius = 0;

    static KFTemperature fromUnit(double value, int64_t unit) {
        return {unit == KFTemperatureUnitFahrenheit ? (value - 32.0) * 5.0 / 9.0 : value};
    }
    double temperatureForUnit(int64_t unit) const {
        return unit == KFTemperatureUnitFahrenheit ? celsius * 9.0 / 5.0 + 32.0 : celsius;
    }
    bool operator==(const KFTemperature&) const = default;
};

}  // namespace weather
