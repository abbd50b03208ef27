/*
 * Turns measured weather values into display texts, each a number from one shared decimal
 * formatter followed by a unit word from the string table. Callers pass metric inputs, and the
 * imperial branches convert them before rounding. Wind text also runs its angle through sector and
 * then word lookup, and reports where that word sits in the result.
 */
#include "weatherui/WeatherUnitFormatters.h"

#include <array>
#include <cmath>

#include "base/NumberFormatter.h"
#include "weatherui/WeatherUIHelpers.h"

namespace weatherui {

namespace {

std::string number(double value, int fractionDigits) {
    base::NumberFormatter formatter;
    formatter.setNumberStyle(base::NumberFormatter::Style::Decimal);
    formatter.setMinimumFractionDigits(fractionDigits);
    formatter.setMaximumFractionDigits(fractionDigits);
    return formatter.stringFromNumber(value);
}

std::string withUnit(const std::string& value, const char* unitKey) {
    return value + " " + WeatherFrameworkString(unitKey);
}

}  // namespace

int64_t XECompassSector(double degrees) {
    // Normalised first: a negative angle must not give a negative sector.
    double normalised = std::fmod(degrees, 360.0);
    if (normalised < 0)
        normalised += 360.0;
    // Adding half a sector centres each one on its direction, and the final modulo joins the top
    // of the circle to north: 350 gives 361.25 / 22.5 = 16.05, so 16, then 0.
    return static_cast<int64_t>((normalised + 11.25) / 22.5) % 16;
}

std::string XECompassWord(int64_t sector) {
    static const std::array<const char*, 16> kKeys = {
        "SHORT_N",  "SHORT_NNE", "SHORT_NE", "SHORT_ENE", "SHORT_E",  "SHORT_ESE",
        "SHORT_SE", "SHORT_SSE", "SHORT_S",  "SHORT_SSW", "SHORT_SW", "SHORT_WSW",
        "SHORT_W",  "SHORT_WNW", "SHORT_NW", "SHORT_NNW"};
    if (sector < 0 || sector > 15)
        return {};
    return WeatherFrameworkString(kKeys[static_cast<size_t>(sector)]);
}

WindText WeatherWindSpeedText(double kilometresPerHour, double directionDegrees, bool metric) {
    WindText result;
    std::string direction = XECompassWord(XECompassSector(directionDegrees));
    std::string speed =
        metric ? withUnit(number(std::round(kilometresPerHour), 0), "UNIT_KMH")
               : withUnit(number(std::round(kilometresPerHour / 1.609344), 0), "UNIT_MPH");
    result.directionStart = 0;
    // The length counts bytes, not characters, and leaves out the joining space.
    result.directionLength = direction.size();
    result.text = direction.empty() ? speed : direction + " " + speed;
    return result;
}

std::string WeatherPressureText(double millibars, bool metric) {
    if (metric)
        return withUnit(number(std::round(millibars), 0), "UNIT_HPA");
    // Two decimals are kept because an inch of mercury is a coarse unit: 1013.25 millibars becomes
    // 29.92.
    return withUnit(number(millibars * 0.0295299830714, 2), "UNIT_INHG");
}

std::string WeatherVisibilityText(double kilometres, bool metric) {
    if (metric)
        return withUnit(number(kilometres, kilometres < 10 ? 1 : 0), "UNIT_KM");
    double miles = kilometres / 1.609344;
    // The one-decimal limit is tested on the converted miles, so 15 km gives 9.3 while 20 km gives
    // 12.
    return withUnit(number(miles, miles < 10 ? 1 : 0), "UNIT_MI");
}

std::string WeatherPrecipitationText(double centimetres, bool metric) {
    if (metric)
        return withUnit(number(centimetres * 10.0, 0), "UNIT_MM");
    return withUnit(number(centimetres / 2.54, 2), "UNIT_IN");
}

}  // namespace weatherui
