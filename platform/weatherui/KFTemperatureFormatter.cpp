/*
 * Converts a temperature to the output unit, rounds it and prints it; a bare number is first
 * wrapped as a temperature in the input unit, so both string methods share one path.
 */
#include "weatherui/KFTemperatureFormatter.h"

#include <cmath>

#include "base/NumberFormatter.h"

namespace weatherui {

double KFTemperatureFormatter::roundedValue(const weather::KFTemperature& t) const {
    double rounded = std::round(t.temperatureForUnit(outputUnit_));
    // Rounding -0.4 gives -0.0, which equals 0 and is replaced, so no minus sign reaches the text.
    return rounded == 0 ? 0.0 : rounded;
}

std::string KFTemperatureFormatter::stringForTemperature(const weather::KFTemperature& t) const {
    base::NumberFormatter numbers;
    numbers.setMaximumFractionDigits(0);
    numbers.setUsesGroupingSeparator(false);
    return numbers.stringFromNumber(roundedValue(t)) + "\u00B0";
}

std::string KFTemperatureFormatter::stringForNumber(double value) const {
    return stringForTemperature(weather::KFTemperature::fromUnit(value, inputUnit_));
}

}  // namespace weatherui
