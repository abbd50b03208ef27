/*
 * Builds the hourly list by walking the forecasts once and slipping sun events in between.
 * Everything is compared as minutes after the current hour, so order survives midnight. The sun
 * events are sorted first, and each is marked once placed so that later hours don't repeat it.
 */
#include "weatherui/XEHourlyForecastParser.h"

#include <algorithm>

#include "base/StringFormat.h"
#include "weatherui/WeatherUIHelpers.h"

namespace weatherui {

namespace {

constexpr int64_t kMinutesPerDay = 24 * 60;

bool isTime(int64_t fourDigits) {
    // The remainder test rejects numbers such as 1275, whose last two digits are no minutes.
    return fourDigits >= 0 && fourDigits < 2400 && fourDigits % 100 < 60;
}

// Minutes after the start hour, wrapping past midnight.
int64_t minutesAfter(int64_t fourDigits, int64_t startHour) {
    int64_t minutes = (fourDigits / 100) * 60 + fourDigits % 100 - startHour * 60;
    // The second modulo lifts negative differences: 645 seen from hour 13 is 405 - 780 = -375,
    // which becomes 1065.
    return ((minutes % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay;
}

}  // namespace

std::vector<XEHourlyForecastEntry> XEHourlyForecastParser::parseForecasts(
    const std::vector<weather::CityHourlyForecast>& forecasts,
    const weather::KFTemperature& temperature,
    int64_t hour,
    int64_t condition,
    int64_t sunrise,
    int64_t sunset) {
    std::vector<XEHourlyForecastEntry> entries;
    if (forecasts.empty())
        return entries;
    XEHourlyForecastEntry now;
    now.eventType = 3;
    now.time = WeatherFrameworkString("NOW");
    now.temperature = temperature;
    now.conditionCode = condition;
    // The caller passes no current chance, so the first forecast's is used.
    now.percentPrecipitation = forecasts.front().percentPrecipitation;
    entries.push_back(now);

    struct SunEvent {
        int64_t type;
        int64_t time;
        int64_t offset;
        bool placed;
    };
    std::vector<SunEvent> events;
    if (isTime(sunrise))
        events.push_back({1, sunrise, minutesAfter(sunrise, hour), false});
    if (isTime(sunset))
        events.push_back({2, sunset, minutesAfter(sunset, hour), false});

    auto placeEventsBefore = [&](int64_t offset) {
        for (auto& event : events) {
            // An event exactly on an hour follows that hour's entry, since equal offsets wait for
            // the next call. One at offset 0 is never placed.
            if (event.placed || event.offset == 0 || event.offset >= offset)
                continue;
            event.placed = true;
            XEHourlyForecastEntry entry;
            entry.eventType = event.type;
            entry.time = base::format("%02d:%02d", event.time / 100, event.time % 100);
            entry.forecastDetail =
                WeatherFrameworkString(event.type == 1 ? "SUNRISE_EVENT" : "SUNSET_EVENT");
            entries.push_back(entry);
        }
    };
    // The earlier event goes first when both fall in one hour.
    std::sort(events.begin(), events.end(),
              [](const SunEvent& a, const SunEvent& b) { return a.offset < b.offset; });

    // Index 0 is skipped because the "Now" entry stands for it. From hour 13, a sunset at 1830 has
    // offset 330 and lands between 18:00 (300) and 19:00 (360). Events after the last forecast
    // hour are not added.
    for (size_t i = 1; i < forecasts.size(); ++i) {
        const auto& forecast = forecasts[i];
        int64_t offset = minutesAfter(forecast.hour * 100, hour);
        if (offset == 0)
            break;  // a whole day is covered
        placeEventsBefore(offset);
        XEHourlyForecastEntry entry;
        entry.eventType = 0;
        entry.time = forecast.time;
        entry.temperature = forecast.temperature;
        entry.conditionCode = forecast.conditionCode;
        entry.percentPrecipitation = forecast.percentPrecipitation;
        entries.push_back(entry);
    }
    return entries;
}

}  // namespace weatherui
