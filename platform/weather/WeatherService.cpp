/*
 * Builds request URLs for the Open-Meteo forecast, air quality and geocoding services, and turns
 * their JSON answers into weather types. No request is sent from here: the URL methods return an
 * address, and the parse methods take a body already received. The parsers share small range
 * checks that give none for a bad value. A bad value that is present makes the forecast and air
 * quality parsers refuse the whole body, while the search parser drops just the entry concerned.
 * No state is kept between calls, but the base addresses are looked up in the shared HTTP client
 * each time a URL is made.
 */
#include "weather/WeatherService.h"

#include <cmath>
#include <cstdio>

#include "base/HttpClient.h"
#include "base/Json.h"
#include "base/StringFormat.h"
#include "weather/WeatherError.h"

namespace weather {
namespace {

constexpr const char* kDefaultForecastBase = "https://api.open-meteo.com";
constexpr const char* kDefaultGeocodingBase = "https://geocoding-api.open-meteo.com";
constexpr const char* kDefaultAirQualityBase = "https://air-quality-api.open-meteo.com";

// Tries the address configured for the service, then the one configured for forecasts, then the
// fallback. With only the forecast address configured, geocoding and air quality requests
// therefore go to that same host. The fallback must be a URL that parses, as its result is used
// directly.
base::URL baseFor(const char* service, const char* fallback) {
    auto& client = base::HttpClient::shared();
    if (auto url = client.baseURL(service))
        return *url;
    if (std::string_view(service) != WeatherService::kForecastService) {
        if (auto url = client.baseURL(WeatherService::kForecastService))
            return *url;
    }
    return *base::URL::parse(fallback);
}

std::optional<base::URL> endpoint(const base::URL& base,
                                  std::string_view path,
                                  const std::vector<base::URLQueryItem>& items) {
    base::URLComponents components(base);
    std::string prefix = components.path();
    // Trailing slashes are cut because the path brings its own: a base path of "/proxy/" with
    // "/v1/forecast" gives "/proxy/v1/forecast". A base path of "/" becomes empty.
    while (!prefix.empty() && prefix.back() == '/')
        prefix.pop_back();
    components.setPath(prefix + std::string(path));
    components.setQueryItems(items);
    components.setFragment(std::nullopt);
    return components.url();
}

std::string coordinate(double value) {
    // Four decimals are about 11 metres of latitude; 52.520008 is sent as 52.5200.
    return base::format("%.4f", value);
}

// The reason names the field or section that failed, so the caller can tell which check refused
// the body.
base::Error badResponse(const std::string& why) {
    return XEErrorWithCode(kWeatherErrorBadResponse, {{base::Error::kFailureReasonKey, why}});
}

// A number within [low, high], or an error naming the field.
std::optional<double> numberIn(const base::Value& v, double low, double high) {
    // The helper itself answers only none; the error that names the field is made by the caller
    // with badResponse.
    if (!v.isNumber())
        return std::nullopt;
    double d = v.asDouble();
    // The finite test is needed because NaN compares false with both limits and would otherwise
    // pass. Both limits are themselves accepted.
    if (!std::isfinite(d) || d < low || d > high)
        return std::nullopt;
    return d;
}

// Unix times the service may send: 1970 ... 2200.
std::optional<base::Date> timeIn(const base::Value& v) {
    if (!v.isInteger())
        return std::nullopt;
    int64_t t = v.asInt64();
    // Zero is refused along with negative times. The upper limit, which is still accepted, is
    // midnight UTC at the start of 2200.
    if (t <= 0 || t > 7258118400)
        return std::nullopt;
    return base::Date::fromUnixTime(static_cast<double>(t));
}

}  // namespace

base::URL WeatherService::forecastBaseURL() {
    return baseFor(kForecastService, kDefaultForecastBase);
}
base::URL WeatherService::geocodingBaseURL() {
    return baseFor(kGeocodingService, kDefaultGeocodingBase);
}
base::URL WeatherService::airQualityBaseURL() {
    return baseFor(kAirQualityService, kDefaultAirQualityBase);
}

std::optional<base::URL> WeatherService::forecastURL(double latitude,
                                                     double longitude,
                                                     const std::string& trackingParameter) {
    // These lists must stay in step with parseForecast, which refuses a body that lacks a required
    // field. The unixtime format matters as well, since timeIn takes only integers and would
    // refuse date text. No units are asked for, so the ranges in the parser are meant for the
    // service's defaults, such as Celsius and km/h.
    std::vector<base::URLQueryItem> items = {
        {"latitude", coordinate(latitude)},
        {"longitude", coordinate(longitude)},
        {"current",
         "temperature_2m,relative_humidity_2m,apparent_temperature,is_day,weather_code,"
         "wind_speed_10m,wind_direction_10m,pressure_msl,visibility,uv_index,precipitation,"
         "dew_point_2m"},
        {"hourly", "temperature_2m,weather_code,precipitation_probability"},
        {"daily",
         "weather_code,temperature_2m_max,temperature_2m_min,sunrise,sunset,"
         "precipitation_probability_max"},
        {"timezone", "auto"},
        {"timeformat", "unixtime"},
        {"forecast_days", std::to_string(kForecastDays)},
        {"forecast_hours", std::to_string(kForecastHours)},
    };
    if (!trackingParameter.empty())
        items.push_back({"source", trackingParameter});
    return endpoint(forecastBaseURL(), "/v1/forecast", items);
}

std::optional<base::URL> WeatherService::airQualityURL(double latitude, double longitude) {
    // us_aqi is the one reading requested because it is the only one parseAirQuality looks at.
    return endpoint(airQualityBaseURL(), "/v1/air-quality",
                    {{"latitude", coordinate(latitude)},
                     {"longitude", coordinate(longitude)},
                     {"current", "us_aqi"},
                     {"timeformat", "unixtime"}});
}

std::optional<base::URL> WeatherService::searchURL(std::string_view text,
                                                   const std::string& language,
                                                   int count) {
    return endpoint(geocodingBaseURL(), "/v1/search",
                    {{"name", std::string(text)},
                     {"count", std::to_string(count)},
                     {"language", language},
                     {"format", "json"}});
}

std::optional<base::URL> WeatherService::reverseURL(double latitude,
                                                    double longitude,
                                                    const std::string& language) {
    // The widest valid coordinate, -180.0000, takes nine characters, so the buffers have ample
    // room, and snprintf cuts off anything longer.
    char lat[32], lon[32];
    std::snprintf(lat, sizeof lat, "%.4f", latitude);
    std::snprintf(lon, sizeof lon, "%.4f", longitude);
    return endpoint(
        geocodingBaseURL(), "/v1/reverse",
        {{"latitude", lat}, {"longitude", lon}, {"language", language}, {"format", "json"}});
}

// The day flag matters only for codes 0 to 2; the others give the same result by day and night.
std::optional<int64_t> WeatherService::conditionCodeForServiceCode(int64_t code, bool isDay) {
    switch (code) {
        case 0:
            return isDay ? 32 : 31;  // clear
        case 1:
            return isDay ? 34 : 33;  // mainly clear
        case 2:
            return isDay ? 30 : 29;  // partly cloudy
        case 3:
            return 26;  // overcast
        case 45:
        case 48:
            return 20;  // fog
        case 51:
        case 53:
        case 55:
            return 9;  // drizzle
        case 56:
        case 57:
            return 8;  // freezing drizzle
        case 61:
            return 11;  // light rain
        case 63:
        case 65:
            return 12;  // rain
        case 66:
        case 67:
            return 10;  // freezing rain
        case 71:
            return 14;  // light snow
        case 73:
        case 77:
            return 16;  // snow
        case 75:
            return 41;  // heavy snow
        case 80:
            return 40;  // scattered showers
        case 81:
            // Several service codes share one result, here the same as code 61, so the mapping
            // cannot be reversed. For the current weather, parseForecast keeps the service's own
            // code in providerConditionCode.
            return 11;
        case 82:
            return 12;
        case 85:
            return 46;  // snow showers
        case 86:
            return 43;  // heavy snow showers
        case 95:
            return 4;  // thunderstorm
        case 96:
        case 99:
            return 3;  // severe thunderstorm with hail
        // An unlisted code such as 4 gives none, and parseForecast then refuses the whole
        // forecast. A new service code therefore needs a case here before it can be shown.
        default:
            return std::nullopt;
    }
}

// Works through the top level, then the current, hourly and daily sections, and returns at the
// first failure. The result is a local value handed out only at the end, so a caller gets either a
// complete forecast or an error.
base::Result<WeatherData> WeatherService::parseForecast(std::string_view body) {
    auto parsed = base::parseJSON(body);
    if (!parsed.ok())
        return badResponse("not JSON");
    const base::Value& root = *parsed;
    if (!root.isDictionary())
        return badResponse("not an object");
    // The coordinates are only checked here; they are not copied into the result.
    if (!numberIn(root["latitude"], -90, 90) || !numberIn(root["longitude"], -180, 180))
        return badResponse("coordinates");

    WeatherData data;
    data.timeZone = root["timezone"].asString();
    // The limits are 57600 seconds either way; an offset of two hours arrives as 7200.
    auto offset = numberIn(root["utc_offset_seconds"], -16 * 3600, 16 * 3600);
    if (!offset)
        return badResponse("utc_offset_seconds");
    data.utcOffsetSeconds = static_cast<int64_t>(*offset);

    const base::Value& current = root["current"];
    if (!current.isDictionary())
        return badResponse("current");
    auto observed = timeIn(current["time"]);
    auto temperature = numberIn(current["temperature_2m"], -100, 70);
    auto humidity = numberIn(current["relative_humidity_2m"], 0, 100);
    auto feelsLike = numberIn(current["apparent_temperature"], -120, 90);
    auto isDay = numberIn(current["is_day"], 0, 1);
    // No range is given for the code, because the mapping below already refuses numbers it does
    // not list.
    std::optional<int64_t> code = current["weather_code"].getInt64();
    auto windSpeed = numberIn(current["wind_speed_10m"], 0, 500);
    auto windDirection = numberIn(current["wind_direction_10m"], 0, 360);
    if (!observed || !temperature || !humidity || !feelsLike || !isDay || !code || !windSpeed ||
        !windDirection)
        return badResponse("current values");
    // Any number from 0 to 1 passes the range check, but only exactly 1 counts as day.
    auto condition = conditionCodeForServiceCode(*code, *isDay == 1);
    if (!condition)
        return badResponse("weather_code");
    data.observationTime = *observed;
    data.temperature = *temperature;
    data.humidity = *humidity;
    data.feelsLike = *feelsLike;
    data.isDay = *isDay == 1;
    data.providerConditionCode = *code;
    data.conditionCode = *condition;
    data.windSpeed = *windSpeed;
    data.windDirection = *windDirection;
    // Optional readings: absent or null is fine, present and wrong is not.
    struct Optional {
        // Each row ties a key to its limits and to the member it fills. Another optional reading
        // needs a row here and its name in the current list of forecastURL.
        const char* key;
        double low, high;
        std::optional<double>* target;
    } optionals[] = {
        {"pressure_msl", 800, 1200, &data.pressure},
        {"visibility", 0, 1e6, &data.visibility},
        {"uv_index", 0, 30, &data.uvIndex},
        {"precipitation", 0, 1000, &data.precipitation},
        {"dew_point_2m", -100, 70, &data.dewPoint},
    };
    for (auto& o : optionals) {
        const base::Value* item = current.find(o.key);
        if (!item || item->isNull())
            continue;
        *o.target = numberIn(*item, o.low, o.high);
        // A null uv_index leaves the member empty, while a uv_index of 31 refuses the whole body
        // with the key as the reason.
        if (!*o.target)
            return badResponse(o.key);
    }

    const base::Value& hourly = root["hourly"];
    if (!hourly.isDictionary())
        return badResponse("hourly");
    const auto& hourTimes = hourly["time"].asArray();
    const auto& hourTemps = hourly["temperature_2m"].asArray();
    const auto& hourCodes = hourly["weather_code"].asArray();
    const base::Value* hourRain = hourly.find("precipitation_probability");
    // The lengths must agree before the loop, which uses one index for all the lists. An empty
    // hourly list passes and gives no hourly forecasts, unlike the daily list, which needs at
    // least one day.
    if (!hourly["time"].isArray() || hourTemps.size() != hourTimes.size() ||
        hourCodes.size() != hourTimes.size() ||
        (hourRain && !hourRain->isNull() && hourRain->asArray().size() != hourTimes.size()))
        return badResponse("hourly lengths");
    for (size_t i = 0; i < hourTimes.size(); ++i) {
        auto t = timeIn(hourTimes[i]);
        auto temp = numberIn(hourTemps[i], -100, 70);
        std::optional<int64_t> c = hourCodes[i].getInt64();
        // The hourly section is requested without a day flag, so the day variant is stored for
        // every hour: code 0 gives 32 at midnight too.
        auto mapped = c ? conditionCodeForServiceCode(*c, true) : std::nullopt;
        if (!t || !temp || !mapped)
            return badResponse("hourly values");
        HourlyForecast h{*t, *temp, *mapped, std::nullopt};
        // Rain probability may be missing as a list or null for a single hour, and the hour is
        // then kept without it. A number outside 0 to 100 refuses the body.
        if (hourRain && hourRain->isArray() && !(*hourRain)[i].isNull()) {
            h.precipitationProbability = numberIn((*hourRain)[i], 0, 100);
            if (!h.precipitationProbability)
                return badResponse("hourly precipitation");
        }
        data.hourlyForecasts.push_back(h);
    }

    const base::Value& daily = root["daily"];
    if (!daily.isDictionary() || !daily["time"].isArray())
        return badResponse("daily");
    const auto& days = daily["time"].asArray();
    const auto& dayCodes = daily["weather_code"].asArray();
    const auto& highs = daily["temperature_2m_max"].asArray();
    const auto& lows = daily["temperature_2m_min"].asArray();
    const auto& sunrises = daily["sunrise"].asArray();
    const auto& sunsets = daily["sunset"].asArray();
    const base::Value* dayRain = daily.find("precipitation_probability_max");
    // The test for an empty list also protects the calls to front() after the loop.
    if (days.empty() || dayCodes.size() != days.size() || highs.size() != days.size() ||
        lows.size() != days.size() || sunrises.size() != days.size() ||
        sunsets.size() != days.size() ||
        (dayRain && !dayRain->isNull() && dayRain->asArray().size() != days.size()))
        return badResponse("daily lengths");
    for (size_t i = 0; i < days.size(); ++i) {
        auto d = timeIn(days[i]);
        std::optional<int64_t> c = dayCodes[i].getInt64();
        auto mapped = c ? conditionCodeForServiceCode(*c, true) : std::nullopt;
        auto high = numberIn(highs[i], -100, 70);
        auto low = numberIn(lows[i], -100, 70);
        // Equal low and high are accepted; only a low above the high is refused.
        if (!d || !mapped || !high || !low || *low > *high)
            return badResponse("daily values");
        DayForecast day{*d, *mapped, *high, *low, std::nullopt, std::nullopt, std::nullopt};
        // Polar days and nights have no sunrise or sunset: null is allowed.
        if (!sunrises[i].isNull() && !(day.sunrise = timeIn(sunrises[i])))
            return badResponse("sunrise");
        // The condition both stores the time and tests it: null skips the assignment, and a value
        // timeIn cannot use refuses the body.
        if (!sunsets[i].isNull() && !(day.sunset = timeIn(sunsets[i])))
            return badResponse("sunset");
        if (dayRain && dayRain->isArray() && !(*dayRain)[i].isNull()) {
            day.precipitationProbability = numberIn((*dayRain)[i], 0, 100);
            if (!day.precipitationProbability)
                return badResponse("daily precipitation");
        }
        data.dayForecasts.push_back(day);
    }
    // The first day exists because the list was not empty and each pass of the loop either added a
    // day or returned. Its times may still be none, as on polar days.
    data.sunrise = data.dayForecasts.front().sunrise;
    data.sunset = data.dayForecasts.front().sunset;
    return data;
}

base::Result<int64_t> WeatherService::parseAirQuality(std::string_view body) {
    auto parsed = base::parseJSON(body);
    if (!parsed.ok() || !parsed->isDictionary())
        return badResponse("air quality");
    // Unlike the optional forecast readings, a null index is an error here, since it is the only
    // result.
    auto index = numberIn((*parsed)["current"]["us_aqi"], 0, 1000);
    if (!index)
        return badResponse("us_aqi");
    // Rounds to the nearest whole number, with halves going away from zero: 41.5 becomes 42, where
    // a plain cast would give 41.
    return static_cast<int64_t>(std::lround(*index));
}

base::Result<std::vector<KFLocation>> WeatherService::parseSearch(std::string_view body) {
    auto parsed = base::parseJSON(body);
    if (!parsed.ok() || !parsed->isDictionary())
        return badResponse("search");
    std::vector<KFLocation> locations;
    const base::Value* results = parsed->find("results");
    // No match is a success with an empty list, so callers can tell it from a body that could not
    // be read.
    if (!results)  // the service leaves the key out when nothing matched
        return locations;
    if (!results->isArray())
        return badResponse("results");
    for (const auto& item : results->asArray()) {
        // Entries that are not places are skipped; the rest still count.
        if (!item.isDictionary() || !item["id"].isInteger() || !item["name"].isString())
            continue;
        auto latitude = numberIn(item["latitude"], -90, 90);
        auto longitude = numberIn(item["longitude"], -180, 180);
        if (!latitude || !longitude || item["name"].asString().empty())
            continue;
        KFLocation location;
        // The number becomes text of digits with perhaps a minus sign, which also fits the
        // identifier rule for launch URLs.
        location.setLocationID(std::to_string(item["id"].asInt64()));
        location.setCity(item["name"].asString());
        // State, country and time zone are not checked, so a place lacking them is still listed.
        location.setState(item["admin1"].asString());
        location.setCountry(item["country"].asString());
        location.setCountryAbbreviation(item["country_code"].asString());
        location.setTimeZone(item["timezone"].asString());
        // The display name is the bare place name, so two places with the same name differ only in
        // the other fields.
        location.setDisplayName(item["name"].asString());
        location.setGeoLocation(GeoLocation{*latitude, *longitude, 0, {}});
        locations.push_back(std::move(location));
    }
    return locations;
}

}  // namespace weather
