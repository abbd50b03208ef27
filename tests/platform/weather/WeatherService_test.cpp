// The forecast format: a fixture reads into every field, and answers that are
// malformed, truncated, mistyped or out of range are refused whole. Launch
// URLs parse strictly.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "WeatherServer.h"
#include "base/URL.h"
#include "weather/City.h"
#include "weather/WeatherError.h"
#include "weather/WeatherOpenURLHelper.h"
#include "weather/WeatherService.h"

namespace {

using nlohmann::json;
using weather::WeatherService;

// Each call reads forecast-berlin.json and parses it again, so a test can damage the json it gets
// without spoiling another test's copy. The server is built only to hand out the fixture text;
// start() is not called here. The result of fixture() is dereferenced unchecked, so the file has
// to be present.
json berlin() {
    weatherserver::WeatherServer server;
    return json::parse(*server.fixture("forecast-berlin.json"));
}

TEST(WeatherService, FixtureReadsIntoEveryField) {
    auto data = WeatherService::parseForecast(berlin().dump());
    // A failed result has no data to dereference, so the test stops here and prints the failure
    // reason, or nothing if the error carries none.
    ASSERT_TRUE(data.ok())
        << data.error().userInfoValue(base::Error::kFailureReasonKey).value_or("");
    EXPECT_DOUBLE_EQ(data->temperature, 2.5);
    EXPECT_DOUBLE_EQ(data->feelsLike, 0.4);
    EXPECT_DOUBLE_EQ(data->humidity, 78);
    // The provider's own code is kept beside the mapped one, so both ends of the mapping are
    // pinned: 3 comes in, 26 goes out.
    EXPECT_EQ(data->providerConditionCode, 3);
    EXPECT_EQ(data->conditionCode, 26);  // overcast -> cloudy
    EXPECT_TRUE(data->isDay);
    EXPECT_EQ(data->timeZone, "Europe/Berlin");
    EXPECT_EQ(data->utcOffsetSeconds, 3600);
    EXPECT_EQ(data->pressure, 1012.4);
    // visibility and uvIndex may be absent, as a later test shows, so equality here also proves
    // that they were set.
    EXPECT_EQ(data->visibility, 24140.0);
    EXPECT_EQ(data->uvIndex, 1.2);
    // 1766318400 is 12:00 UTC on 21 December 2025, which the 3600 second offset makes 13:00 in
    // Berlin. The time is an absolute moment, so the offset must not be added to it.
    EXPECT_EQ(data->observationTime, base::Date::fromUnixTime(1766318400));
    // The sizes are asserted because front() and index 3 below would be out of bounds on a short
    // list.
    ASSERT_EQ(data->hourlyForecasts.size(), 24u);
    ASSERT_EQ(data->dayForecasts.size(), 10u);
    // The top-level sunrise is the first day's, so the two must agree.
    EXPECT_EQ(data->sunrise, data->dayForecasts.front().sunrise);
    EXPECT_LE(data->dayForecasts[3].low, data->dayForecasts[3].high);
    // The stored form reads back the same.
    auto again = weather::WeatherData::fromValue(data->toValue());
    ASSERT_TRUE(again);
    // Comparing whole objects catches a field that toValue() writes but fromValue() drops or
    // alters.
    EXPECT_EQ(*again, *data);
}

TEST(WeatherService, BadAnswersAreRefusedWhole) {
    std::string good = berlin().dump();
    // Each case breaks one thing in an otherwise good answer, so a case that slips through names
    // the rule that failed. One bad entry deep in an array, such as a single rain probability of
    // 120, must sink the whole answer just as a bad top-level field does.
    struct Case {
        const char* name;
        std::function<void(json&)> damage;
    };
    const Case cases[] = {
        {"temperature as text", [](json& j) { j["current"]["temperature_2m"] = "2.5"; }},
        {"temperature out of range", [](json& j) { j["current"]["temperature_2m"] = 150; }},
        {"humidity above 100", [](json& j) { j["current"]["relative_humidity_2m"] = 140; }},
        {"negative wind", [](json& j) { j["current"]["wind_speed_10m"] = -3; }},
        {"unknown condition code", [](json& j) { j["current"]["weather_code"] = 42; }},
        {"is_day not 0 or 1", [](json& j) { j["current"]["is_day"] = 2; }},
        {"missing current", [](json& j) { j.erase("current"); }},
        {"current not an object", [](json& j) { j["current"] = json::array(); }},
        {"time as text", [](json& j) { j["current"]["time"] = "2025-12-21T12:00"; }},
        {"pressure of the wrong type", [](json& j) { j["current"]["pressure_msl"] = true; }},
        {"hourly lengths differ", [](json& j) { j["hourly"]["temperature_2m"].erase(0); }},
        {"daily lengths differ", [](json& j) { j["daily"]["sunset"].erase(0); }},
        {"no days",
         [](json& j) {
             // These arrays are emptied together so that their lengths still match, zero each. The
             // refusal then has to come from there being no days, not from the check that lengths
             // agree.
             for (auto key : {"time", "weather_code", "temperature_2m_max", "temperature_2m_min",
                              "sunrise", "sunset", "precipitation_probability_max"})
                 j["daily"][key] = json::array();
         }},
        {"low above high", [](json& j) { j["daily"]["temperature_2m_min"][0] = 40; }},
        {"latitude out of range", [](json& j) { j["latitude"] = 91; }},
        {"offset out of range", [](json& j) { j["utc_offset_seconds"] = 200000; }},
        {"rain probability above 100",
         [](json& j) { j["hourly"]["precipitation_probability"][2] = 120; }},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps one damage from hiding the next.
        json j = berlin();
        c.damage(j);
        auto data = WeatherService::parseForecast(j.dump());
        EXPECT_FALSE(data.ok()) << c.name;
        // error() is read only when there is one; a case that was wrongly accepted is already
        // reported above, and the loop goes on to the others.
        if (!data.ok()) {
            EXPECT_EQ(data.error().domain(), weather::kWeatherErrorDomain) << c.name;
            EXPECT_EQ(data.error().code(), weather::kWeatherErrorBadResponse) << c.name;
        }
    }
    // The half text cannot parse because its outer brace is never closed. The list and the null do
    // parse, so they need a check that the top level is an object.
    for (const std::string& text :
         {std::string(), good.substr(0, good.size() / 2), std::string("[1,2,3]"),
          std::string("null"), std::string("<html>busy</html>")})
        EXPECT_FALSE(WeatherService::parseForecast(text).ok()) << text.substr(0, 40);
}

TEST(WeatherService, PolarNightsAndAbsentOptionalsAreFine) {
    json j = berlin();
    // Null keeps its place in the array, so the daily lengths still agree and day 1 simply has no
    // sunrise or sunset.
    j["daily"]["sunrise"][1] = nullptr;
    j["daily"]["sunset"][1] = nullptr;
    // An optional field may be missing in two ways, by having no key or by being null, and both
    // must read as empty.
    j["current"].erase("visibility");
    j["current"]["uv_index"] = nullptr;
    auto data = WeatherService::parseForecast(j.dump());
    ASSERT_TRUE(data.ok());
    EXPECT_FALSE(data->dayForecasts[1].sunrise);
    EXPECT_FALSE(data->visibility);
    EXPECT_FALSE(data->uvIndex);
}

// Unlike a forecast, a search answer is judged entry by entry: a bad entry is dropped and the good
// ones stay.
TEST(WeatherService, SearchResultsSkipEntriesThatAreNotPlaces) {
    auto results = WeatherService::parseSearch(
        R"({"results":[{"id":1,"name":"Berlin","latitude":52.5,"longitude":13.4,"country":"Germany"},
                       {"id":"2","name":"Bad id","latitude":1,"longitude":1},
                       {"id":3,"name":"Far","latitude":95,"longitude":1},
                       7]})");
    ASSERT_TRUE(results.ok());
    // One of four survives: the second has its id as text, the third a latitude of 95, beyond 90,
    // and the last is a bare number.
    ASSERT_EQ(results->size(), 1u);
    // The id arrives as a number and is kept as text.
    EXPECT_EQ((*results)[0].locationID(), "1");
    EXPECT_EQ((*results)[0].country(), "Germany");
    // No results key means that nothing was found, which is a success with an empty list. A
    // results value that is not a list is an error instead.
    auto none = WeatherService::parseSearch(R"({"generationtime_ms":0.1})");
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->empty());
    EXPECT_FALSE(WeatherService::parseSearch(R"({"results":{}})").ok());
}

