// The city updater against the loopback forecast service: a good answer fills
// the city, a bad or failed one keeps its last good data and is reported as a
// failure, slow answers time out, a service that went away is a network
// error, batches hear once, and the service sees the cities in order.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "WeatherServer.h"
#include "base/Clock.h"
#include "base/HttpClient.h"
#include "base/RunLoop.h"
#include "weather/City.h"
#include "weather/CityWeatherUpdater.h"
#include "weather/WeatherError.h"
#include "weather/WeatherService.h"

namespace {

using weather::City;

// Keeps each outcome in the order it arrives. Successes and failures go into separate lists, but
// results() counts both, so a wait ends on either one and the test then checks which it was.
struct Recorder : weather::WeatherUpdaterDelegate {
    std::vector<std::shared_ptr<City>> updated;
    std::vector<std::pair<std::shared_ptr<City>, base::Error>> failed;
    void cityDidUpdateWeather(const std::shared_ptr<City>& city) override {
        updated.push_back(city);
    }
    void cityFailedToUpdateWithError(const std::shared_ptr<City>& city,
                                     const base::Error& error) override {
        failed.emplace_back(city, error);
    }
    size_t results() const { return updated.size() + failed.size(); }
};

// Sets only the name, place and ID. Time zone and weather stay unset, so whatever a test finds
// there later came from an update.
std::shared_ptr<City> makeCity(const std::string& name,
                               double lat,
                               double lon,
                               const std::string& id) {
    auto city = std::make_shared<City>();
    city->setName(name);
    city->setLatitude(lat);
    city->setLongitude(lon);
    city->setLocationID(id);
    return city;
}

class WeatherUpdaterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        // The HTTP client is shared by the whole process, so this redirection to the loopback
        // server outlasts the test unless TearDown removes it.
        base::HttpClient::shared().setBaseURL(weather::WeatherService::kForecastService,
                                              base::URL::parse(server.baseURL()));
        updater = std::make_shared<weather::CityWeatherUpdater>();
        updater->setDelegate(recorder);
        // Five seconds is shorter than the ten that waitForResults allows, so a request that times
        // out is still seen as a failure before the wait gives up.
        updater->setTimeout(5);
    }
    void TearDown() override {
        // Pending work is cancelled first, while the loopback address is still in force; then the
        // override is cleared with nullopt.
        updater->cancel();
        base::HttpClient::shared().setBaseURL(weather::WeatherService::kForecastService,
                                              std::nullopt);
    }
    // Runs the main loop until n results have arrived, or returns false after ten seconds. The
    // count runs from the start of the test, so a second update waits for 2, not for 1 again.
    bool waitForResults(size_t n) {
        return base::RunLoop::main().runUntil([&] { return recorder->results() >= n; }, 10);
    }

    // The clock moves only when a test advances it, so update times can be compared exactly.
    base::ScopedManualClock clock{base::Date(788918400)};
    weatherserver::WeatherServer server;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<weather::CityWeatherUpdater> updater;
    std::shared_ptr<City> berlin = makeCity("Berlin", 52.52437, 13.41053, "2950159");
    std::shared_ptr<City> paris = makeCity("Paris", 48.85341, 2.3488, "2988507");
    std::shared_ptr<City> tokyo = makeCity("Tokyo", 35.6895, 139.69171, "1850147");
};

TEST_F(WeatherUpdaterTest, GoodAnswerFillsTheCity) {
    // The parameter is set before the update because it travels in the request's query, where it
    // is looked for as source= below.
    updater->setTrackingParameter("quenvar_widget");
    updater->updateWeatherForCity(berlin);
    ASSERT_TRUE(waitForResults(1));
    // The wait also ends on a failure, so this makes sure that the one result was a success.
    ASSERT_EQ(recorder->updated.size(), 1u);
    ASSERT_TRUE(berlin->hasWeather());
    EXPECT_DOUBLE_EQ(berlin->weather()->temperature, 2.5);
    EXPECT_EQ(berlin->weather()->airQualityIndex, 42);
    EXPECT_EQ(berlin->timeZone(), "Europe/Berlin");
    // The clock has not moved since the update, so the stamp equals the present moment exactly.
    EXPECT_EQ(berlin->updateTime(), base::Date::now());
    auto requests = server.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_NE(requests[0].query.find("source=quenvar_widget"), std::string::npos);
}

