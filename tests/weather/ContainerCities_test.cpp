// The container's city list against the loopback service: launch with a
// stored index out of range, the city limit, the hourly update on the manual
// clock, the reachability change, purging transient cities, and saved lists
// that cannot be read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "XECityPickerViewController.h"
#include "XEContainerViewController.h"
#include "XEPageCollectionViewController.h"
#include "base/Make.h"
#include "base/Reachability.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "support/WeatherAppFixture.h"
#include "ui/views/Window.h"
#include "weather/City.h"
#include "weather/CityWeatherUpdater.h"
#include "weather/KFLocation.h"
#include "weather/WeatherPreferences.h"
#include "weather/WeatherService.h"

namespace {

using weather_testing::WeatherAppFixture;

// Launches the container on a city list stored in preferences and checks its list, active index,
// saved copy and the forecast requests that reach the test server. Each test stores its list
// before launchContainer, because the container takes its cities at launch, then calls the
// container directly and lets the run loop settle before reading results. Time moves only through
// the manual clock. Where requests are counted, the shared updater's pendingCount must first fall
// to zero, so that no launch request is mistaken for a later one.
class ContainerCities : public WeatherAppFixture {};

// Packs a city the way a picker hands one over. The identifier is copied as well because a pick
// with an empty one is refused, which a test below provokes by blanking it.
weather::KFLocation locationOf(const std::shared_ptr<weather::City>& city) {
    weather::KFLocation location;
    location.setDisplayName(city->name());
    location.setLocationID(city->locationID());
    location.setGeoLocation({city->latitude(), city->longitude(), 0, {}});
    return location;
}

TEST_F(ContainerCities, StoredIndexOutOfRangeLaunchesOnTheFirstCityAndAsksForEachCityInOrder) {
    auto local = localCity();
    saveCities({local, place("Berlin"), place("Paris"), place("Tokyo")}, 2);
    // Must follow saveCities, whose own index 2 is in range. With four cities the last valid index
    // is 3, so 7 has to fall back to 0.
    preferences()->defaults()->setInteger(7, weather::WeatherPreferences::kActiveCityKey);
    preferences()->setLocalWeatherEnabled(true);
    launchContainer();

    ASSERT_EQ(container->cities().size(), 4u);
    EXPECT_EQ(container->activeCityIndex(), 0);
    // Three, not four: only the user cities are certain to be requested.
    ASSERT_TRUE(waitForForecasts(3));
    settle();
    base::RunLoop::main().runUntil(
        [] { return weather::CityWeatherUpdater::sharedCityUpdater()->pendingCount() == 0; }, 10);
    // The user cities, in list order, each once. The local city is not the city
    // updater's: it is asked for once more, by the location updater, as the page shown.
    auto latitudes = forecastLatitudes();
    // Requests are told apart by latitude alone, so the local city has to lie more than 0.01
    // degrees from the other three.
    auto localAsks = std::count_if(latitudes.begin(), latitudes.end(), [&](double latitude) {
        return std::fabs(latitude - local->latitude()) < 0.01;
    });
    // Zero is accepted too, since the location updater's request does not have to be among those
    // received by now.
    EXPECT_LE(localAsks, 1);
    // remove_if keeps the remaining elements in their order, which the index checks below rely on.
    latitudes.erase(std::remove_if(latitudes.begin(), latitudes.end(),
                                   [&](double latitude) {
                                       return std::fabs(latitude - local->latitude()) < 0.01;
                                   }),
                    latitudes.end());
    ASSERT_EQ(latitudes.size(), 3u);
    EXPECT_NEAR(latitudes[0], 52.52, 0.01);
    EXPECT_NEAR(latitudes[1], 48.85, 0.01);
    EXPECT_NEAR(latitudes[2], 35.69, 0.01);
    // Index 1 is Berlin, behind the local city. This shows that a result reached the city object,
    // not just that the server was asked.
    EXPECT_TRUE(container->cities()[1]->hasWeather());
}

TEST_F(ContainerCities, TwentyFirstCityIsRefusedWithTheLimitInTheLog) {
    saveCities(manyCities(20), 0);
    launchContainer();
    ASSERT_EQ(container->cities().size(), 20u);

    auto picker = base::make<XECityPickerViewController>();
    // Calling the delegate method directly goes round the guard in showLocationPickerAnimated, so
    // the add path has to enforce the limit by itself.
    container->cityPickerViewControllerDidPickLocation(*picker, locationOf(place("Berlin")));
    settle();
    EXPECT_EQ(container->cities().size(), 20u);
    EXPECT_TRUE(
        logged("Cannot add city, Nimbrel already contains the maximum allowed number of "
               "cities, (Max 20)"));
    EXPECT_EQ(preferences()->loadSavedCities().size(), 20u);
    // The picker is not even offered.
    container->showLocationPickerAnimated(false);
    EXPECT_FALSE(container->cityPickerViewController());
}

TEST_F(ContainerCities, PickedCitiesAreAddedSavedOrRefused) {
    saveCities({place("Berlin")}, 0);
    launchContainer();
    settle();
    // Held for the whole test because the reference below points into it.
    auto pickerObject = base::make<XECityPickerViewController>();
    auto& picker = *pickerObject;

    container->cityPickerViewControllerDidPickLocation(picker, locationOf(place("Paris")));
    settle();
    EXPECT_EQ(names(container->cities()), (std::vector<std::string>{"Berlin", "Paris"}));
    // The picked city is appended and becomes active, so the index moves from 0 to 1.
    EXPECT_EQ(container->activeCityIndex(), 1);
    EXPECT_EQ(names(preferences()->loadSavedCities()),
              (std::vector<std::string>{"Berlin", "Paris"}));

    // A duplicate shows the saved city; a place without an identifier is refused.
    container->cityPickerViewControllerDidPickLocation(picker, locationOf(place("Berlin")));
    auto noID = locationOf(place("Oslo"));
    // Oslo is not in the list yet, so the blank identifier is the only reason left to refuse it.
    noID.setLocationID("");
    container->cityPickerViewControllerDidPickLocation(picker, noID);
    settle();
    EXPECT_EQ(container->cities().size(), 2u);
    // Picking the duplicate Berlin moved the active index from 1 back to 0, and the refused Oslo
    // left it there.
    EXPECT_EQ(container->activeCityIndex(), 0);
    EXPECT_TRUE(logged("Added a city that already exists in the list."));
    EXPECT_TRUE(logged("Cannot add city. City does not have location ID and is not valid"));
}

TEST_F(ContainerCities, EveryUserCityIsAskedForAgainAnHourAfterTheLastResult) {
    saveCities({localCity(), place("Berlin"), place("Paris")}, 1);
    preferences()->setLocalWeatherEnabled(true);
    launchContainer();
    ASSERT_TRUE(waitForForecasts(2));
    auto updater = weather::CityWeatherUpdater::sharedCityUpdater();
    // The hour runs from the last result, so both results must be in before the clock moves. A
    // late one would restart the wait and spoil the 3599 second check.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return updater->pendingCount() == 0; }, 10));
    // From here the server counts only what the hourly update sends.
    server.clearRequests();

    // One second short of the hour must send nothing; the single second added afterwards completes
    // 3600 and fires the update.
    clock->advance(3599);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(server.forecastRequestCount(), 0u);
    clock->advance(1);
    ASSERT_TRUE(waitForForecasts(2));
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return updater->pendingCount() == 0; }, 10));
    // A total of two, with one each for Berlin and Paris, leaves no room for a request for the
    // local city.
    EXPECT_EQ(server.forecastRequestCount(), 2u);
    EXPECT_EQ(server.forecastRequestCount(52.52, 13.41), 1u);
    EXPECT_EQ(server.forecastRequestCount(48.85, 2.35), 1u);
}