TEST(WeatherOpenURLHelper, ParsesStrictly) {
    weather::City city;
    city.setLocationID("2950159");
    auto url = weather::WeatherOpenURLHelper::URLForCity(city);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString(), "weather://city?id=2950159");
    // Reading back the URL just built ties the two directions together, so a change to one format
    // without the other fails here.
    EXPECT_EQ(weather::WeatherOpenURLHelper::locationIDForURL(*url), "2950159");
    const char* refused[] = {
        "weather://city",                   // no id
        "weather://city?id=",               // empty id
        "weather://city?id=1&id=2",         // two ids
        "weather://city?id=1&x=2",          // something else too
        "weather://city?name=Berlin",       // not an id
        "weather://city/extra?id=1",        // a path
        "weather://town?id=1",              // another host
        "http://city?id=1",                 // another scheme
        "weather://city:80?id=1",           // a port
        "weather://user@city?id=1",         // a user
        "weather://city?id=1#top",          // a fragment
        "weather://city?id=..%2Fetc",       // characters an id never has
        "weather://city?id=%27%3B%20DROP",  // nor these
    };
    // Each text must parse as a URL first, so the refusal is the helper's own and not the URL
    // parser's. The two escaped ids decode to ../etc and '; DROP.
    for (const char* text : refused) {
        auto parsed = base::URL::parse(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_FALSE(weather::WeatherOpenURLHelper::locationIDForURL(*parsed)) << text;
    }
    // A city without a location ID has nothing to put in the link, so no URL is made.
    weather::City unnamed;
    EXPECT_FALSE(weather::WeatherOpenURLHelper::URLForCity(unnamed));
}

}  // namespace
