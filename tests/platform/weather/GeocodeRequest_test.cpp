// Place look-ups against the loopback service: by text, and by coordinate
// for the nearest place (what a search completion without a geocodable
// name falls back to); bad input fails at once without asking the service.

#include <gtest/gtest.h>

#include <optional>

#include "WeatherServer.h"
#include "base/Clock.h"
#include "base/HttpClient.h"
#include "base/RunLoop.h"
#include "weather/KFGeocodeRequest.h"
#include "weather/WeatherError.h"
#include "weather/WeatherService.h"

namespace {

using weather::GeoLocation;
using weather::KFGeocodeRequest;

// Look-ups run against a server started for each test. SetUp starts it before taking its base URL
// and points the shared HTTP client there; TearDown clears that override because the client
// outlives the test. In between, run() starts a request and pumps the main run loop until the
// callback has stored an answer, which the tests compare along with the requests the server saw.
class GeocodeRequestTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        base::HttpClient::shared().setBaseURL(weather::WeatherService::kForecastService,
                                              base::URL::parse(server.baseURL()));
    }
    void TearDown() override {
        base::HttpClient::shared().setBaseURL(weather::WeatherService::kForecastService,
                                              std::nullopt);
    }
    base::Result<std::vector<weather::KFLocation>> run(const std::shared_ptr<KFGeocodeRequest>& r) {
        std::optional<base::Result<std::vector<weather::KFLocation>>> result;
        r->start([&](auto answer) { result = std::move(answer); });
        EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return result.has_value(); }, 10));
        // A timeout has already failed the expectation above; returning a network error keeps the
        // caller from reading an empty optional, and its code cannot pass for the no-results code
        // that the invalid input test expects.
        return result ? std::move(*result)
                      : base::Result<std::vector<weather::KFLocation>>(
                            weather::XEErrorWithCode(weather::kWeatherErrorNetwork));
    }
    base::ScopedManualClock clock{base::Date(788918400)};
    weatherserver::WeatherServer server;
};

GeoLocation at(double latitude, double longitude) {
    GeoLocation location;
    location.latitude = latitude;
    location.longitude = longitude;
    return location;
}

}  // namespace

TEST_F(GeocodeRequestTest, ACoordinateFindsTheNearestPlace) {
    auto result = run(std::make_shared<KFGeocodeRequest>(at(52.50, 13.40)));
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result->size(), 1u);
    EXPECT_EQ(result->front().displayName(), "Berlin");
    EXPECT_NEAR(result->front().geoLocation().latitude, 52.52, 0.01);

    // In the middle of the ocean nothing is near.
    auto nothing = run(std::make_shared<KFGeocodeRequest>(at(-40, -140)));
    // Either form of finding nothing is accepted, an error or an empty list.
    EXPECT_TRUE(!nothing.ok() || nothing->empty());
    ASSERT_FALSE(server.requests().empty());
    // The last path shows that the ocean look-up did reach the service, unlike invalid input.
    EXPECT_EQ(server.requests().back().path, "/v1/reverse");
}

TEST_F(GeocodeRequestTest, InvalidInputFailsWithoutAskingTheService) {
    size_t before = server.requests().size();
    // Latitude 91 is just past the pole. NaN compares false with both bounds, so a check for
    // values outside the range would let it through. The texts are blank or 201 characters long.
    for (auto request : {std::make_shared<KFGeocodeRequest>(at(91, 0)),
                         std::make_shared<KFGeocodeRequest>(at(0, NAN)),
                         std::make_shared<KFGeocodeRequest>(std::string("   ")),
                         std::make_shared<KFGeocodeRequest>(std::string(201, 'a'))}) {
        auto result = run(request);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().code(), weather::kWeatherErrorNoResults);
    }
    // The error alone could also come from an answer without places; the unchanged request count
    // shows that nothing was sent.
    EXPECT_EQ(server.requests().size(), before);
}
