#pragma once
// The weather library's errors: one domain and its codes. XEErrorWithCode
// makes an error with a description for the code.

#include <cstdint>
#include <map>
#include <string>

#include "base/Error.h"

namespace weather {

inline constexpr const char* kWeatherErrorDomain = "com.quenvar.weather.error";

enum WeatherErrorCode : int64_t {
    kWeatherErrorNetwork = 1,        // the request failed (underlying URL error)
    kWeatherErrorBadResponse = 2,    // malformed, truncated or out-of-range answer
    kWeatherErrorNotAuthorized = 3,  // local weather not authorised
    kWeatherErrorNoLocation = 4,     // no location to fetch weather for
    kWeatherErrorCancelled = 5,      // the update was cancelled
    kWeatherErrorNoBaseURL = 6,      // the service's address is not usable
    kWeatherErrorNoResults = 7,      // a search found nothing
};

base::Error XEErrorWithCode(int64_t code, std::map<std::string, std::string> userInfo = {});

}  // namespace weather