TEST_F(WeatherUpdaterTest, BadAnswersKeepTheLastGoodData) {
    // A first good update gives the city something to lose; the failures below are measured
    // against it.
    updater->updateWeatherForCity(berlin);
    ASSERT_TRUE(waitForResults(1));
    // This is a copy, not a pointer into the city, so a later change to the city's weather would
    // show as a difference.
    auto good = *berlin->weather();
    auto goodTime = berlin->updateTime();
    // Without this step a failed update that wrongly stamped the city would write the same time as
    // before and go unnoticed.
    clock->advance(600);

    std::string fixture = *server.fixture("forecast-berlin.json");
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // The order matters because the server keeps its settings from case to case: each of the first
    // three replaces the body, and the last has to clear it.
    const Case cases[] = {
        {"truncated", [&] { server.setForecastBody(fixture.substr(0, 300)); }},
        {"wrong type",
         [&] {
             auto j = nlohmann::json::parse(fixture);
             j["current"]["temperature_2m"] = "warm";
             server.setForecastBody(j.dump());
         }},
        {"out of range",
         [&] {
             auto j = nlohmann::json::parse(fixture);
             j["current"]["temperature_2m"] = 999;
             server.setForecastBody(j.dump());
         }},
        {"server error",
         [&] {
             // The damaged body of the case before is removed, so the 503 is what this case tests.
             server.setForecastBody(std::nullopt);
             server.setFailureStatus(503);
         }},
    };
    // Counts all results including the first good one, so failures are always one fewer: the first
    // case waits for 2 results and expects 1 failure.
    size_t expected = 1;
    for (const auto& c : cases) {
        c.arrange();
        updater->updateWeatherForCity(berlin);
        ASSERT_TRUE(waitForResults(++expected)) << c.name;
        ASSERT_EQ(recorder->failed.size(), expected - 1) << c.name;
        EXPECT_EQ(recorder->failed.back().first, berlin);
        // The service did answer in all four cases, so even the 503 counts as a bad response and
        // not as a network error.
        EXPECT_EQ(recorder->failed.back().second.code(), weather::kWeatherErrorBadResponse)
            << c.name;
        EXPECT_EQ(*berlin->weather(), good) << c.name;
        EXPECT_EQ(berlin->updateTime(), goodTime) << c.name;
    }
}

TEST_F(WeatherUpdaterTest, SlowAndMissingServicesAreNetworkErrors) {
    // The limit of 0.2 seconds is far below the 3 second delay, so the request must time out.
    updater->setTimeout(0.2);
    server.setDelay(3);
    updater->updateWeatherForCity(paris);
    ASSERT_TRUE(waitForResults(1));
    ASSERT_EQ(recorder->failed.size(), 1u);
    EXPECT_EQ(recorder->failed[0].second.code(), weather::kWeatherErrorNetwork);
    // The outer code says only that the network failed; the cause is in the underlying error,
    // which is asserted before it is dereferenced.
    ASSERT_TRUE(recorder->failed[0].second.underlyingError());
    EXPECT_EQ(recorder->failed[0].second.underlyingError()->code(), base::kUrlErrorTimedOut);
    EXPECT_FALSE(paris->hasWeather());

    server.stop();
    // The longer limit is restored so that the next failure is due to the stopped server and not
    // to the short timeout.
    updater->setTimeout(5);
    updater->updateWeatherForCity(paris);
    ASSERT_TRUE(waitForResults(2));
    EXPECT_EQ(recorder->failed[1].second.code(), weather::kWeatherErrorNetwork);

    // Back again: the same updater gets through.
    server.setDelay(0);
    // The base URL is not set again, so this relies on the server coming back at the same address.
    ASSERT_TRUE(server.start());
    updater->updateWeatherForCity(paris);
    ASSERT_TRUE(waitForResults(3));
    EXPECT_TRUE(paris->hasWeather());
}