TEST_F(ContainerCities, BecomingReachableAsksForTheUserCitiesOnce) {
    saveCities({place("Berlin"), place("Tokyo")}, 0);
    launchContainer();
    auto updater = weather::CityWeatherUpdater::sharedCityUpdater();
    ASSERT_TRUE(waitForForecasts(2));
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return updater->pendingCount() == 0; }, 10));

    // Built from the forecast base URL, so stopping and starting the test server decides what
    // checkNow finds.
    auto reachability = base::Reachability::forURL(weather::WeatherService::forecastBaseURL());
    ASSERT_TRUE(reachability);
    // The first answer (reachable) changes nothing.
    ASSERT_TRUE(base::RunLoop::main().runUntil(
        [&] { return reachability->isReachable().has_value(); }, 10));
    base::RunLoop::main().runUntilIdle();
    // Drops the two launch requests; the counts at the end then belong to the reachability change
    // alone.
    server.clearRequests();
    EXPECT_TRUE(XEContainerViewController::lastKnownReachability());

    server.stop();
    reachability->checkNow();
    ASSERT_TRUE(base::RunLoop::main().runUntil(
        [] { return !XEContainerViewController::lastKnownReachability(); }, 10));
    // Losing the connection only records the new state and asks for nothing.
    EXPECT_EQ(server.forecastRequestCount(), 0u);

    ASSERT_TRUE(server.start());
    reachability->checkNow();
    ASSERT_TRUE(base::RunLoop::main().runUntil(
        [] { return XEContainerViewController::lastKnownReachability(); }, 10));
    ASSERT_TRUE(waitForForecasts(2));
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return updater->pendingCount() == 0; }, 10));
    // A second "reachable" is no change.
    container->_reachabilityChanged(true);
    base::RunLoop::main().runUntilIdle();
    // One request per city although "reachable" was reported twice: only the step from unreachable
    // to reachable triggers an update.
    EXPECT_EQ(server.forecastRequestCount(52.52, 13.41), 1u);
    EXPECT_EQ(server.forecastRequestCount(35.69, 139.69), 1u);
    EXPECT_EQ(server.forecastRequestCount(), 2u);
}

