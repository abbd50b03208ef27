#pragma once
// The forecast service the updaters speak to: its addresses and the reading
// of its JSON answers. The format is that of a public keyless forecast
// service (see platform/weather/README.md): /v1/forecast with current,
// hourly and daily blocks of unix times, /v1/air-quality and /v1/search for
// places. Each endpoint has its own base address (HttpClient services
// "weather", "weather-geocoding" and "weather-airquality"); the last two fall
// back to the first when only it is set. Parsing is strict: a malformed,
// truncated, mistyped or out-of-range answer is an error and nothing of it is
// taken. Not a client: it sends nothing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Error.h"
#include "base/URL.h"
#include "weather/KFLocation.h"
#include "weather/WeatherData.h"

namespace weather {

class WeatherService {
  public:
    static constexpr const char* kForecastService = "weather";
    static constexpr const char* kGeocodingService = "weather-geocoding";
    static constexpr const char* kAirQualityService = "weather-airquality";

    static constexpr int kForecastHours = 24;
    static constexpr int kForecastDays = 10;

    // The base addresses in force (configured, else the public defaults).
    static base::URL forecastBaseURL();
    static base::URL geocodingBaseURL();
    static base::URL airQualityBaseURL();

    static std::optional<base::URL> forecastURL(double latitude,
                                                double longitude,
                                                const std::string& trackingParameter = {});
    static std::optional<base::URL> airQualityURL(double latitude, double longitude);
    static std::optional<base::URL> searchURL(std::string_view text,
                                              const std::string& language = "en",
                                              int count = 10);
    // The places nearest a coordinate (the same answer as a search).
    static std::optional<base::URL> reverseURL(double latitude,
                                               double longitude,
                                               const std::string& language = "en");

    static base::Result<WeatherData> parseForecast(std::string_view body);
    static base::Result<int64_t> parseAirQuality(std::string_view body);
    static base::Result<std::vector<KFLocation>> parseSearch(std::string_view body);

    // The library's condition code (0 ... 47) for the service's code; none
    // for a code the service does not define.
    static std::optional<int64_t> conditionCodeForServiceCode(int64_t code, bool isDay);
};

}  // namespace weather
