/*
 * Builds one line from a location: coordinates keep their sign and eight decimals, accuracy is cut
 * to whole metres, and the time is localized.
 */
#include "WeatherDebugAdditions.h"

#include "base/DateFormatter.h"
#include "base/StringFormat.h"

std::string weatherDescription(const weather::GeoLocation& location) {
    return base::format("%+.8f,%+.8f +/-%.0fm @ %@", location.latitude, location.longitude,
                        location.horizontalAccuracy,
                        base::DateFormatter::localizedStringFromDate(
                            location.timestamp, base::DateFormatter::Style::Short,
                            base::DateFormatter::Style::Medium));
}
