// The city search against the loopback service and the installed offline
// city list: the offline list on every keystroke and the online one once
// typing pauses; merging the two; the status line (searching, no results,
// network unavailable) and the search again when the network returns; an
// answer that arrives after the field was cleared; and choosing a candidate
// of each kind.

#include <gtest/gtest.h>

#include "XECityPickerViewController.h"
#include "XEContainerViewController.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "base/UserDefaults.h"
#include "support/WeatherAppFixture.h"
#include "ui/text/Label.h"
#include "weather/City.h"
#include "weather/CountryConfiguration.h"

namespace {

using weather_testing::WeatherAppFixture;

class CitySearch : public WeatherAppFixture {
  protected:
    std::shared_ptr<XECityPickerViewController> openPicker(bool globalSearch = true) {
        if (!globalSearch) {
            auto defaults = base::make<base::UserDefaults>(weather::kCountryConfigurationSuite);
            defaults->setBool(false, weather::kSupportsGlobalSearchInWeather);
            EXPECT_TRUE(defaults->synchronize());
        }
        saveCities({place("Paris")}, 0);
        launchContainer();
        settle();
        container->showLocationPickerAnimated(false);
        settle();
        auto picker = container->cityPickerViewController();
        EXPECT_TRUE(picker && picker->isShowing());
        return picker;
    }
    // One keystroke at a time, as the user types.
    static void type(XECityPickerViewController& picker, const std::string& text) {
        for (char c : text)
            picker.searchField()->searchTextField()->insertText(std::string(1, c));
    }
    static void clear(XECityPickerViewController& picker) {
        while (!picker.searchField()->text().empty())
            picker.searchField()->searchTextField()->deleteBackward();
    }
    bool waitFor(const std::function<bool()>& condition) {
        return base::RunLoop::main().runUntil(condition, 10);
    }
    static std::vector<std::string> rows(const XECityPickerViewController& picker) {
        std::vector<std::string> names;
        for (const auto& location : picker.displayedLocations())
            names.push_back(location->fullName());
        return names;
    }
    static std::string status(const XECityPickerViewController& picker) {
        auto label = picker.tablePlaceholderLabel();
        return label->isHidden() ? std::string() : label->text();
    }
};

}  // namespace

TEST_F(CitySearch, OfflineOnEveryKeystrokeOnlineOnceTypingPauses) {
    auto picker = openPicker(false);
    ASSERT_TRUE(picker);
    std::vector<size_t> offlineCounts;
    for (char c : std::string("Ber")) {
        type(*picker, std::string(1, c));
        ASSERT_TRUE(picker->offlineLocations());
        offlineCounts.push_back(picker->offlineLocations()->size());
        clock->advance(1.0);
        base::RunLoop::main().runUntilIdle();
    }
    // "B" finds more cities than "Be", which finds at least Berlin and Bermuda.
    EXPECT_GT(offlineCounts[0], offlineCounts[1]);
    EXPECT_GE(offlineCounts[2], 2u);
    EXPECT_TRUE(server.searchedNames().empty()) << "no pause of 1.5 s yet";
    ASSERT_TRUE(picker->geocoderTimer());

    clock->advance(0.6);
    base::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(picker->geocoderTimer());
    ASSERT_TRUE(waitFor([&] { return picker->autocompleteValidationState() == 2; }));
    EXPECT_EQ(server.searchedNames(), std::vector<std::string>{"Ber"});

    // Offline cities first, in name order, then the service's places; the
    // service's Berlin is 4 km from the offline one, so both stay.
    auto shown = rows(*picker);
    ASSERT_EQ(shown.size(), offlineCounts[2] + 1);
    EXPECT_EQ(shown.front(), "Berlin, Germany");
    EXPECT_EQ(shown.back(), "Berlin, Land Berlin, Germany");
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end() - 1));
    EXPECT_EQ(status(*picker), "");
}

TEST_F(CitySearch, WithGlobalSearchOnlyTheServiceIsAskedAndNothingFoundSaysSo) {
    auto picker = openPicker();
    ASSERT_TRUE(picker);
    type(*picker, "Zur");
    EXPECT_FALSE(picker->offlineLocations());
    // The search key does not wait for the pause.
    picker->searchBarSearchButtonClicked(*picker->searchField());
    ASSERT_TRUE(waitFor([&] { return picker->autocompleteValidationState() == 2; }));
    EXPECT_EQ(server.searchedNames(), std::vector<std::string>{"Zur"});
    EXPECT_TRUE(picker->displayedLocations().empty());
    EXPECT_EQ(status(*picker), "No results found.");
}

TEST_F(CitySearch, AServicePlaceWithinFiveMetresOfAnOfflineCityReplacesIt) {
    auto picker = openPicker(false);
    ASSERT_TRUE(picker);
    type(*picker, "Berl");
    ASSERT_EQ(rows(*picker), std::vector<std::string>{"Berlin, Germany"});
    auto offline = picker->displayedLocations()[0]->geoLocation();
    ASSERT_TRUE(offline);

    auto at = [&](double metresNorth, const std::string& name) {
        weather::KFLocation location;
        location.setDisplayName(name);
        location.setGeoLocation(weather::GeoLocation{
            offline->latitude + metresNorth / 111195.0, offline->longitude, 0, {}});
        return XECityPickerLocation::locationWithWeatherLocation(location);
    };
    picker->setAutocompletedLocations(std::make_shared<XECityPickerViewController::Locations>(
        XECityPickerViewController::Locations{at(3, "Near"), at(4, "Nearer still"),
                                              at(50, "Further")}));
    // The second service place is 1 m from the first; the offline city 3 m.
    EXPECT_EQ(rows(*picker), (std::vector<std::string>{"Near", "Further"}));
}

