// The whole app through the host, headless: saved cities with their last
// weather show as pages, the list button opens the card list, and the screen
// is drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "Application.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "support/HostRun.h"
#include "support/WeatherAppFixture.h"
#include "weather/City.h"
#include "weather/CityWeatherUpdater.h"
#include "weather/WeatherLocationManager.h"
#include "weather/WeatherPreferences.h"

namespace {

using testing_support::DumpNode;
using weather_testing::WeatherAppFixture;

class WeatherAppRun : public WeatherAppFixture {
  public:
    // Saved cities with weather from the loopback service.
    void seed(const std::vector<std::string>& cityNames, int64_t active) {
        std::vector<std::shared_ptr<weather::City>> cities;
        for (const auto& name : cityNames)
            cities.push_back(place(name));
        int results = 0;
        weather::CityWeatherUpdater::sharedCityUpdater()
            ->updateWeatherForCitiesWithCompletionHandler(
                cities, [&](const auto&, const auto&) { ++results; });
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return results == 1; }, 15));
        for (const auto& city : cities)
            ASSERT_TRUE(city->hasWeather()) << city->name();
        saveCities(cities, active);
    }

    // Answers the dump at the end (absent when the run failed).
    DumpNode run(const std::string& script, const std::string& shot) {
        host.defaults = {"--device", "390x844", "--locale", "en_US"};
        host.now = "2025-12-21T12:30:00Z";
        auto result = host.run(
            nullptr, script,
            {"--data-dir", (dir / "data").string(), "--screenshot", host.path(shot).string()},
            [] { return std::static_pointer_cast<ui::Application>(base::make<Application>()); });
        // A copy to look at, when asked for.
        if (const char* copy = std::getenv("WEATHER_TEST_SCREENSHOT_DIR"))
            std::filesystem::copy_file(host.path(shot), std::filesystem::path(copy) / shot,
                                       std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(result.exitCode, 0);
        return result.exitCode == 0 ? result.dump : DumpNode();
    }

    // The script, screenshots and dumps; the data directory is the fixture's.
    testing_support::HostRun host;
};

std::vector<std::string> textsOnScreen(const DumpNode& dump, const std::string& cellClass) {
    std::vector<std::string> texts;
    for (const auto& cell : dump.allOfClass(cellClass)) {
        gfx::Rect frame = cell.frame();
        if (frame.maxX() <= 0 || frame.minX() >= 390 || frame.minY() >= 844)
            continue;
        for (const auto& label : cell.allOfClass("Label")) {
            if (!label.text().value_or("").empty())
                texts.push_back(*label.text());
        }
    }
    return texts;
}

bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(WeatherAppRun, SavedCitiesShowAsPagesAndTheListButtonOpensTheCards) {
    seed({"Berlin", "Paris", "Tokyo"}, 1);
    DumpNode pagesDump = run("wait 500\n", "pages.png");
    ASSERT_TRUE(pagesDump);
    auto pages = textsOnScreen(pagesDump, "XEWeatherCollectionViewCell");
    EXPECT_TRUE(contains(pages, "Paris")) << ::testing::PrintToString(pages);
    EXPECT_TRUE(contains(pages, "43\u00B0"));  // 6 °C in the US locale
    EXPECT_FALSE(contains(pages, "Berlin"));
    EXPECT_TRUE(std::filesystem::exists(host.path("pages.png")));

    // The list button sits at the right of the bottom bar.
    DumpNode cardsDump = run("wait 300\ntap 350 778\nwait 1000\n", "cards.png");
    ASSERT_TRUE(cardsDump);
    auto cards = textsOnScreen(cardsDump, "XEWeatherCollectionViewCell");
    EXPECT_TRUE(contains(cards, "Berlin")) << ::testing::PrintToString(cards);
    EXPECT_TRUE(contains(cards, "Paris"));
    EXPECT_TRUE(contains(cards, "Tokyo"));
}

TEST_F(WeatherAppRun, AFetchedCityShowsItsForecastAndStaysOnScreenOffline) {
    seed({"Berlin"}, 0);
    auto expectBerlin = [&](const DumpNode& dump) {
        ASSERT_TRUE(dump);
        auto texts = textsOnScreen(dump, "XEWeatherCollectionViewCell");
        // Header, today row, belt, day rows and grid, from the fixture (US units).
        for (const char* text : {"Berlin", "Cloudy", "37\u00B0", "TODAY", "Now", "Monday",
                                 "44\u00B0", "31\u00B0", "HUMIDITY", "78%", "WSW 9 mph"})
            EXPECT_TRUE(contains(texts, text)) << text << " in " << ::testing::PrintToString(texts);
    };
    expectBerlin(run("wait 500\n", "online.png"));
    // The service goes away: a relaunch shows the same page from the saved data.
    server.stop();
    expectBerlin(run("wait 500\n", "offline.png"));
}

TEST_F(WeatherAppRun, FirstLaunchWithoutCitiesOffersThePicker) {
    DumpNode first = run("wait 1000\n", "first.png");
    ASSERT_TRUE(first);
    ASSERT_EQ(first.allOfClass("TextField").size(), 1u);
    EXPECT_FALSE(first.byClass("XEWeatherCollectionViewCell"));
    EXPECT_TRUE(preferences()->loadSavedCities().empty());
    EXPECT_FALSE(preferences()->isLocalWeatherEnabled());  // no location: off
}

TEST_F(WeatherAppRun, AuthorizedLocationPutsTheLocalCityFirst) {
    seed({"Berlin"}, 0);
    auto manager = weather::WeatherLocationManager::sharedWeatherLocationManager();
    manager->setHostLocation(weather::GeoLocation{52.52437, 13.41053, 30, {}});
    manager->setHostAuthorizationStatus(weather::LocationAuthorizationStatus::AuthorizedWhenInUse);
    DumpNode local = run("wait 1000\n", "local.png");
    ASSERT_TRUE(local);
    EXPECT_TRUE(preferences()->isLocalWeatherEnabled());
    auto saved = preferences()->loadSavedCities();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_TRUE(saved[0]->isLocalWeatherCity());
    EXPECT_EQ(saved[1]->name(), "Berlin");
    // The page shown is still Berlin's.
    auto pages = textsOnScreen(local, "XEWeatherCollectionViewCell");
    EXPECT_TRUE(contains(pages, "Berlin")) << ::testing::PrintToString(pages);
}

}  // namespace
