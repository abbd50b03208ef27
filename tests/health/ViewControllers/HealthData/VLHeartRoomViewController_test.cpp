/*
 * Checks the heart room: a chart with a strip of contexts below one shared selection and date
 * range. Tests seed samples first if they need data, then openRoom() pushes the room and
 * waitForResults() waits for its context query. Zooms and finished scrolls start such queries,
 * whose results fill the strip's values, dates and info buttons. Selecting an item changes the
 * chart's overlay, and info buttons push a session list or a detail page. The strip order is 0, 4,
 * 3, 2, 1, 5, so an item's index is usually not its context number.
 */
#include "ViewControllers/HealthData/VLHeartRoomViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CategoryTestSupport.h"
#include "ViewControllers/Detail/VLDisplayTypeDetailViewController.h"
#include "ViewControllers/HealthData/Heart/VLHeartRateSessionListViewController.h"
#include "health/PVStatistics.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVUIMetricColors.h"

namespace {

using category_test::at;
using category_test::CategoryFixture;
using Room = VLHeartRoomViewController;
using Result = health::PVHeartRateDisplayTypeContextResult;

// Sets just the ends it is given; a nullopt leaves that end unset. The result itself always holds
// statistics, so cases with no statistics at all pass std::nullopt instead of calling this.
std::optional<health::PVStatistics> stats(std::optional<double> minimum,
                                          std::optional<double> maximum) {
    auto type =
        health::PVObjectType::quantityTypeForIdentifier(health::PVQuantityTypeIdentifierHeartRate);
    health::PVStatistics s(type, at("2024-03-20T00:00:00Z"), at("2024-03-21T00:00:00Z"));
    const auto unit = health::PVUnit::unitFromString("count/min");
    if (minimum)
        s.setMinimumQuantity(health::PVQuantity(unit, *minimum));
    if (maximum)
        s.setMaximumQuantity(health::PVQuantity(unit, *maximum));
    return s;
}

// Keeps the order of the results, so comparing the list also checks the order of the strip.
std::vector<int64_t> contexts(const std::vector<Result>& results) {
    std::vector<int64_t> list;
    for (const auto& r : results)
        list.push_back(r.context);
    return list;
}

class HeartRoomTest : public CategoryFixture {
  protected:
    // Two heart rates and one resting rate, which the strip later shows as 64–118 and 58. Must run
    // before openRoom() for the room to open with a chart.
    void seedHeartRate() {
        save({quantity(health::PVQuantityTypeIdentifierHeartRate, 64, "count/min",
                       "2024-03-20T08:00:00Z", "2024-03-20T08:00:00Z"),
              quantity(health::PVQuantityTypeIdentifierHeartRate, 118, "count/min",
                       "2024-03-20T09:00:00Z", "2024-03-20T09:00:00Z"),
              quantity(health::PVQuantityTypeIdentifierRestingHeartRate, 58, "count/min",
                       "2024-03-20T07:00:00Z", "2024-03-20T07:00:00Z")});
    }
    std::shared_ptr<Room> openRoom(std::optional<base::Date> date = std::nullopt,
                                   healthui::PVDisplayTypePtr preferred = nullptr) {
        auto room = base::make<Room>(profile(), date);
        profile()->userActivityManager()->setRootViewController(room);
        // Set before the push, so the preference is in place when the room first appears and picks
        // its selection.
        if (preferred)
            room->setPreferredSelectedDisplayType(preferred);
        // A blank controller sits at the bottom, so tests can pop the room and close it.
        navigation_ = base::make<ui::NavigationController>(base::make<ui::ViewController>());
        auto device = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
        window_ = base::make<ui::Window>(device);
        window_->setRootViewController(navigation_);
        window_->makeKeyAndVisible();
        navigation_->pushViewController(room, false);
        // Whether the chart section shows depends on which types have data, so the date ranges
        // must have arrived before a test looks at the room.
        EXPECT_TRUE(runUntil([&] {
            return profile()->sampleTypeDateRangeController()->dateRangesBySampleType().has_value();
        }));
        settle();
        return room;
    }
    // Until the running context query has answered.
    void waitForResults(Room& room) {
        // The query object is dropped once its answer is in, so null means idle. With no query
        // running this returns almost at once. The clock is advanced on each poll to let delayed
        // work run.
        EXPECT_TRUE(runUntil([&] {
            clock_->advance(0.01);
            return room.heartRateQueryUtility() == nullptr;
        }));
        settle(0.1);
    }
};

TEST_F(HeartRoomTest, TheRoomListsTheHeartTypesAndStartsWithTheDefaultStrip) {
    auto room = openRoom();
    std::vector<int64_t> expected =
        identifiers(profile()->displayTypeController()->displayTypesForCategoryIdentifier(11));
    expected.push_back(13);
    expected.push_back(6);
    auto listed = identifiers(room->displayTypes());
    // Both lists are sorted, so the test covers which types are listed and not their order.
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected) << "category 11's, then 13 and 6";
    EXPECT_EQ(contexts(Room::defaultHeartRateContextResults()),
              (std::vector<int64_t>{0, 4, 3, 2, 1, 5}));
    // Nothing was seeded in this test, so the chart has no data to show.
    EXPECT_FALSE(room->isShowingChartSection()) << "no heart measure has data";
    EXPECT_EQ(room->title(), categoryWithID(11)->displayName());
}

