#pragma once
// Settings the platform keeps per country that the weather library reads.
// Each has a default; the shared defaults suite kCountryConfigurationSuite
// may override it (tests and a device's configuration write there).

#include <string>

namespace weather {

inline constexpr const char* kCountryConfigurationSuite = "com.quenvar.countryconfiguration";
inline constexpr const char* kSupportsGlobalSearchInWeather = "SupportsGlobalSearchInWeather";

// Whether the online place search covers the whole world here (true by
// default); without it the city search also offers the offline city list.
bool SupportsGlobalSearchInWeather();

}  // namespace weather
