// Workout routes: the workouts page's route section, the route list over a
// real store, and a route's screen with its streamed locations.
#include <gtest/gtest.h>

#include "DataListTestSupport.h"
#include "DetailPageTestSupport.h"
#include "Models/Categories/VLDisplayTypeDataProviders.h"
#include "Models/Categories/VLWorkoutRouteDisplayType.h"
#include "VLUserActivityManager.h"
#include "ViewControllers/Detail/VLWorkoutsDetailViewController.h"
#include "ViewControllers/HealthData/DataList/VLDataListViewController.h"
#include "ViewControllers/HealthData/DataList/VLWorkoutRouteListDataProvider.h"
#include "ViewControllers/HealthData/VLDisplayTypeDataSourcesTableViewController.h"
#include "base/Make.h"
#include "health/PVDataTypeCodes.h"
#include "health/PVWorkoutRoute.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVWorkoutRouteTableViewController.h"
#include "platform/ui/support/UiTestSupport.h"
#include "ui/controllers/NavigationController.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"

namespace {

using namespace datalist_test;

// Adds saved routes with predictable times, coordinates and speeds to the detail page fixture.
class WorkoutRoutesTest : public DetailPageFixture {
  protected:
    // A run of `count` points a minute apart, ending at 08:00.
    health::PVWorkoutRoutePtr saveRoute(int count) {
        // Point i lies i - count + 1 minutes from 08:00. With 250 points the first is at -249
        // minutes, 03:51, and the last at 0, 08:00 exactly.
        std::vector<health::PVLocation> locations;
        for (int i = 0; i < count; ++i) {
            health::PVLocation location;
            location.timestamp =
                at("2024-03-20T08:00:00Z").addingTimeInterval(60.0 * (i - count + 1));
            // Each point moves 0.001 degrees north, so the second lies at 47.371. The negative
            // longitude is what the screen must show as west.
            location.latitude = 47.37 + 0.001 * i;
            location.longitude = -8.54;
            location.altitude = 410;
            // Odd points have a speed of 2.5 and even ones -1, the value for an unknown speed, so
            // neighbouring rows cover both cases.
            location.speed = i % 2 ? 2.5 : -1;
            locations.push_back(location);
        }
        auto route = health::PVWorkoutRoute::workoutRouteWithLocations(std::move(locations));
        save({route});
        return route;
    }
};

// Each call makes a new display type, so callers can't compare route types by pointer; the code of
// the object type is what identifies them.
TEST_F(WorkoutRoutesTest, TheRouteDisplayTypeIsNewEachTimeAndListsRoutesWhateverTheFlag) {
    auto first = VLWorkoutRouteDisplayType::sharedDisplayType();
    auto second = VLWorkoutRouteDisplayType::sharedDisplayType();
    EXPECT_NE(first, second);
    EXPECT_EQ(first->categoryIdentifier(), 2);
    EXPECT_EQ(first->objectType()->code(), health::PVDataTypeWorkoutRoute);
    EXPECT_EQ(first->displayName(), "Workout Route");
    // Both values of the flag must lead to the route provider, which lists the routes flat or not
    // alike.
    for (bool hierarchical : {false, true}) {
        auto provider = vl_listViewControllerDataProvider(
            first, profile(), profile()->unitController(), hierarchical);
        EXPECT_TRUE(std::dynamic_pointer_cast<VLWorkoutRouteListDataProvider>(provider));
    }
}

TEST_F(WorkoutRoutesTest, TheWorkoutsPageAddsItsRouteSectionAfterTheMainOne) {
    auto page = std::dynamic_pointer_cast<VLWorkoutsDetailViewController>(
        open(VLWorkoutsDetailViewController::kWorkoutsType));
    ASSERT_NE(page, nullptr);
    ASSERT_GE(page->sections().size(), 3u);
    // The order of the identifiers is the order of the rows: all data at row 0, sources and access
    // at row 1. The selections in these tests use these numbers.
    EXPECT_EQ(page->sections()[2],
              (std::vector<std::string>{
                  VLWorkoutRouteShowAllDataTableViewCell::defaultReuseIdentifier(),
                  VLWorkoutRouteDataSourcesAndAccessViewCell::defaultReuseIdentifier()}));
    // The page claims only the section it adds; section 1 belongs to the common detail page.
    EXPECT_TRUE(page->sectionIsMySection(2));
    EXPECT_FALSE(page->sectionIsMySection(1));
    EXPECT_EQ(page->titleForHeaderInSection(*page->tableView(), 2), "Workout Routes");
    EXPECT_TRUE(std::dynamic_pointer_cast<VLWorkoutRouteShowAllDataTableViewCell>(
        page->cellForRowAtIndexPath(*page->tableView(), {2, 0})));
    EXPECT_TRUE(std::dynamic_pointer_cast<VLWorkoutRouteDataSourcesAndAccessViewCell>(
        page->cellForRowAtIndexPath(*page->tableView(), {2, 1})));
    page->didSelectRowAtIndexPath(*page->tableView(), {2, 1});
    // Layout runs after the selection so that the pushed page is in place before the top
    // controller is examined.
    window_->layoutIfNeeded();
    auto sources = std::dynamic_pointer_cast<VLDisplayTypeDataSourcesTableViewController>(
        navigation_->topViewController());
    ASSERT_NE(sources, nullptr);
    // Another type keeps the plain page.
    EXPECT_FALSE(std::dynamic_pointer_cast<VLWorkoutsDetailViewController>(open(85)));
}

TEST_F(WorkoutRoutesTest, AllRoutesListByEndAndARouteShowsItsLocations) {
    // The route is kept because its start date is compared with the first row of its screen later.
    const auto route = saveRoute(250);  // more than one batch of locations
    auto page = std::dynamic_pointer_cast<VLWorkoutsDetailViewController>(
        open(VLWorkoutsDetailViewController::kWorkoutsType));
    page->didSelectRowAtIndexPath(*page->tableView(), {2, 0});
    window_->layoutIfNeeded();
    auto list =
        std::dynamic_pointer_cast<VLDataListViewController>(navigation_->topViewController());
    ASSERT_NE(list, nullptr);
    auto& provider = *list->dataProvider();
    // The list is filled by a query, so the single route has to arrive before it can be asked for
    // by index.
    ASSERT_TRUE(runUntil([&] {
        return provider.dataListViewControllerNumberOfObjectsForSection(list.get(), 0) == 1;
    }));
    const auto object = provider.dataListViewControllerObjectAtIndex(list.get(), 0, 0);
    // The row is titled with the end of the route, 08:00, and not with its start, and it has no
    // second text.
    EXPECT_EQ(provider.dataListViewControllerTextForObject(list.get(), object),
              healthui::PVFormattedStringForDate(at("2024-03-20T08:00:00Z")));
    EXPECT_FALSE(provider.dataListViewControllerSecondaryTextForObject(list.get(), object));

    // The provider is asked for the route's screen directly and the test pushes it, so this part
    // doesn't depend on a tap in the list.
    auto screen = std::dynamic_pointer_cast<healthui::PVWorkoutRouteTableViewController>(
        provider.dataListViewControllerViewControllerForItemAtIndexPath(list.get(), {0, 0}));
    ASSERT_NE(screen, nullptr);
    navigation_->pushViewController(screen, false);
    window_->layoutIfNeeded();
    // Must be checked before the run loop turns again: while the locations are loading, section 1
    // holds one placeholder row, and afterwards one row for each location.
    EXPECT_EQ(screen->numberOfRowsInSection(*screen->tableView(), 1), 1) << "the spinner row";
    ASSERT_TRUE(runUntil([&] { return !screen->isLoading(); }));
    EXPECT_FALSE(screen->loadFailed());
    // All 250 must be there, so loading may end only after the last batch and not after the first.
    ASSERT_EQ(screen->locations().size(), 250u);
    EXPECT_EQ(screen->numberOfRowsInSection(*screen->tableView(), 1), 250);
    auto start = screen->cellForRowAtIndexPath(*screen->tableView(), {0, 0});
    EXPECT_EQ(start->detailTextLabel()->text(),
              healthui::PVFormattedStringForDate(route->startDate()));
    // Row 1 is point 1: 47.37 + 0.001 gives 47.37100, the sign of -8.54 turns into W, and its odd
    // index gives it a speed.
    auto location = screen->cellForRowAtIndexPath(*screen->tableView(), {1, 1});
    EXPECT_EQ(location->textLabel()->text(), "47.37100° N, 8.54000° W");
    EXPECT_NE(location->detailTextLabel()->text().find("410 m · 2.5 m/s"), std::string::npos);
    // Point 0 has speed -1, so the unit must be missing from the text altogether, not shown with a
    // negative number.
    EXPECT_EQ(screen->cellForRowAtIndexPath(*screen->tableView(), {1, 0})
                  ->detailTextLabel()
                  ->text()
                  .find("m/s"),
              std::string::npos)
        << "an unknown speed is left out";
}

// The route is built but never saved, so the store finds no locations for it and loading ends in
// failure.
TEST_F(WorkoutRoutesTest, ARouteTheStoreNoLongerHoldsShowsTheErrorRow) {
    // Only the timestamps are set; they give the route its start and end, and the other fields
    // keep their defaults.
    std::vector<health::PVLocation> locations(2);
    locations[0].timestamp = at("2024-03-20T07:00:00Z");
    locations[1].timestamp = at("2024-03-20T07:01:00Z");
    auto unsaved = health::PVWorkoutRoute::workoutRouteWithLocations(std::move(locations));
    auto screen = base::make<healthui::PVWorkoutRouteTableViewController>(
        unsaved, store_, std::weak_ptr<healthui::PVDataMetadataViewControllerDelegate>());
    // Asking for the view loads it, and that starts the read. No window or navigation controller
    // is needed.
    screen->view();
    ASSERT_TRUE(runUntil([&] { return !screen->isLoading(); }));
    EXPECT_TRUE(screen->loadFailed());
    // The error takes a single row in the section that would otherwise list the locations.
    EXPECT_EQ(screen->numberOfRowsInSection(*screen->tableView(), 1), 1);
    EXPECT_EQ(screen->cellForRowAtIndexPath(*screen->tableView(), {1, 0})->className(),
              "PVErrorTableViewCell");
}

}  // namespace
