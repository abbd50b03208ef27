/*
 * Builds an error in the weather domain and makes sure it carries a description, picking a fixed
 * English text by code when the caller gave none.
 */
#include "weather/WeatherError.h"

namespace weather {

base::Error XEErrorWithCode(int64_t code, std::map<std::string, std::string> userInfo) {
    // A description passed in userInfo wins over the text for the code. The map is a by-value
    // parameter, so adding the key leaves the caller's map unchanged.
    if (!userInfo.count(base::Error::kDescriptionKey)) {
        const char* text = "Weather error";
        switch (code) {
            case kWeatherErrorNetwork:
                text = "The weather service could not be reached";
                break;
            case kWeatherErrorBadResponse:
                text = "The weather service sent an unusable answer";
                break;
            case kWeatherErrorNotAuthorized:
                text = "Local weather is not authorized";
                break;
            case kWeatherErrorNoLocation:
                text = "No location for local weather";
                break;
            case kWeatherErrorCancelled:
                text = "The weather update was cancelled";
                break;
            case kWeatherErrorNoBaseURL:
                text = "The weather service address is not usable";
                break;
            case kWeatherErrorNoResults:
                text = "No matching place";
                break;
            // An unlisted code is still accepted; it keeps its number and the general text set
            // above.
            default:
                break;
        }
        userInfo[base::Error::kDescriptionKey] = text;
    }
    return base::Error(kWeatherErrorDomain, code, std::move(userInfo));
}

}  // namespace weather
