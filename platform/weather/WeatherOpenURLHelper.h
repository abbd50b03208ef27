#pragma once
// Launch URLs of the weather app: "weather://city?id=<location id>" names a
// saved city (the local city by kLocalWeatherCityID). URLForCity makes one;
// handleOpenURL parses strictly (that scheme and host, no path, port, user or
// fragment, exactly one "id" of at most 64 letters, digits, '-' or '_') and
// shows the named city's page. Anything else is refused.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/URL.h"

namespace weather {

class City;

// What a URL can act on: the container of the city list.
class WeatherOpenURLTarget {
  public:
    virtual ~WeatherOpenURLTarget() = default;
    virtual const std::vector<std::shared_ptr<City>>& cities() const = 0;
    virtual void showPageForCityAtIndex(int64_t index,
                                        bool animated,
                                        std::function<void()> completion) = 0;
};

class WeatherOpenURLHelper {
  public:
    static constexpr const char* kScheme = "weather";
    static constexpr const char* kCityHost = "city";

    // None for a city without an identifier.
    static std::optional<base::URL> URLForCity(const City& city);
    // The location id a URL names; none unless it is well formed.
    static std::optional<std::string> locationIDForURL(const base::URL& url);
    // True when the URL named a city of the target and its page is shown.
    static bool handleOpenURL(const base::URL& url, WeatherOpenURLTarget* target);
};

}  // namespace weather
