/*
 * Turns a city into a launch URL, and a launch URL back into a city page. Both directions use one
 * identifier check, so an identifier that could not be read back is never put into a URL. Opening
 * a URL parses it first, then walks the target's list and shows the first city that matches.
 */
#include "weather/WeatherOpenURLHelper.h"

#include <cctype>

#include "weather/City.h"
#include "weather/WeatherConstants.h"

namespace weather {
namespace {

bool isValidID(const std::string& id) {
    if (id.empty() || id.size() > 64)
        return false;
    // The bytes are read as unsigned because isalnum is undefined for the negative values a plain
    // char can hold.
    for (unsigned char c : id) {
        if (!std::isalnum(c) && c != '-' && c != '_')
            return false;
    }
    return true;
}

}  // namespace

std::optional<base::URL> WeatherOpenURLHelper::URLForCity(const City& city) {
    std::string id = city.locationID();
    if (!isValidID(id))
        return std::nullopt;
    return base::URL::parse(std::string(kScheme) + "://" + kCityHost + "?id=" + id);
}

std::optional<std::string> WeatherOpenURLHelper::locationIDForURL(const base::URL& url) {
    if (url.scheme() != std::optional<std::string>(kScheme) || !url.hasAuthority() ||
        url.host() != std::optional<std::string>(kCityHost) || url.port() || url.user() ||
        url.password() || url.fragment() || !url.percentEncodedPath().empty())
        return std::nullopt;
    auto items = base::URLComponents(url).queryItems();
    if (!items || items->size() != 1 || (*items)[0].name != "id" || !(*items)[0].value)
        return std::nullopt;
    const std::string& id = *(*items)[0].value;
    if (!isValidID(id))
        return std::nullopt;
    return id;
}

bool WeatherOpenURLHelper::handleOpenURL(const base::URL& url, WeatherOpenURLTarget* target) {
    auto id = locationIDForURL(url);
    if (!id || !target)
        return false;
    const auto& cities = target->cities();
    for (size_t i = 0; i < cities.size(); ++i) {
        const auto& city = cities[i];
        // The local city is matched by its flag alone, and a flagged city never answers to an
        // ordinary identifier.
        bool match = *id == kLocalWeatherCityID
                         ? city->isLocalWeatherCity()
                         : !city->isLocalWeatherCity() && city->locationID() == *id;
        if (match) {
            target->showPageForCityAtIndex(static_cast<int64_t>(i), true, nullptr);
            return true;
        }
    }
    return false;
}

}  // namespace weather
