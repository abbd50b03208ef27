/*
 * Passes both compass lookups straight to weatherui, which decides sector bounds and words.
 */
#include "CardinalDirection.h"

#include "weatherui/WeatherUnitFormatters.h"

int64_t CardinalDirectionFromAngle(double degrees) {
    return weatherui::XECompassSector(degrees);
}

std::string CardinalDirectionStringForIndex(int64_t index) {
    return weatherui::XECompassWord(index);
}
