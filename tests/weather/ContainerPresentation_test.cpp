// The container's presentation and the local city: the compact arrangement on
// a phone, the picker guard and its way back to the card list, the local city
// in a full list, and another process's change with the same cities.

#include <gtest/gtest.h>

#include "XECardCollectionViewController.h"
#include "XECityPickerViewController.h"
#include "XEContainerViewController.h"
#include "XEPageCollectionViewController.h"
#include "base/RunLoop.h"
#include "support/WeatherAppFixture.h"
#include "ui/lists/CollectionView.h"
#include "ui/views/Window.h"
#include "weather/City.h"
#include "weather/CityWeatherUpdater.h"
#include "weather/WeatherPreferences.h"

namespace {

using weather_testing::WeatherAppFixture;

class ContainerPresentation : public WeatherAppFixture {};

TEST_F(ContainerPresentation, PhoneShowsPagesAndThePickerGoesBackToTheCardsFirst) {
    saveCities({place("Berlin"), place("Paris")}, 1);
    launchContainer();
    settle();
    EXPECT_TRUE(container->_splitViewIsCollapsed());
    EXPECT_TRUE(container->isShowingPages());
    EXPECT_EQ(container->activeCity()->name(), "Paris");

    container->showLocationPickerAnimated(true);
    settle();
    EXPECT_TRUE(container->isShowingCardList());
    ASSERT_TRUE(container->cityPickerViewController());
    EXPECT_TRUE(container->cityPickerViewController()->isShowing());
    // One picker at a time.
    auto picker = container->cityPickerViewController();
    container->showLocationPickerAnimated(false);
    EXPECT_EQ(container->cityPickerViewController(), picker);

    // Suspending drops it; hiding with none shown calls no completion. The
    // forecasts land first: a city result restarts the hourly timer.
    ASSERT_TRUE(base::RunLoop::main().runUntil(
        [] { return !weather::CityWeatherUpdater::sharedCityUpdater()->isUpdating(); }, 10));
    settle();
    container->suspend();
    settle();
    EXPECT_FALSE(container->cityPickerViewController());
    EXPECT_FALSE(container->hasUpdateTimer());
    bool called = false;
    container->hideLocationPickerAnimated(false, [&] { called = true; });
    EXPECT_FALSE(called);

    // A card opens its city's page.
    container->cardCollectionViewControllerShowCityAtIndex(*container->cardController(), 0);
    settle();
    EXPECT_TRUE(container->isShowingPages());
    EXPECT_EQ(container->activeCity()->name(), "Berlin");
}

TEST_F(ContainerPresentation, ACityAddedWhileThePagesAreHiddenHasItsPage) {
    saveCities({place("Berlin")}, 0);
    launchContainer();
    settle();
    container->showLocationPickerAnimated(false);
    settle();
    ASSERT_TRUE(container->isShowingCardList());
    container->addAndUpdateViewsForCity(place("Paris"));
    settle();
    EXPECT_EQ(container->cardController()->collectionView()->numberOfItemsInSection(0), 2);
    container->cardCollectionViewControllerShowCityAtIndex(*container->cardController(), 1);
    settle();
    ASSERT_TRUE(container->isShowingPages());
    EXPECT_EQ(container->pageController()->collectionView()->numberOfItemsInSection(0), 2);
}

TEST_F(ContainerPresentation, LocalCityInAFullListDropsTheLastCity) {
    saveCities(manyCities(20), 3);
    launchContainer();
    settle();
    auto before = container->cities();
    preferences()->setLocalWeatherEnabled(true);
    container->setLocalWeatherEnabled(true);
    settle();
    ASSERT_EQ(container->cities().size(), 20u);
    EXPECT_TRUE(container->cities().front()->isLocalWeatherCity());
    EXPECT_EQ(container->cities()[1], before[0]);
    EXPECT_EQ(container->cities().back(), before[18]);
    EXPECT_EQ(container->activeCity(), before[3]);  // the previous active city again
    EXPECT_EQ(container->cardController()->collectionView()->numberOfItemsInSection(0), 20);
    EXPECT_EQ(preferences()->loadSavedCities().size(), 20u);
    EXPECT_EQ(container->displayedLocalWeatherCity(), container->cities().front());

    // Off again: the local city goes, the others stay.
    preferences()->setLocalWeatherEnabled(false);
    container->setLocalWeatherEnabled(false);
    settle();
    ASSERT_EQ(container->cities().size(), 19u);
    EXPECT_FALSE(container->cities().front()->isLocalWeatherCity());
    EXPECT_EQ(preferences()->loadSavedCities().size(), 19u);
}

TEST_F(ContainerPresentation, SameCitiesFromAnotherProcessKeepTheirObjects) {
    saveCities({place("Berlin"), place("Paris")}, 0);
    launchContainer();
    settle();
    auto before = container->cities();
    auto changed = {place("Berlin"), place("Paris")};
    std::vector<std::shared_ptr<weather::City>> renamed(changed);
    renamed[1]->setName("Paris (renamed)");
    saveCities(renamed, 1);
    container->reloadCitiesFromPrefs();
    settle();
    EXPECT_EQ(container->cities(), before);
    EXPECT_EQ(container->cities()[1]->name(), "Paris (renamed)");
    EXPECT_EQ(container->activeCityIndex(), 1);

    // A different list replaces the objects.
    saveCities({place("Tokyo")}, 4);
    container->reloadCitiesFromPrefs();
    settle();
    EXPECT_EQ(names(container->cities()), std::vector<std::string>{"Tokyo"});
    EXPECT_EQ(container->activeCityIndex(), 0);
}

}  // namespace