TEST_F(ContainerCities, PurgingTransientCitiesKeepsTheActiveCity) {
    struct Case {
        const char* name;
        std::vector<bool> transient;
        int active;
        int expectedActive;  // index in the purged list
    };
    // In the first case indexes 0 and 2 go, so the active city moves from 3 to 1. When the active
    // city itself goes, the first case of that kind leaves its successor at 0, while the middle
    // one falls back from 1 to the city before it, also 0.
    const Case cases[] = {
        {"transient cities before the active one", {true, false, true, false}, 3, 1},
        {"active city transient and first", {true, false, false}, 0, 0},
        {"active city transient in the middle", {false, true, false}, 1, 0},
        {"nothing transient", {false, false}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        saveCities(manyCities(static_cast<int>(c.transient.size())), 0);
        launchContainer();
        // A copy, so it still holds all the cities in their old positions after the purge has
        // shortened the container's own list.
        auto list = container->cities();
        for (size_t i = 0; i < list.size(); ++i)
            list[i]->setTransient(c.transient[i]);
        auto active = list[c.active];
        container->setActiveCity(active);
        container->purgeTransientCities();
        std::vector<std::shared_ptr<weather::City>> kept;
        for (size_t i = 0; i < list.size(); ++i) {
            if (!c.transient[i])
                kept.push_back(list[i]);
        }
        // Compares shared pointers, so the survivors must be the same objects in the same order,
        // not equal copies.
        ASSERT_EQ(container->cities(), kept);
        EXPECT_EQ(container->activeCityIndex(), c.expectedActive);
        // The index alone could match a different city, so a surviving active city is also checked
        // by identity.
        if (!active->isTransient()) {
            EXPECT_EQ(container->activeCity(), active);
        }
        if (kept.size() != list.size()) {  // saved only when something went
            EXPECT_EQ(preferences()->loadActiveCity(), c.expectedActive);
        }
        // Both the window and the fixture let go of the container here, so that the next case
        // launches a fresh one on its own saved list.
        window->setRootViewController(nullptr);
        container.reset();
    }
}

TEST_F(ContainerCities, ListThatCannotBeReadStartsEmptyAndIsKeptAside) {
    // A dictionary stands where the city list belongs, so loading fails on the type of the value
    // and not on a single bad city.
    preferences()->defaults()->setObject(base::Value::dictionary({{"garbage", 1}}),
                                         weather::WeatherPreferences::kCitiesKey);
    launchContainer();
    settle();
    EXPECT_TRUE(container->cities().empty());
    // XENotFound is the index that stands for no active city; 0 would claim a first city that does
    // not exist.
    EXPECT_EQ(container->activeCityIndex(), XENotFound);
    EXPECT_TRUE(
        preferences()->defaults()->objectForKey(weather::WeatherPreferences::kUnreadableCitiesKey));
    // The empty list shows the card list after a moment.
    EXPECT_TRUE(container->isShowingCardList());
    EXPECT_EQ(server.forecastRequestCount(), 0u);
}

TEST_F(ContainerCities, DeletingAndExchangingKeepTheActiveCityRight) {
    saveCities({place("Berlin"), place("Paris"), place("Tokyo")}, 2);
    launchContainer();
    settle();
    ASSERT_EQ(container->activeCityIndex(), 2);
    // Deleting the active last city activates the new last city.
    container->deleteCityAtIndex(2);
    settle();
    EXPECT_EQ(names(container->cities()), (std::vector<std::string>{"Berlin", "Paris"}));
    EXPECT_EQ(container->activeCityIndex(), 1);
    // Exchanging the active city keeps the active position; out of range does nothing.
    container->exchangeCityAtIndex(1, 0);
    container->exchangeCityAtIndex(0, 5);
    settle();
    EXPECT_EQ(names(container->cities()), (std::vector<std::string>{"Paris", "Berlin"}));
    // Paris was active at index 1. The exchange moved it to 0 while the index stayed 1, so Berlin
    // is now the active city.
    EXPECT_EQ(container->activeCity()->name(), "Berlin");
    EXPECT_EQ(names(preferences()->loadSavedCities()),
              (std::vector<std::string>{"Paris", "Berlin"}));
    // Deleting the only city leaves no active city.
    container->deleteCityAtIndex(0);
    settle();
    // The first deletion took Paris from index 0 and Berlin moved up, so the same index now
    // removes the last city.
    container->deleteCityAtIndex(0);
    settle();
    EXPECT_TRUE(container->cities().empty());
    EXPECT_EQ(container->activeCityIndex(), XENotFound);
}

}  // namespace
