#pragma once
// A city view on the main screen's window with a city of made-up weather,
// in a Celsius locale, on the app fixture's manual clock (2026-01-01 00:00
// UTC). Cities are built from WeatherData directly so each test states the
// values it looks at.

#include <memory>
#include <string>

#include "XEWeatherCityView.h"
#include "support/WeatherAppFixture.h"
#include "weather/WeatherData.h"

namespace weather_testing {

class CityViewFixture : public WeatherAppFixture {
  public:
    void SetUp() override;
    void TearDown() override;

    // Berlin's zone, observed now, with `days` day forecasts from today and
    // 24 hourly ones from this hour.
    static weather::WeatherData weatherData(size_t days = 10);
    static std::shared_ptr<weather::City> cityWith(const weather::WeatherData& data,
                                                   const std::string& name = "Berlin");
    // A page-mode city view of the screen's size showing the city, laid out.
    std::shared_ptr<XEWeatherCityView> pageView(const std::shared_ptr<weather::City>& city,
                                                gfx::Size size = {390, 844});
    void layout(const std::shared_ptr<XEWeatherCityView>& view);

    std::shared_ptr<ui::Window> hostWindow;
};

}  // namespace weather_testing
