// Suggestions as the user types, from the loopback service: completions with
// their titles, coordinates and map items; an answer for an older fragment is
// never delivered; empty and over-long text; the service gone. And a
// completion looked up again by its name, nearest its coordinate first.

#include <gtest/gtest.h>

#include <optional>

#include "WeatherServer.h"
#include "base/Clock.h"
#include "base/HttpClient.h"
#include "base/RunLoop.h"
#include "weather/KFGeocodeRequest.h"
#include "weather/KFLocation.h"
#include "weather/PlaceSearchCompleter.h"
#include "weather/WeatherError.h"
#include "weather/WeatherService.h"

namespace {

using weather::PlaceSearchCompleter;
using weather::PlaceSearchCompletion;

// Fragments set on the completer come back as callbacks to this recorder, and the tests wait on
// updates and failures together, so an unexpected failure ends a wait at once instead of running
// into the timeout. The total is never reset: waiting for 2 means the second answer since the test
// began. Each update keeps its own copy of the results, so older answers can still be checked
// after the completer has moved on. The fixture starts the server, redirects the shared HTTP
// client to it and sets the delegate before a test sets its first fragment.
struct Recorder : weather::PlaceSearchCompleterDelegate {
    void completerDidUpdateResults(PlaceSearchCompleter& completer, bool finished) override {
        updates.push_back(completer.results());
        EXPECT_TRUE(finished);
    }
    void completerDidFailWithError(PlaceSearchCompleter&, const base::Error& error) override {
        failures.push_back(error);
    }
    size_t answers() const { return updates.size() + failures.size(); }
    std::vector<std::vector<PlaceSearchCompletion>> updates;
    std::vector<base::Error> failures;
};

class PlaceSearchCompleterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        base::HttpClient::shared().setBaseURL(weather::WeatherService::kForecastService,
                                              base::URL::parse(server.baseURL()));
        completer->setDelegate(recorder);
    }
    void TearDown() override {
        base::HttpClient::shared().setBaseURL(weather::WeatherService::kForecastService,
                                              std::nullopt);
    }
    // Accepts more than n answers, so a test that must rule out extra ones also checks the exact
    // count. A timeout gives false, which callers assert on before they index into the updates.
    bool waitForAnswers(size_t n) {
        return base::RunLoop::main().runUntil([&] { return recorder->answers() >= n; }, 10);
    }

    base::ScopedManualClock clock{base::Date(788918400)};
    weatherserver::WeatherServer server;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<PlaceSearchCompleter> completer = std::make_shared<PlaceSearchCompleter>();
};

}  // namespace

TEST_F(PlaceSearchCompleterTest, AFragmentGivesCompletionsWithMapItems) {
    completer->setQueryFragment("Ber");
    ASSERT_TRUE(waitForAnswers(1));
    ASSERT_EQ(recorder->updates.size(), 1u);
    const auto& results = recorder->updates[0];
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].title, "Berlin, Land Berlin, Germany");
    ASSERT_TRUE(results[0].coordinate);
    EXPECT_NEAR(results[0].coordinate->latitude, 52.524, 0.001);
    ASSERT_TRUE(results[0].mapItem);
    // The map item has to carry the place itself and not just its label: the name here is
    // "Berlin", while the title also holds region and country.
    auto location = weather::KFLocation::withMapItem(*results[0].mapItem);
    EXPECT_EQ(location.displayName(), "Berlin");
    EXPECT_EQ(location.timeZone(), "Europe/Berlin");
    EXPECT_EQ(location.countryAbbreviation(), "DE");
    EXPECT_EQ(location.locationID(), "2950159");
}

TEST_F(PlaceSearchCompleterTest, AnAnswerForAnOlderFragmentIsDropped) {
    // One entry per update, its first title or an empty string when the update had no results, so
    // a stray update shows up in the comparison.
    auto titles = [&] {
        std::vector<std::string> seen;
        for (const auto& update : recorder->updates)
            seen.push_back(update.empty() ? "" : update[0].title);
        return seen;
    };
    // Both requests are out at once; each later fragment's answer comes after
    // the older ones would have.
    server.setDelay(0.3);
    completer->setQueryFragment("Ber");
    completer->setQueryFragment("Par");
    ASSERT_TRUE(waitForAnswers(1));
    // Asked only after Paris has arrived. Had the answer for "Ber" been delivered, it would appear
    // as an extra title before Tokyo.
    completer->setQueryFragment("Tok");
    ASSERT_TRUE(waitForAnswers(2));
    EXPECT_EQ(titles(), (std::vector<std::string>{"Paris, Île-de-France, France", "Tokyo, Japan"}));
    EXPECT_EQ(completer->results(), recorder->updates.back());

    // A cancelled fragment never answers.
    completer->setQueryFragment("Vie");
    // The server's delay still applies, so the answer for "Vie" is outstanding when the cancel
    // comes.
    completer->cancel();
    completer->setQueryFragment("Lon");
    ASSERT_TRUE(waitForAnswers(3));
    // The wait is content with three or more; this makes sure that "Vie" added none.
    EXPECT_EQ(recorder->answers(), 3u);
    EXPECT_EQ(titles().back().substr(0, 6), "London");
}

