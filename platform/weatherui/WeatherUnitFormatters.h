#pragma once
// Texts of the details grid's measured values in the user's units (metric
// with Celsius, imperial with Fahrenheit): wind with its compass direction,
// pressure from millibars, visibility from kilometres, precipitation from
// centimetres. Free functions; the locale's digits.

#include <cstddef>
#include <cstdint>
#include <string>

namespace weatherui {

// Sector 0 ... 15 of a direction (north 0, clockwise), any angle accepted.
int64_t XECompassSector(double degrees);
// The short compass word of a sector; empty outside 0 ... 15.
std::string XECompassWord(int64_t sector);

struct WindText {
    std::string text;
    // The direction word's byte range in text (for its own attributes).
    size_t directionStart = 0;
    size_t directionLength = 0;
};
WindText WeatherWindSpeedText(double kilometresPerHour, double directionDegrees, bool metric);
std::string WeatherPressureText(double millibars, bool metric);
std::string WeatherVisibilityText(double kilometres, bool metric);
std::string WeatherPrecipitationText(double centimetres, bool metric);

}  // namespace weatherui
