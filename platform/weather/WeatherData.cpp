/*
 * Converts a weather answer to a dictionary value and back, so both directions must agree on key
 * names and number forms. Dates travel as seconds since the reference date, and an optional
 * reading that is absent has no key at all. Reading back is strict about the main current
 * conditions, where one bad number rejects the whole answer, and lenient about the rest: a bad
 * optional reading becomes empty and a bad forecast entry is dropped.
 */
#include "weather/WeatherData.h"

#include <cmath>

namespace weather {
namespace {

// Leaving the key out keeps "not reported" apart from a real 0, such as a precipitation of 0 mm.
void setOptional(base::Value& v, const char* key, const std::optional<double>& d) {
    if (d)
        v.set(key, *d);
}
void setOptionalDate(base::Value& v, const char* key, const std::optional<base::Date>& d) {
    if (d)
        v.set(key, d->timeIntervalSinceReferenceDate());
}
// Gives none for a missing key, another type, NaN or infinity, so fromValue can use it both to
// check a required number and to read an optional one.
std::optional<double> optionalNumber(const base::Value& v, const char* key) {
    const auto& item = v[key];
    if (!item.isNumber() || !std::isfinite(item.asDouble()))
        return std::nullopt;
    return item.asDouble();
}
std::optional<base::Date> optionalDate(const base::Value& v, const char* key) {
    if (auto d = optionalNumber(v, key))
        return base::Date(*d);
    return std::nullopt;
}

}  // namespace

base::Value WeatherData::toValue() const {
    base::Value v = base::Value::dictionary({
        {"observationTime", observationTime.timeIntervalSinceReferenceDate()},
        {"timeZone", timeZone},
        {"utcOffset", utcOffsetSeconds},
        {"conditionCode", conditionCode},
        {"providerConditionCode", providerConditionCode},
        {"isDay", isDay},
        {"temperature", temperature},
        {"feelsLike", feelsLike},
        {"humidity", humidity},
        {"windSpeed", windSpeed},
        {"windDirection", windDirection},
    });
    setOptional(v, "pressure", pressure);
    setOptional(v, "visibility", visibility);
    setOptional(v, "uvIndex", uvIndex);
    setOptional(v, "precipitation", precipitation);
    setOptional(v, "dewPoint", dewPoint);
    setOptionalDate(v, "sunrise", sunrise);
    setOptionalDate(v, "sunset", sunset);
    // Set directly rather than through setOptional, which would turn it into a double; fromValue
    // takes this key back only when it is an integer.
    if (airQualityIndex)
        v.set("airQualityIndex", *airQualityIndex);
    base::Value::Array hours;
    for (const auto& h : hourlyForecasts) {
        base::Value item =
            base::Value::dictionary({{"time", h.time.timeIntervalSinceReferenceDate()},
                                     {"temperature", h.temperature},
                                     {"conditionCode", h.conditionCode}});
        setOptional(item, "precipitationProbability", h.precipitationProbability);
        hours.push_back(std::move(item));
    }
    // Written even when there are no hours, so the key is present with an empty array; "daily"
    // below is treated the same way.
    v.set("hourly", base::Value(std::move(hours)));
    base::Value::Array days;
    for (const auto& d : dayForecasts) {
        base::Value item =
            base::Value::dictionary({{"date", d.date.timeIntervalSinceReferenceDate()},
                                     {"icon", d.icon},
                                     {"high", d.high},
                                     {"low", d.low}});
        setOptionalDate(item, "sunrise", d.sunrise);
        setOptionalDate(item, "sunset", d.sunset);
        setOptional(item, "precipitationProbability", d.precipitationProbability);
        days.push_back(std::move(item));
    }
    v.set("daily", base::Value(std::move(days)));
    return v;
}

std::optional<WeatherData> WeatherData::fromValue(const base::Value& v) {
    if (!v.isDictionary())
        return std::nullopt;
    // These seven must be finite numbers, or there is no result. The other keys are not checked
    // here: a dictionary without "pressure" or "daily" still gives a WeatherData.
    for (const char* key : {"observationTime", "conditionCode", "temperature", "feelsLike",
                            "humidity", "windSpeed", "windDirection"}) {
        if (!optionalNumber(v, key))
            return std::nullopt;
    }
    WeatherData data;
    data.observationTime = base::Date(v["observationTime"].asDouble());
    data.timeZone = v["timeZone"].asString();
    data.utcOffsetSeconds = v["utcOffset"].asInt64();
    data.conditionCode = v["conditionCode"].asInt64();
    data.providerConditionCode = v["providerConditionCode"].asInt64();
    // The argument repeats the field's own default, day rather than night.
    data.isDay = v["isDay"].asBool(true);
    data.temperature = v["temperature"].asDouble();
    data.feelsLike = v["feelsLike"].asDouble();
    data.humidity = v["humidity"].asDouble();
    data.windSpeed = v["windSpeed"].asDouble();
    data.windDirection = v["windDirection"].asDouble();
    data.pressure = optionalNumber(v, "pressure");
    data.visibility = optionalNumber(v, "visibility");
    data.uvIndex = optionalNumber(v, "uvIndex");
    data.precipitation = optionalNumber(v, "precipitation");
    data.dewPoint = optionalNumber(v, "dewPoint");
    data.sunrise = optionalDate(v, "sunrise");
    data.sunset = optionalDate(v, "sunset");
    if (v["airQualityIndex"].isInteger())
        data.airQualityIndex = v["airQualityIndex"].asInt64();
    // Entries are judged one by one and keep their stored order, so the list can come back shorter
    // than it was. An entry with "time" 7200 and "temperature" 12.5 is kept even without a
    // "conditionCode"; one with only "time" is skipped.
    for (const auto& item : v["hourly"].asArray()) {
        if (!optionalNumber(item, "time") || !optionalNumber(item, "temperature"))
            continue;
        HourlyForecast h;
        h.time = base::Date(item["time"].asDouble());
        h.temperature = item["temperature"].asDouble();
        h.conditionCode = item["conditionCode"].asInt64();
        h.precipitationProbability = optionalNumber(item, "precipitationProbability");
        data.hourlyForecasts.push_back(h);
    }
    // A day needs its date and both temperatures; sun times and precipitation probability may be
    // absent and then stay empty.
    for (const auto& item : v["daily"].asArray()) {
        if (!optionalNumber(item, "date") || !optionalNumber(item, "high") ||
            !optionalNumber(item, "low"))
            continue;
        DayForecast d;
        d.date = base::Date(item["date"].asDouble());
        d.icon = item["icon"].asInt64();
        d.high = item["high"].asDouble();
        d.low = item["low"].asDouble();
        d.sunrise = optionalDate(item, "sunrise");
        d.sunset = optionalDate(item, "sunset");
        d.precipitationProbability = optionalNumber(item, "precipitationProbability");
        data.dayForecasts.push_back(d);
    }
    return data;
}

}  // namespace weather