TEST_F(PlaceSearchCompleterTest, EmptyTextAsksNothingLongTextIsCutAndAllArrivesAsTyped) {
    completer->setQueryFragment("Ber");
    ASSERT_TRUE(waitForAnswers(1));
    // Blank text still produces an update, an empty one, so the display can be cleared. That it
    // sends no request shows further down, where the server has seen just two names.
    completer->setQueryFragment("   ");
    ASSERT_TRUE(waitForAnswers(2));
    EXPECT_TRUE(completer->results().empty());
    // Multi-byte characters count as one each, and none is split.
    std::string longText;
    for (int i = 0; i < 250; ++i)
        longText += "é";
    // The text is 250 characters in 500 bytes. Cutting at 200 bytes would leave only 100
    // characters; cutting at 200 characters leaves 400 bytes. The completer's own fragment is the
    // cut text as well.
    completer->setQueryFragment(longText);
    ASSERT_TRUE(waitForAnswers(3));
    auto names = server.searchedNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1].size(), 400u);  // 200 two-byte characters
    EXPECT_EQ(completer->queryFragment().size(), 400u);
    // Characters that mean something in a URL arrive as typed.
    completer->setQueryFragment("Ber&count=1#x");
    ASSERT_TRUE(waitForAnswers(4));
    EXPECT_EQ(server.searchedNames().back(), "Ber&count=1#x");
}

TEST_F(PlaceSearchCompleterTest, TheServiceGoneIsAFailureAndRefreshAsksAgain) {
    server.stop();
    completer->setQueryFragment("Ber");
    ASSERT_TRUE(waitForAnswers(1));
    ASSERT_EQ(recorder->failures.size(), 1u);
    EXPECT_EQ(recorder->failures[0].code(), weather::kWeatherErrorNetwork);
    // The base URL is not set again, so the restarted server has to answer at the address taken in
    // SetUp.
    ASSERT_TRUE(server.start());
    // Repeats the fragment the completer still holds, "Ber", without it being set again.
    completer->refresh();
    ASSERT_TRUE(waitForAnswers(2));
    ASSERT_EQ(recorder->updates.size(), 1u);
    EXPECT_EQ(recorder->updates[0].size(), 1u);
}

TEST_F(PlaceSearchCompleterTest, ACompletionIsLookedUpByItsName) {
    auto run = [](const PlaceSearchCompletion& completion) {
        std::optional<base::Result<std::vector<weather::KFLocation>>> result;
        auto request = std::make_shared<weather::KFGeocodeRequest>(completion);
        request->start([&](auto answer) { result = std::move(answer); });
        EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return result.has_value(); }, 10));
        // A timeout turns into a network error, which the no-results check below cannot mistake
        // for a real answer.
        return result.value_or(weather::XEErrorWithCode(weather::kWeatherErrorNetwork));
    };
    // Without a coordinate or map item, the title is all the request has to go on.
    PlaceSearchCompletion paris{"Paris, Île-de-France, France", std::nullopt, std::nullopt};
    auto found = run(paris);
    ASSERT_TRUE(found.ok());
    ASSERT_FALSE(found->empty());
    EXPECT_EQ(found->front().displayName(), "Paris");
    // Only the part before the first comma is searched for; region and country are left out of the
    // query.
    EXPECT_EQ(server.searchedNames().back(), "Paris");

    // The name matches no place and the coordinate lies in the open Atlantic, so the look-up must
    // end in an error and not in a successful empty list.
    PlaceSearchCompletion nowhere{"Atlantis, Ocean", weather::GeoLocation{10, -30, 0, {}},
                                  std::nullopt};
    auto none = run(nowhere);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().code(), weather::kWeatherErrorNoResults);
}
