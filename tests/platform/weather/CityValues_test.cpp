// A city's derived values from a real fixture answer, moved to a given now by
// the fixture server: local observation and sun times in the city's zone,
// polar days without sun times, forecasts from the observation's hour and
// day on, the data's age by its own time, and units.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "WeatherServer.h"
#include "base/Clock.h"
#include "base/Locale.h"
#include "weather/City.h"
#include "weather/WeatherPreferences.h"
#include "weather/WeatherService.h"

namespace {

using weatherserver::WeatherServer;

// 2026-03-10 09:20 UTC, a Tuesday (10:20 in Berlin).
constexpr double kNow = 1773134400.0;

std::shared_ptr<weather::City> berlinAt(double unixNow,
                                        const std::string& fixture = "forecast-berlin.json") {
    WeatherServer server;
    auto body = WeatherServer::rebasedForecast(*server.fixture(fixture), unixNow);
    auto data = weather::WeatherService::parseForecast(body);
    EXPECT_TRUE(data.ok());
    auto city = std::make_shared<weather::City>();
    city->setName("Berlin");
    city->applyWeatherData(*data);
    return city;
}

class CityValues : public ::testing::Test {
  public:
    void SetUp() override {
        base::Locale::setCurrent(base::Locale("en_GB"));
        weather::WeatherPreferences::sharedPreferences()->resetLocale();
    }
    base::ScopedManualClock clock{base::Date::fromUnixTime(kNow)};
};

TEST_F(CityValues, TheRebasedFixtureIsObservedThisHourAndStartsToday) {
    auto city = berlinAt(kNow);
    EXPECT_EQ(city->timeDigit(), 1000);  // 10:00 local, the hour of now
    EXPECT_EQ(city->weatherDataAge(), 0);
    auto days = city->dayForecasts();
    ASSERT_EQ(days.size(), 10u);
    EXPECT_EQ(days[0].dayOfWeek, 3);  // Tuesday
    EXPECT_EQ(days[1].dayOfWeek, 4);
    auto hours = city->hourlyForecasts();
    ASSERT_FALSE(hours.empty());
    EXPECT_EQ(hours[0].hour, 10);
    EXPECT_EQ(hours[0].time, "10:00");
    // The fixture's sun times keep their local clock time.
    EXPECT_EQ(city->sunriseTime(), 800);
    EXPECT_EQ(city->sunsetTime(), 1600);
}

TEST_F(CityValues, UnitsAndCategories) {
    auto city = berlinAt(kNow);
    EXPECT_DOUBLE_EQ(city->temperature().celsius, 2.5);
    EXPECT_NEAR(city->temperature().temperatureForUnit(weather::KFTemperatureUnitFahrenheit), 36.5,
                1e-9);
    EXPECT_DOUBLE_EQ(city->visibility(), 24.14);            // km
    EXPECT_DOUBLE_EQ(city->precipitationPast24Hours(), 0);  // cm
    EXPECT_DOUBLE_EQ(city->pressure(), 1012.4);
    EXPECT_EQ(city->precipitationForecast(), 1);
    EXPECT_FALSE(city->naturalLanguageDescription().empty());
}

TEST_F(CityValues, PolarDaysHaveNoSunTimes) {
    WeatherServer server;
    auto json = nlohmann::json::parse(*server.fixture("forecast-berlin.json"));
    for (auto& value : json["daily"]["sunrise"])
        value = nullptr;
    for (auto& value : json["daily"]["sunset"])
        value = nullptr;
    auto data =
        weather::WeatherService::parseForecast(WeatherServer::rebasedForecast(json.dump(), kNow));
    ASSERT_TRUE(data.ok());
    weather::City city;
    city.applyWeatherData(*data);
    EXPECT_EQ(city.sunriseTime(), static_cast<int64_t>(weather::CityUnsetValue));
    EXPECT_EQ(city.sunsetTime(), static_cast<int64_t>(weather::CityUnsetValue));
}

TEST_F(CityValues, AgeCountsFromTheDataNotFromTheFetch) {
    auto city = berlinAt(kNow);
    struct Case {
        double later;
        int64_t age;
    } cases[] = {{30 * 60, 0}, {90 * 60, 1}, {5 * 3600, 1}, {7 * 3600, 2}};
    double start = 0;
    for (const auto& c : cases) {
        clock->advance(c.later - start);
        start = c.later;
        // A failed update leaves the data and its age alone.
        city->weatherUpdateDidFail();
        EXPECT_EQ(city->weatherDataAge(), c.age) << c.later;
    }
    EXPECT_EQ(weather::City().weatherDataAge(), 2);
}

TEST_F(CityValues, ForecastsStartAtTheObservationsDay) {
    // Observed late in the evening: a day already past in the city's zone is left out.
    auto city = berlinAt(kNow);
    auto data = *city->weather();
    data.dayForecasts.insert(data.dayForecasts.begin(), data.dayForecasts.front());
    data.dayForecasts.front().date =
        base::Date::fromUnixTime(data.dayForecasts.front().date.timeIntervalSince1970() - 86400);
    city->applyWeatherData(data);
    EXPECT_EQ(city->dayForecasts().size(), 10u);
    EXPECT_EQ(city->dayForecasts()[0].dayOfWeek, 3);
}

TEST(WeatherServerRebase, HoursMoveByWholeHoursAndDaysByWholeDays) {
    WeatherServer server;
    auto original = nlohmann::json::parse(*server.fixture("forecast-berlin.json"));
    auto moved = nlohmann::json::parse(WeatherServer::rebasedForecast(original.dump(), kNow));
    int64_t observed = moved["current"]["time"];
    EXPECT_EQ(observed % 3600, original["current"]["time"].get<int64_t>() % 3600);
    EXPECT_LE(observed, static_cast<int64_t>(kNow));
    EXPECT_GT(observed + 3600, static_cast<int64_t>(kNow));
    int64_t dayShift =
        moved["daily"]["time"][0].get<int64_t>() - original["daily"]["time"][0].get<int64_t>();
    EXPECT_EQ(dayShift % 86400, 0);
    EXPECT_EQ(moved["daily"]["sunrise"][3].get<int64_t>() -
                  original["daily"]["sunrise"][3].get<int64_t>(),
              dayShift);
    EXPECT_EQ(WeatherServer::rebasedForecast("not json", kNow), "not json");
}

}  // namespace
