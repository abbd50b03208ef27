#pragma once
// Formats temperatures as whole degrees with a degree sign ("21°", "-3°") in
// the output unit. Values are rounded half away from zero, and what it shows
// is also what roundedValue answers, so callers can key caches on it.

#include <cstdint>
#include <string>

#include "weather/KFTemperature.h"

namespace weatherui {

class KFTemperatureFormatter {
  public:
    int64_t inputUnit() const { return inputUnit_; }
    void setInputUnit(int64_t unit) { inputUnit_ = unit; }
    int64_t outputUnit() const { return outputUnit_; }
    void setOutputUnit(int64_t unit) { outputUnit_ = unit; }

    // The whole degrees shown for t in the output unit (never -0).
    double roundedValue(const weather::KFTemperature& t) const;
    std::string stringForTemperature(const weather::KFTemperature& t) const;
    // A number in the input unit.
    std::string stringForNumber(double value) const;

  private:
    int64_t inputUnit_ = weather::KFTemperatureUnitCelsius;
    int64_t outputUnit_ = weather::KFTemperatureUnitCelsius;
};

}  // namespace weatherui