TEST_F(HeartRoomTest, WithDataTheChartShowsAndThePreferredTypeIsSelectedAndCentred) {
    seedHeartRate();
    // Type 95 belongs to context 4, which is item 1 of the strip.
    auto room = openRoom(std::nullopt, type(95));
    EXPECT_TRUE(room->isShowingChartSection());
    waitForResults(*room);
    const auto& strip = *room->heartChartViewController()->contextView();
    EXPECT_EQ(contexts(room->heartRateContextResults()), (std::vector<int64_t>{0, 4, 3, 2, 1, 5}));
    EXPECT_EQ(room->currentSelectedContextIndex(), 1) << "context 4's item";
    EXPECT_EQ(strip.selectedIndex(), 1);
    // A strip that was never scrolled would still be at 0.
    EXPECT_GT(strip.scrollView()->contentOffset().x, 0) << "scrolled towards the centre";
    // The preference is cleared after use, so later results do not pull the selection back to it.
    EXPECT_EQ(room->preferredSelectedDisplayType(), nullptr) << "used once";
    // The real chart carries context 4's resting line in its selected colour.
    const auto& chart = room->heartRateChart();
    ASSERT_TRUE(chart->overlayDisplayType());
    EXPECT_EQ(chart->currentDisplayTypesForStackOffset(0).size(), 2u);
    EXPECT_EQ(chart->currentOverlayColor(),
              healthui::PVUIMetricColors::metricColorsForHeartRateContext(4).gradientBottomColor);
    EXPECT_EQ(room->heartChartViewController()->interactiveChartViewController(), chart);
    // The height is the chart's minimum plus that of the strip, so a change to either must reach
    // this sum.
    EXPECT_EQ(
        room->heartChartViewController()->preferredHeight(),
        chart->minimumHeightForChart() + healthui::PVDisplayTypeContextView::preferredHeight());
    const auto& recognizers = room->view()->gestureRecognizers();
    EXPECT_NE(std::find(recognizers.begin(), recognizers.end(), chart->deselectionTapRecognizer()),
              recognizers.end())
        << "a tap anywhere in the room ends the chart's selection";
    // Item 0 spans the two heart rates, 64 and 118; item 1 is context 4 with the single resting
    // value 58.
    EXPECT_EQ(room->heartRateContextItems()[0]->value(), "64–118");
    EXPECT_EQ(room->heartRateContextItems()[1]->value(), "58");
    EXPECT_EQ(room->heartRateContextItems()[0]->unit(), "BPM");
}

