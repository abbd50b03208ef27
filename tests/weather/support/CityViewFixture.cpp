/*
 * Builds a laid-out city view from weather that is computed, not fetched. Data flows one way:
 * weatherData makes the values from the current clock, cityWith puts them on a city, and pageView
 * shows that city in hostWindow and settles its layout. The window exists only between SetUp and
 * TearDown, so pageView needs SetUp to have run.
 */
#include "support/CityViewFixture.h"

#include "base/Locale.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"
#include "weather/City.h"
#include "weather/WeatherPreferences.h"

namespace weather_testing {

// The base class goes first because it resets the shared preferences, whose locale is then reset
// with en_GB already current.
void CityViewFixture::SetUp() {
    WeatherAppFixture::SetUp();
    base::Locale::setCurrent(base::Locale("en_GB"));
    weather::WeatherPreferences::sharedPreferences()->resetLocale();
    hostWindow = base::make<ui::Window>();
    hostWindow->setFrame(ui::Screen::main()->bounds());
    hostWindow->makeKeyAndVisible();
}

// The locale is process-wide, so en_US is put back for the tests that follow.
void CityViewFixture::TearDown() {
    hostWindow.reset();
    base::Locale::setCurrent(base::Locale("en_US"));
    WeatherAppFixture::TearDown();
}

weather::WeatherData CityViewFixture::weatherData(size_t days) {
    weather::WeatherData data;
    double now = base::Date::now().timeIntervalSince1970();
    data.observationTime = base::Date::now();
    data.timeZone = "Europe/Berlin";
    data.utcOffsetSeconds = 3600;
    data.conditionCode = 26;
    data.temperature = 4.4;
    data.feelsLike = 1.6;
    data.humidity = 81;
    data.windSpeed = 12;
    data.windDirection = 250;
    data.pressure = 1013;
    data.visibility = 20000;
    data.uvIndex = 1;
    data.precipitation = 0.4;
    // Forecasts start at the full hour, so at 10:40 the first is for 10:00. The numbers cycle to
    // tell hours apart: i = 7 gets 5.0 degrees and a last value of 30.
    double hour = std::floor(now / 3600) * 3600;
    for (int i = 0; i < 24; ++i)
        data.hourlyForecasts.push_back(
            {base::Date::fromUnixTime(hour + i * 3600.0), 3.0 + i % 5, 26, 10.0 * (i % 4)});
    // Local midnight in Berlin (UTC + 1).
    double midnight = std::floor((now + 3600) / 86400) * 86400 - 3600;
    // At 00:00 UTC on 1 January, midnight above is 23:00 UTC on 31 December. Highs climb by one a
    // day and lows cycle through -1, -2 and -3, so i = 3 has 10 and -1.
    for (size_t i = 0; i < days; ++i) {
        double day = midnight + static_cast<double>(i) * 86400;
        data.dayForecasts.push_back(
            {base::Date::fromUnixTime(day), 26, 7.0 + static_cast<double>(i),
             -1.0 - static_cast<double>(i % 3), base::Date::fromUnixTime(day + 8 * 3600 + 15 * 60),
             base::Date::fromUnixTime(day + 16 * 3600 + 5 * 60), 20});
    }
    return data;
}

std::shared_ptr<weather::City> CityViewFixture::cityWith(const weather::WeatherData& data,
                                                         const std::string& name) {
    auto city = std::make_shared<weather::City>();
    city->setName(name);
    // The ID is the same whatever the name, so two cities made here share it.
    city->setLocationID("2950159");
    city->setTimeZone(data.timeZone);
    city->applyWeatherData(data);
    return city;
}

std::shared_ptr<XEWeatherCityView> CityViewFixture::pageView(
    const std::shared_ptr<weather::City>& city,
    gfx::Size size) {
    auto view = base::make<XEWeatherCityView>(gfx::Rect{{0, 0}, size});
    hostWindow->addSubview(view);
    view->setLayoutOptions(XEWeatherCityViewLayoutOptions(size, hostWindow->traitCollection()));
    view->setMode(XEWeatherCityViewModePage);
    view->showCity(city);
    layout(view);
    return view;
}

// The first pass is forced. Work it queues then runs on the loop, and the second pass takes up any
// layout which that work asked for.
void CityViewFixture::layout(const std::shared_ptr<XEWeatherCityView>& view) {
    view->setNeedsLayout();
    view->layoutIfNeeded();
    base::RunLoop::main().runUntilIdle();
    view->layoutIfNeeded();
}

}  // namespace weather_testing