TEST_F(WeatherUpdaterTest, CitiesAreAskedForInOrderAndOnce) {
    // Five requests are made for three cities. The second Paris and the later Berlin find their
    // city already waiting and add nothing, so three results are right.
    updater->updateWeatherForCities({berlin, paris, tokyo, paris});
    updater->updateWeatherForCity(berlin);  // already waiting
    ASSERT_TRUE(waitForResults(3));
    // Runs whatever is left, so that a duplicate still queued would be counted below.
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(updater->pendingCount(), 0u);
    std::vector<double> latitudes;
    for (const auto& r : server.requests()) {
        // The server's log can hold other paths too; only forecast requests show the order of the
        // cities.
        if (r.path == "/v1/forecast")
            latitudes.push_back(*r.latitude);
    }
    ASSERT_EQ(latitudes.size(), 3u);
    // The tolerance allows for coordinates being shortened in the query: 52.52437 sent as 52.52 is
    // off by less than 0.005.
    EXPECT_NEAR(latitudes[0], 52.52, 0.01);
    EXPECT_NEAR(latitudes[1], 48.85, 0.01);
    EXPECT_NEAR(latitudes[2], 35.69, 0.01);
}

TEST_F(WeatherUpdaterTest, BatchHearsOnceWithTheUpdatedCitiesAndTheFirstError) {
    // An empty object is valid JSON but no forecast, so Paris alone fails while the cities on
    // either side succeed.
    server.setForecastBodyFor(paris->latitude(), paris->longitude(), "{}");
    int calls = 0;
    std::vector<std::shared_ptr<City>> got;
    std::optional<base::Error> error;
    updater->updateWeatherForCitiesWithCompletionHandler({berlin, paris, tokyo},
                                                         [&](const auto& cities, const auto& e) {
                                                             ++calls;
                                                             got = cities;
                                                             error = e;
                                                         });
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return calls > 0; }, 10));
    // The wait stops at the first call; running until idle gives a second, wrong call the chance
    // to happen.
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(calls, 1);
    // The failed city is left out and the others keep the order they were asked for in. Tokyo
    // being here shows that a failure does not stop the batch.
    EXPECT_EQ(got, (std::vector<std::shared_ptr<City>>{berlin, tokyo}));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), weather::kWeatherErrorBadResponse);

    int emptyCalls = 0;
    updater->updateWeatherForCitiesWithCompletionHandler({},
                                                         [&](const auto& cities, const auto& e) {
                                                             ++emptyCalls;
                                                             EXPECT_TRUE(cities.empty());
                                                             EXPECT_FALSE(e);
                                                         });
    // The loop has not been run since the call, so an empty batch must be answered before the
    // method returns.
    EXPECT_EQ(emptyCalls, 1);
}

TEST_F(WeatherUpdaterTest, CancelEndsPendingBatchesOnce) {
    // The delay keeps both cities unanswered when cancel() is called.
    server.setDelay(1);
    int calls = 0;
    std::optional<base::Error> error;
    updater->updateWeatherForCitiesWithCompletionHandler({berlin, paris},
                                                         [&](const auto&, const auto& e) {
                                                             ++calls;
                                                             error = e;
                                                         });
    updater->cancel();
    // cancel() calls the handler itself, before it returns; the run loop is not needed.
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), weather::kWeatherErrorCancelled);
    EXPECT_EQ(updater->pendingCount(), 0u);
    // The answer still in flight is dropped.
    server.setDelay(0);
    // An updater still works after a cancel. Waiting for this answer also runs the loop, so a late
    // one for Berlin or Paris could show up.
    updater->updateWeatherForCity(tokyo);
    ASSERT_TRUE(waitForResults(1));
    // Tokyo being the first and only success also shows that the cancel was not reported to the
    // delegate: had it been, the wait would have ended before this answer came.
    EXPECT_EQ(recorder->updated, std::vector<std::shared_ptr<City>>{tokyo});
    EXPECT_FALSE(berlin->hasWeather());
    EXPECT_EQ(calls, 1);
}

}  // namespace