TEST_F(HeartRoomTest, ValuesInfoButtonsAndDateOptionsOfTheStrip) {
    struct ValueCase {
        const char* name;
        std::optional<health::PVStatistics> statistics;
        const char* expected;
    };
    // The same rules as a session's range text, but without the unit. The ends are compared after
    // formatting, so 71.8 and 72.2 collapse to 72.
    const ValueCase values[] = {
        {"no statistics", std::nullopt, "--"},
        {"neither end", stats(std::nullopt, std::nullopt), "--"},
        {"range", stats(58, 142), "58–142"},
        {"equal texts", stats(71.8, 72.2), "72"},
        {"minimum only", stats(60, std::nullopt), "60"},
        {"maximum only", stats(std::nullopt, 150), "150"},
    };
    for (const auto& c : values)
        EXPECT_EQ(Room::valueForDisplayTypeContextResult({2, c.statistics}), c.expected) << c.name;

    // Info buttons: sessions hide theirs at year and month, and without data.
    for (int64_t context : {0, 1, 2, 3, 4, 5}) {
        for (int64_t scope : {0, 1, 2, 3, 4}) {
            const bool session = context == 1 || context == 2;
            // With data, context 2 hides its button at scope 1 and shows it at scope 2, while
            // context 0 shows it at both.
            EXPECT_EQ(Room::infoButtonHiddenForTimeScope(scope, {context, stats(60, 90)}),
                      session && scope <= 1)
                << "context " << context << " scope " << scope;
            // Without data a session's button is hidden at every scope, as there are no sessions
            // to list; the measures keep theirs.
            EXPECT_EQ(Room::infoButtonHiddenForTimeScope(scope, {context, std::nullopt}), session)
                << "without data, context " << context << " scope " << scope;
        }
    }

    auto room = openRoom();
    const base::DateInterval day(at("2024-03-20T00:00:00Z"), at("2024-03-21T00:00:00Z"));
    // The second argument is the scope that becomes current, the first the one being left. Each
    // zoom starts a query, so it is waited for before the dates are read.
    room->didUpdateFromDateZoom(3, 3, healthui::PVDateRange(day.start, day.end()));
    waitForResults(*room);
    EXPECT_EQ(room->dateStringForContextResult({0, stats(60, 90)}), "Today");
    EXPECT_EQ(room->dateStringForContextResult({4, stats(60, 90)}), "Today");
    // Statistics with neither end give no date text at all, even though the period is known.
    EXPECT_EQ(room->dateStringForContextResult({0, stats(std::nullopt, std::nullopt)}),
              std::nullopt);
    const base::DateInterval hour(at("2024-03-20T09:00:00Z"), at("2024-03-20T10:00:00Z"));
    room->didUpdateFromDateZoom(3, 4, healthui::PVDateRange(hour.start, hour.end()));
    waitForResults(*room);
    // At the hour scope context 3 still names the whole day, while context 0 below names the
    // visible hour.
    EXPECT_EQ(room->dateStringForContextResult({3, stats(60, 90)}), "Today") << "options 3";
    // The text is compared exactly: thin spaces stand around the dash and a narrow no-break space
    // before AM, so ordinary spaces would not match.
    EXPECT_EQ(room->dateStringForContextResult({0, stats(60, 90)}),
              "Today, 9:00\u2009\u2013\u200910:00\u202FAM")
        << "options 2";
    const base::DateInterval week(at("2024-03-17T00:00:00Z"), at("2024-03-24T00:00:00Z"));
    room->didUpdateFromDateZoom(4, 2, healthui::PVDateRange(week.start, week.end()));
    waitForResults(*room);
    // The interval ends at midnight on 24 March, which is exclusive, so the last day shown is the
    // 23rd.
    EXPECT_EQ(room->dateStringForContextResult({3, stats(60, 90)}),
              "Mar 17\u2009\u2013\u200923, 2024")
        << "coarser scopes: options 0";
}

TEST_F(HeartRoomTest, ZoomsReplaceTheQueryAndOnlyFinishedScrollsStartOne) {
    seedHeartRate();
    auto room = openRoom();
    // The opening query must be finished, or the null checks below would find it still running.
    waitForResults(*room);
    const base::DateInterval day(at("2024-03-19T00:00:00Z"), at("2024-03-20T00:00:00Z"));
    // Change contexts 0, 1 and 3 must not start a query; 2, tried after the loop, is the one that
    // does.
    for (int64_t changeContext : {0, 1, 3}) {
        room->didUpdateVisibleValueRange(healthui::PVDateRange(day.start, day.end()),
                                         changeContext);
        EXPECT_EQ(room->heartRateQueryUtility(), nullptr) << "change context " << changeContext;
    }
    room->didUpdateVisibleValueRange(healthui::PVDateRange(day.start, day.end()), 2);
    auto first = room->heartRateQueryUtility();
    ASSERT_TRUE(first);
    // No wait in between, so the first query has not answered when the zoom arrives.
    room->didUpdateFromDateZoom(3, 2, healthui::PVDateRange(day.start, day.end()));
    EXPECT_NE(room->heartRateQueryUtility(), first) << "the zoom replaced the running query";
    EXPECT_EQ(room->currentHeartChartTimeScope(), 2);
    waitForResults(*room);
    // The interval kept after the answer is that of the zoom, not the one the room opened with.
    EXPECT_EQ(room->currentHeartChartDateInterval()->start, day.start);
}

