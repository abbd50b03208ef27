// The whole app through the host, headless: saved cities with their last
// weather show as pages, the list button opens the card list, and the screen
// is drawn.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "Application.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "support/WeatherAppFixture.h"
#include "ui/host/Host.h"
#include "ui/host/HostOptions.h"
#include "weather/City.h"
#include "weather/CityWeatherUpdater.h"
#include "weather/WeatherLocationManager.h"
#include "weather/WeatherPreferences.h"

namespace {

using nlohmann::json;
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

    int run(const std::string& script, const std::string& shot, const std::string& dump) {
        std::ofstream(dir / "script.txt") << script;
        std::vector<std::string> arguments = {"--headless",
                                              "--device",
                                              "390x844",
                                              "--data-dir",
                                              (dir / "data").string(),
                                              "--locale",
                                              "en_US",
                                              "--now",
                                              "2025-12-21T12:30:00Z",
                                              "--script",
                                              (dir / "script.txt").string(),
                                              "--screenshot",
                                              (dir / shot).string(),
                                              "--dump",
                                              (dir / dump).string()};
        ui::host::HostOptionsError error;
        auto options = ui::host::parseHostOptions(arguments, error);
        EXPECT_TRUE(options) << error.message;
        if (!options)
            return -1;
        int code = ui::host::run(*options, nullptr, [] {
            return std::static_pointer_cast<ui::Application>(base::make<Application>());
        });
        // A copy to look at, when asked for.
        if (const char* copy = std::getenv("WEATHER_TEST_SCREENSHOT_DIR"))
            std::filesystem::copy_file(dir / shot, std::filesystem::path(copy) / shot,
                                       std::filesystem::copy_options::overwrite_existing);
        return code;
    }

    json read(const std::string& name) {
        auto text = base::readFile(dir / name);
        EXPECT_TRUE(text.ok()) << name;
        return text.ok() ? json::parse(*text) : json();
    }
};

void collect(const json& node, const std::string& className, std::vector<json>& out) {
    if (node.value("class", "") == className)
        out.push_back(node);
    if (node.contains("children"))
        for (const auto& child : node["children"])
            collect(child, className, out);
    if (node.contains("windows"))
        for (const auto& child : node["windows"])
            collect(child, className, out);
}

std::vector<std::string> textsOnScreen(const json& dump, const std::string& cellClass) {
    std::vector<json> cells;
    collect(dump, cellClass, cells);
    std::vector<std::string> texts;
    for (const auto& cell : cells) {
        auto frame = cell["frame"];
        if (frame[0].get<double>() + frame[2].get<double>() <= 0 || frame[0].get<double>() >= 390 ||
            frame[1].get<double>() >= 844)
            continue;
        std::vector<json> labels;
        collect(cell, "Label", labels);
        for (const auto& label : labels)
            if (label.contains("text") && !label["text"].get<std::string>().empty())
                texts.push_back(label["text"]);
    }
    return texts;
}

bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(WeatherAppRun, SavedCitiesShowAsPagesAndTheListButtonOpensTheCards) {
    seed({"Berlin", "Paris", "Tokyo"}, 1);
    ASSERT_EQ(run("wait 500\n", "pages.png", "pages.json"), 0);
    auto pages = textsOnScreen(read("pages.json"), "XEWeatherCollectionViewCell");
    EXPECT_TRUE(contains(pages, "Paris")) << ::testing::PrintToString(pages);
    EXPECT_TRUE(contains(pages, "43\u00B0"));  // 6 °C in the US locale
    EXPECT_FALSE(contains(pages, "Berlin"));
    EXPECT_TRUE(std::filesystem::exists(dir / "pages.png"));

    // The list button sits at the right of the bottom bar.
    ASSERT_EQ(run("wait 300\ntap 350 778\nwait 1000\n", "cards.png", "cards.json"), 0);
    auto cards = textsOnScreen(read("cards.json"), "XEWeatherCollectionViewCell");
    EXPECT_TRUE(contains(cards, "Berlin")) << ::testing::PrintToString(cards);
    EXPECT_TRUE(contains(cards, "Paris"));
    EXPECT_TRUE(contains(cards, "Tokyo"));
}

TEST_F(WeatherAppRun, FirstLaunchWithoutCitiesOffersThePicker) {
    ASSERT_EQ(run("wait 1000\n", "first.png", "first.json"), 0);
    std::vector<json> fields;
    collect(read("first.json"), "TextField", fields);
    ASSERT_EQ(fields.size(), 1u);
    std::vector<json> cells;
    collect(read("first.json"), "XEWeatherCollectionViewCell", cells);
    EXPECT_TRUE(cells.empty());
    EXPECT_TRUE(preferences()->loadSavedCities().empty());
    EXPECT_FALSE(preferences()->isLocalWeatherEnabled());  // no location: off
}

TEST_F(WeatherAppRun, AuthorizedLocationPutsTheLocalCityFirst) {
    seed({"Berlin"}, 0);
    auto manager = weather::WeatherLocationManager::sharedWeatherLocationManager();
    manager->setHostLocation(weather::GeoLocation{52.52437, 13.41053, 30, {}});
    manager->setHostAuthorizationStatus(weather::LocationAuthorizationStatus::AuthorizedWhenInUse);
    ASSERT_EQ(run("wait 1000\n", "local.png", "local.json"), 0);
    EXPECT_TRUE(preferences()->isLocalWeatherEnabled());
    auto saved = preferences()->loadSavedCities();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_TRUE(saved[0]->isLocalWeatherCity());
    EXPECT_EQ(saved[1]->name(), "Berlin");
    // The page shown is still Berlin's.
    auto pages = textsOnScreen(read("local.json"), "XEWeatherCollectionViewCell");
    EXPECT_TRUE(contains(pages, "Berlin")) << ::testing::PrintToString(pages);
}

}  // namespace
