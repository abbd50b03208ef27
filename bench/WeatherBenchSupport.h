#pragma once
// What the weather benchmarks share: cities made in memory with a day of
// hours and ten days of forecasts around the clock's now (no files, no
// server), and the phone window they draw in.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/Date.h"
#include "base/Make.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"
#include "weather/City.h"
#include "weather/WeatherData.h"

inline std::shared_ptr<weather::City> makeCity(int i) {
    static const int64_t codes[] = {26, 12, 32, 16, 4, 20, 30, 31};
    weather::WeatherData data;
    double now = base::Date::now().timeIntervalSince1970();
    data.observationTime = base::Date::now();
    data.timeZone = "Europe/Berlin";
    data.utcOffsetSeconds = 3600;
    data.conditionCode = codes[i % 8];
    data.isDay = i % 3 != 0;
    data.temperature = 4.4 + i;
    data.humidity = 81;
    data.windSpeed = 12;
    double hour = std::floor(now / 3600) * 3600;
    for (int h = 0; h < 24; ++h)
        data.hourlyForecasts.push_back(
            {base::Date::fromUnixTime(hour + h * 3600.0), 3.0 + h % 5, data.conditionCode, 10});
    double midnight = std::floor((now + 3600) / 86400) * 86400 - 3600;
    for (int d = 0; d < 10; ++d) {
        double day = midnight + d * 86400.0;
        data.dayForecasts.push_back({base::Date::fromUnixTime(day), data.conditionCode, 7.0 + d,
                                     -1.0, base::Date::fromUnixTime(day + 8 * 3600),
                                     base::Date::fromUnixTime(day + 16 * 3600), 20});
    }
    auto city = std::make_shared<weather::City>();
    city->setName("City " + std::to_string(i));
    city->applyWeatherData(data);
    return city;
}

inline std::vector<std::shared_ptr<weather::City>> makeCities(int count) {
    std::vector<std::shared_ptr<weather::City>> cities;
    for (int i = 0; i < count; ++i)
        cities.push_back(makeCity(i));
    return cities;
}

// A key window on a new 390x844 main screen.
inline std::shared_ptr<ui::Window> makePhoneWindow() {
    auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
    ui::Screen::setMain(screen);
    auto window = base::make<ui::Window>(screen);
    window->makeKeyAndVisible();
    return window;
}