TEST_F(HeartRoomTest, TheWorkoutsInfoButtonPushesTheSessionListForThePeriod) {
    seedHeartRate();
    auto room = openRoom();
    waitForResults(*room);
    auto& strip = *room->heartChartViewController()->contextView();
    const int64_t workouts = 3;  // context 2's item
    ASSERT_EQ(room->heartRateContextItems()[workouts]->heartType(), 2);
    // Calls the strip's delegate method directly, as a tap would, with the index and not the
    // context.
    room->contextViewDidTapOnInfoButtonAtIndex(strip, workouts);
    settle();
    auto list = std::dynamic_pointer_cast<VLHeartRateSessionListViewController>(
        navigation_->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->sessionType(), 0);
    // The list covers the period the chart shows and takes the item's date text as its title, so
    // both screens agree on the dates.
    EXPECT_EQ(list->dateInterval().start, room->currentHeartChartDateInterval()->start);
    EXPECT_EQ(list->title(), strip.displayTypeContextItems()[workouts]->dateString());
    // The info button also selects its item, here moving the selection to index 3.
    EXPECT_EQ(room->currentSelectedContextIndex(), workouts);

    // A measure's info button opens its type's detail page.
    navigation_->popViewControllerAnimated(false);
    settle();
    room->contextViewDidTapOnInfoButtonAtIndex(strip, 1);  // context 4
    settle();
    auto detail = std::dynamic_pointer_cast<VLDisplayTypeDetailViewController>(
        navigation_->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->displayType()->displayTypeIdentifier(), 95);
}

TEST_F(HeartRoomTest, AShorterResultListKeepsItsContextOrFallsBackToTheFirst) {
    auto room = openRoom();
    // In the default strip, index 5 happens to be context 5 as well.
    room->contextViewDidSelectItemAtIndex(*room->heartChartViewController()->contextView(), 5);
    EXPECT_EQ(room->currentSelectedContextIndex(), 5);
    // The selection follows the context, not the position: context 5 moves from index 5 to index
    // 0.
    room->setHeartRateContextResults({{5, std::nullopt}, {0, std::nullopt}});
    EXPECT_EQ(room->currentSelectedContextIndex(), 0) << "context 5 is first now";
    // Context 5 is gone, so the selection falls back to the first item. The index is 0 again, but
    // for another reason.
    room->setHeartRateContextResults({{0, std::nullopt}});
    EXPECT_EQ(room->currentSelectedContextIndex(), 0);
    // With no results the kept index points at nothing, so selecting it and updating the overlay
    // must both cope with an empty list.
    room->setHeartRateContextResults({});
    room->selectContextItemAtIndex(room->currentSelectedContextIndex(), false);
    room->updateChartForCurrentlySelectedOverlay();  // overlays nothing, indexes nothing
    EXPECT_FALSE(room->heartChartViewController()->contextView()->selectedIndex());
}

TEST_F(HeartRoomTest, AClosedRoomIgnoresLateAnswers) {
    seedHeartRate();
    auto room = openRoom();
    waitForResults(*room);
    const base::DateInterval day(at("2024-03-20T00:00:00Z"), at("2024-03-21T00:00:00Z"));
    // Starts a query and does not wait for it, so its answer is due after the room has closed.
    room->didUpdateFromDateZoom(3, 3, healthui::PVDateRange(day.start, day.end()));
    std::weak_ptr<Room> weak = room;
    // Popped without animation, so no transition holds on to the room.
    navigation_->popViewControllerAnimated(false);
    // Drops the test's own reference. The room can then expire only if neither the running query
    // nor the user activity manager it was registered with keeps it alive.
    room.reset();
    settle();
    EXPECT_TRUE(weak.expired());
    // Gives the pending answer time to arrive after the room is gone; the test passes if handling
    // it touches nothing of the room.
    settle(1);  // the late answer finds no room
}

}  // namespace