TEST_F(CitySearch, StatusLineAndTheSearchAgainWhenTheNetworkReturns) {
    auto picker = openPicker();
    ASSERT_TRUE(picker);
    server.setDelay(0.5);
    type(*picker, "Tok");
    picker->searchBarSearchButtonClicked(*picker->searchField());
    EXPECT_TRUE(picker->isLoading());
    EXPECT_EQ(status(*picker), "");
    clock->advance(0.5);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(status(*picker), "Searching…");
    ASSERT_TRUE(waitFor([&] { return !picker->displayedLocations().empty(); }));
    EXPECT_EQ(rows(*picker), std::vector<std::string>{"Tokyo, Japan"});
    EXPECT_EQ(status(*picker), "");

    // Offline: the status says so whatever is typed, and nothing is asked.
    server.stop();
    picker->setNetworkReachable(false);
    clear(*picker);
    EXPECT_TRUE(picker->displayedLocations().empty());
    type(*picker, "Syd");
    EXPECT_EQ(status(*picker), "Network unavailable.");
    size_t asked = server.searchedNames().size();

    // Back: the online search runs again without typing.
    ASSERT_TRUE(server.start());
    picker->setNetworkReachable(true);
    ASSERT_TRUE(waitFor([&] { return !picker->displayedLocations().empty(); }));
    EXPECT_EQ(server.searchedNames().size(), asked + 1);
    EXPECT_EQ(server.searchedNames().back(), "Syd");
    EXPECT_EQ(rows(*picker), std::vector<std::string>{"Sydney, New South Wales, Australia"});
}

TEST_F(CitySearch, AnAnswerAfterTheFieldWasClearedIsDropped) {
    auto picker = openPicker();
    ASSERT_TRUE(picker);
    server.setDelay(0.3);
    type(*picker, "Mad");
    picker->searchBarSearchButtonClicked(*picker->searchField());
    clear(*picker);
    EXPECT_EQ(picker->autocompleteValidationState(), 0u);
    // A later search's answer comes after the dropped one would have.
    type(*picker, "Vie");
    picker->searchBarSearchButtonClicked(*picker->searchField());
    ASSERT_TRUE(waitFor([&] { return !picker->displayedLocations().empty(); }));
    ASSERT_EQ(rows(*picker).size(), 1u);
    EXPECT_EQ(rows(*picker)[0].substr(0, 6), "Vienna");
}

TEST_F(CitySearch, ChoosingEachKindOfCandidateAddsItsCity) {
    auto picker = openPicker(false);
    ASSERT_TRUE(picker);
    auto pick = [&](const std::shared_ptr<XECityPickerLocation>& candidate) {
        picker->setAutocompletedLocations(std::make_shared<XECityPickerViewController::Locations>(
            XECityPickerViewController::Locations{candidate}));
        picker->pickLocationAtIndex(picker->displayedLocations().size() - 1);
    };
    // A completion without a place is not listed at all.
    pick(XECityPickerLocation::locationWithSearchCompletion(
        {"Nowhere", std::nullopt, std::nullopt}));
    EXPECT_TRUE(picker->displayedLocations().empty());
    // One whose name the service does not know, with no place near its
    // coordinate either, fails: the picker stays open.
    pick(XECityPickerLocation::locationWithSearchCompletion(
        {"Atlantis", weather::GeoLocation{10, -30, 0, {}}, std::nullopt}));
    ASSERT_TRUE(waitFor([&] { return logged("Failed to add location Atlantis"); }));
    EXPECT_TRUE(logged("Geocode Error"));
    settle();
    EXPECT_EQ(container->cityPickerViewController(), picker);

    // With a coordinate it is found there instead.
    pick(XECityPickerLocation::locationWithSearchCompletion(
        {"Atlantis", weather::GeoLocation{52.50, 13.40, 0, {}}, std::nullopt}));
    ASSERT_TRUE(waitFor([&] { return logged("Selected location Berlin"); }));
    settle();
    EXPECT_FALSE(container->cityPickerViewController());
    size_t reverse = 0;
    for (const auto& request : server.requests())
        reverse += request.path == "/v1/reverse";
    EXPECT_EQ(reverse, 2u);  // Atlantis's and this one's
    EXPECT_EQ(names(container->cities()), (std::vector<std::string>{"Paris", "Berlin"}));

    // An offline city, with its zone and coordinates.
    container->showLocationPickerAnimated(false);
    settle();
    picker = container->cityPickerViewController();
    ASSERT_TRUE(picker);
    type(*picker, "Zurich");
    ASSERT_EQ(rows(*picker), std::vector<std::string>{"Zurich, Switzerland"});
    picker->pickLocationAtIndex(0);
    settle();
    EXPECT_FALSE(container->cityPickerViewController());
    ASSERT_EQ(container->cities().size(), 3u);
    auto zurich = container->cities().back();
    EXPECT_EQ(zurich->name(), "Zurich");
    EXPECT_EQ(zurich->timeZone(), "Europe/Zurich");
    EXPECT_NEAR(zurich->latitude(), 47 + 23 / 60.0, 1e-4);
}
