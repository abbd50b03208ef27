/*
 * Opens the defaults suite on each call and reads one switch from it, keeping no copy here.
 */
#include "weather/CountryConfiguration.h"

#include "base/Make.h"
#include "base/UserDefaults.h"
#include "base/Value.h"

namespace weather {

bool SupportsGlobalSearchInWeather() {
    auto defaults = base::make<base::UserDefaults>(kCountryConfigurationSuite);
    auto value = defaults->objectForKey(kSupportsGlobalSearchInWeather);
    // A missing key counts as true, so only a stored value can turn the search off.
    return !value || value->asBool();
}

}  // namespace weather
