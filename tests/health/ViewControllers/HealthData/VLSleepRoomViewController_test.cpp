/*
 * Opens the sleep room the way the app does, through the detail factory for the sleep type, and
 * drives it inside a visible window. Each test builds the screen with openRoom(), acts on the
 * room, its chart or its table, and lets queued work run with settle() before it looks at the
 * result. Sleep samples are saved to the fixture's store and read back as the nights the chart
 * draws. Two pieces of state are shared beyond a single room: the fetch manager, whose slots one
 * test occupies, and the static factory for the data sources page, which the fixture clears.
 */
#include "ViewControllers/HealthData/Sleep/VLSleepRoomViewController.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CategoryTestSupport.h"
#include "ViewControllers/Detail/VLDisplayTypeDetailViewController.h"
#include "ViewControllers/HealthData/DataList/VLDataListViewController.h"
#include "ViewControllers/HealthData/VLDisplayTypeDataSourcesTableViewController.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVDateGraphView.h"
#include "healthui/PVOutstandingFetchOperationManager.h"
#include "healthui/PVSleepChartPointUserInfo.h"
#include "healthui/PVSleepPeriodSeries.h"
#include "ui/controls/NavigationItem.h"

namespace {

using category_test::at;
using category_test::CategoryFixture;
using Room = VLSleepRoomViewController;

// Searches the view tree depth first and stops at the first exact match of the class name. A null
// view counts as not containing it, so a controller without a view gives false.
bool containsClass(const std::shared_ptr<ui::View>& view, const std::string& name) {
    if (!view)
        return false;
    if (view->className() == name)
        return true;
    for (const auto& child : view->subviews())
        if (containsClass(child, name))
            return true;
    return false;
}

// Takes every slot of the shared fetch manager, so that the chart's reads
// wait in its queue until released.
class HeldFetchSlots {
  public:
    // Adds idle operations until one of them has to wait, which is the sign that no slot is free.
    // The last holder therefore sits in the queue itself: with n free slots and nothing waiting, n
    // + 1 holders are made. If something is already waiting, none is added.
    explicit HeldFetchSlots(std::shared_ptr<health::PVHealthStore> store) {
        auto& manager = *healthui::PVOutstandingFetchOperationManager::sharedOperationManager();
        while (manager.pendingOperationCount() == 0) {
            auto holder = std::make_shared<healthui::PVHealthQueryFetchOperation>(
                store, [](auto&, auto, auto) {});
            // The manager gets the holder before the move on the next line, which leaves the local
            // pointer null.
            manager.addFetchOperation(holder);
            holders_.push_back(std::move(holder));
        }
    }
    ~HeldFetchSlots() { release(); }
    // Gives the slots back so that waiting reads can start. Clearing the list makes a second call
    // do nothing, so a test may release early and the destructor still covers a test that stops at
    // a failed assertion, where the shared manager would otherwise stay full for later tests.
    void release() {
        for (const auto& holder : holders_)
            healthui::PVOutstandingFetchOperationManager::sharedOperationManager()
                ->removeFetchOperation(holder);
        holders_.clear();
    }

  private:
    std::vector<healthui::PVHealthQueryFetchOperationPtr> holders_;
};

// Counts update callbacks without looking at their contents; the type it hears about is chosen
// when it is registered.
class UpdateCounter : public VLSampleTypeUpdateControllerObserver {
  public:
    void updateControllerDidReceiveUpdateForType(
        VLSampleTypeUpdateController&,
        const health::PVObjectTypePtr&,
        const health::PVSampleArray&,
        const std::vector<health::PVDeletedObjectRecord>&) override {
        ++count;
    }
    int count = 0;
};

class SleepRoomTest : public CategoryFixture {
  protected:
    // The factory is static and one test installs a lambda that captures its locals by reference.
    // Clearing it here keeps that lambda from outliving the test, even when an assertion ends the
    // test early.
    ~SleepRoomTest() override { Room::setDataSourcesPageFactory(nullptr); }

    // Returns the room already on screen, laid out and settled. Samples that its first read should
    // find must be saved before this call, and anything meant to delay that read must be in place
    // too.
    std::shared_ptr<Room> openRoom() {
        auto screen =
            vl_detailViewControllerWithProfile(type(58), profile(), at("2024-03-20T00:00:00Z"));
        auto room = std::dynamic_pointer_cast<Room>(screen);
        EXPECT_TRUE(room) << "the sleep-analysis type opens the sleep room";
        // An empty controller sits at the bottom of the stack, so the room is a pushed page and
        // popping a later page leads back to it.
        navigation_ = base::make<ui::NavigationController>(base::make<ui::ViewController>());
        auto device = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
        window_ = base::make<ui::Window>(device);
        window_->setRootViewController(navigation_);
        window_->makeKeyAndVisible();
        navigation_->pushViewController(room, false);
        settle();
        return room;
    }
    // Finds the row by its type, so the tests don't depend on section and row numbers, and calls
    // the table's selection method directly. A failed assertion leaves only this helper; the
    // caller goes on, which is why callers check the top controller themselves.
    void tap(Room& room, int64_t rowType) {
        auto path = room.indexPathForRowType(rowType);
        ASSERT_TRUE(path);
        room.didSelectRowAtIndexPath(*room.tableView(), *path);
        settle();
    }
    // Asks the table for an existing cell, so the result is null while the row is scrolled out of
    // view. The index path is used unchecked, so the row type must be present in the table.
    std::shared_ptr<healthui::PVSwitchTableViewCell> switchCell(Room& room) {
        return std::dynamic_pointer_cast<healthui::PVSwitchTableViewCell>(
            room.tableView()->cellForRowAtIndexPath(
                *room.indexPathForRowType(Room::RowFavoriteSwitch)));
    }
    health::PVObjectPtr sleepSample(int64_t value, const char* start, const char* end) {
        return category(health::PVCategoryTypeIdentifierSleepAnalysis, value, start, end);
    }
    // Saves through the store and waits until the change feed has told the
    // room's update controller.
    void saveSleepAndWaitForTheFeed(const std::vector<health::PVObjectPtr>& samples) {
        // The observer is registered and settled before the count is read, so callbacks caused by
        // registering are not taken for the save. If registering brings one callback, the wait
        // ends only at the second.
        auto counter = std::make_shared<UpdateCounter>();
        auto sleepType = health::PVObjectType::categoryTypeForIdentifier(
            health::PVCategoryTypeIdentifierSleepAnalysis);
        profile()->updateController()->addObserver(counter, sleepType);
        settle();
        const int before = counter->count;
        save(samples);
        EXPECT_TRUE(runUntil([&] { return counter->count > before; }));
        // The counter may be told before the room's own observers have finished, so the remaining
        // work runs before the caller looks at the chart.
        settle();
        profile()->updateController()->removeObserver(counter, sleepType);
    }
    // The nights the chart shows, by their start.
    static std::vector<health::PVSleepDay> visibleNights(Room& room) {
        // One night can be drawn by several points, so a night is added only if no earlier entry
        // has the same start. The list keeps the order in which the graph reports its points.
        std::vector<health::PVSleepDay> nights;
        auto* graph = room.interactiveChartViewController()->graphView();
        // Without a graph there are no nights, which lets callers poll while the chart is still
        // being built.
        if (!graph)
            return nights;
        graph->enumerateVisibleCoordinatesWithBlock([&](int64_t, const healthui::PVGraphSeriesPtr&,
                                                        const healthui::PVChartPointPtr& point) {
            auto info =
                std::dynamic_pointer_cast<healthui::PVSleepChartPointUserInfo>(point->userInfo());
            // Points that carry no sleep day are skipped; the return leaves the block for this
            // point only.
            if (!info || !info->sleepDay())
                return;
            for (const auto& night : nights)
                if (night.startDate == info->sleepDay()->startDate)
                    return;
            nights.push_back(*info->sleepDay());
        });
        return nights;
    }
};

// Checks the fixed layout of one chart row, three action rows and one description row, and that
// every row can be found by its type.
TEST_F(SleepRoomTest, TheTableHoldsTheChartTheActionsAndTheDescription) {
    auto room = openRoom();
    auto& table = *room->tableView();
    ASSERT_EQ(room->numberOfSectionsInTableView(table), 3);
    EXPECT_EQ(room->numberOfRowsInSection(table, 0), 1);
    EXPECT_EQ(room->numberOfRowsInSection(table, 1), 3);
    EXPECT_EQ(room->numberOfRowsInSection(table, 2), 1);
    // Section 3 is one past the end. It maps to the no-section value and has zero rows.
    EXPECT_EQ(room->sectionForTableViewSection(3), Room::kNoSection);
    EXPECT_EQ(room->numberOfRowsInSection(table, 3), 0);
    EXPECT_EQ(room->title(), type(58)->displayName());

    struct Row {
        int64_t type;
        bool highlights;
    };
    // Only the two rows that push a page may highlight. The cell's tag must equal its row type,
    // which ties the lookup by type to the cell the table really made.
    for (const Row& row : {Row{Room::RowChart, false}, Row{Room::RowFavoriteSwitch, false},
                           Row{Room::RowShowAllData, true}, Row{Room::RowDataSources, true},
                           Row{Room::RowDescription, false}}) {
        SCOPED_TRACE(row.type);
        auto path = room->indexPathForRowType(row.type);
        ASSERT_TRUE(path);
        EXPECT_EQ(room->shouldHighlightRowAtIndexPath(table, *path), row.highlights);
        auto cell = table.cellForRowAtIndexPath(*path);
        ASSERT_TRUE(cell) << "on screen";
        EXPECT_EQ(cell->tag(), row.type);
    }
    EXPECT_FALSE(room->indexPathForRowType(Room::RowContext)) << "the strip is not in use";
    auto description =
        table.cellForRowAtIndexPath(*room->indexPathForRowType(Room::RowDescription));
    EXPECT_NE(room->sleepRoomDescription().string().find("night"), std::string::npos);
    EXPECT_EQ(room->navigationItem()->rightBarButtonItem() != nullptr,
              type(58)->allowsManualEntry())
        << "an add button only with manual entry";
}

// Through the chart's own scope switch; back at the week its blocks are
// cached, and the room must still hear of the change.
TEST_F(SleepRoomTest, TheChartOpensOnRegularityAndDayScopeFreezesItWithThePanel) {
    // The third sample, 22:30 to 05:30, lies inside the second one, 22:00 to 06:00. Three samples
    // therefore make two nights, the number awaited below.
    save({sleepSample(0, "2024-03-18T22:00:00Z", "2024-03-19T06:00:00Z"),
          sleepSample(0, "2024-03-19T22:00:00Z", "2024-03-20T06:00:00Z"),
          sleepSample(1, "2024-03-19T22:30:00Z", "2024-03-20T05:30:00Z")});
    auto room = openRoom();
    auto chart = room->interactiveChartViewController();
    auto types = chart->currentDisplayTypesForStackOffset(0);
    ASSERT_EQ(types.size(), 1u);
    EXPECT_TRUE(
        std::dynamic_pointer_cast<healthui::PVSleepPeriodSeries>(types.front()->graphSeries()))
        << "bedtime regularity";
    EXPECT_EQ(room->state().contextType, 1u);
    // The read is asynchronous, so the week must be on the chart before its heights are taken as
    // the baseline.
    ASSERT_TRUE(runUntil([&] { return visibleNights(*room).size() == 2; }));
    // Looks the row up and measures it again on every call, because its height changes with the
    // time scope.
    auto chartRowHeight = [&] {
        return room->tableView()
            ->rectForRowAtIndexPath(*room->indexPathForRowType(Room::RowChart))
            .height();
    };
    const double weekRow = chartRowHeight();
    const double weekPlot = chart->graphView()->plotRectForStack(0).height();

    chart->selectTimeScope(3);
    // Waits on the room's state and not on the chart's, because the point is that the change of
    // scope reaches the room.
    ASSERT_TRUE(runUntil([&] { return room->state().timeScope == 3; }));
    settle();
    EXPECT_TRUE(chart->disableXAxisAndInteraction());
    EXPECT_TRUE(containsClass(chart->view(), "VLSleepDetailView")) << "the panel of the night";
    // The row grows by the panel, so the plot keeps its height above it.
    EXPECT_GT(chartRowHeight(), weekRow + 100);
    ASSERT_TRUE(chart->graphView());
    EXPECT_GE(chart->graphView()->plotRectForStack(0).height(), weekPlot);

    chart->selectTimeScope(2);
    // The first wait for this scope would pass at once if the room had missed the earlier change,
    // so the check on scope 3 above has to come first.
    EXPECT_TRUE(runUntil([&] { return room->state().timeScope == 2; }))
        << "the week's graph reports its zoom with its blocks at hand";
    settle();
    EXPECT_FALSE(chart->disableXAxisAndInteraction());
    EXPECT_FALSE(containsClass(chart->view(), "VLSleepDetailView"));
    // Equality is exact here: a row that keeps any of the panel's height after the return to the
    // week fails.
    EXPECT_EQ(chartRowHeight(), weekRow) << "the row gives the panel's room back";
}

// Covers a save that arrives while the chart's first read is still queued, and then one that
// arrives after the chart has its answer.
TEST_F(SleepRoomTest, ASleepChangeBeforeTheFirstAnswerStillShowsTheWeeksNights) {
    save({sleepSample(0, "2024-03-17T22:00:00Z", "2024-03-18T06:00:00Z"),
          sleepSample(0, "2024-03-18T22:00:00Z", "2024-03-19T06:00:00Z")});
    // The slots must be taken before the room opens, otherwise its first read could start and
    // finish at once.
    HeldFetchSlots held(store_);
    auto room = openRoom();
    // The cache shows that the week was requested, so the empty chart on the next line is due to
    // the waiting read and not to a read that was never made.
    ASSERT_TRUE(room->sleepRoomDataSource()->hasChartCache()) << "the chart asked for its week";
    EXPECT_TRUE(visibleNights(*room).empty()) << "its read waits";

    // The change drops the waiting read; the chart must ask again.
    saveSleepAndWaitForTheFeed({sleepSample(0, "2024-03-19T22:00:00Z", "2024-03-20T06:00:00Z")});
    // Released only after the feed has reported the save. Any earlier, and the first read could
    // answer before the change, which is the other case.
    held.release();
    // Two nights were saved before opening and one while the read waited, so three must appear.
    EXPECT_TRUE(runUntil([&] { return visibleNights(*room).size() == 3; }))
        << visibleNights(*room).size() << " nights in view";
    settle();

    // A change after the answer reads the week again too.
    saveSleepAndWaitForTheFeed({sleepSample(1, "2024-03-19T23:00:00Z", "2024-03-20T05:00:00Z")});
    // The new sample, 23:00 to 05:00, falls inside the third night, so the number of nights stays
    // three and can't show the reload. The asleep duration can.
    EXPECT_TRUE(runUntil([&] {
        for (const auto& night : visibleNights(*room))
            if (night.asleepDuration > 0)
                return true;
        return false;
    })) << "the night with its new asleep time";
}

TEST_F(SleepRoomTest, ShowAllDataAndAccessPushWithoutALargeTitle) {
    auto room = openRoom();
    tap(*room, Room::RowShowAllData);
    auto list =
        std::dynamic_pointer_cast<VLDataListViewController>(navigation_->topViewController());
    ASSERT_TRUE(list) << "the sleep list";
    EXPECT_EQ(list->navigationItem()->largeTitleDisplayMode(),
              ui::NavigationItemLargeTitleDisplayMode::Never);
    // The list is popped so that the next tap starts from the room and the next top controller
    // can't be the list.
    navigation_->popViewControllerAnimated(false);
    settle();

    tap(*room, Room::RowDataSources);
    auto sources = std::dynamic_pointer_cast<VLDisplayTypeDataSourcesTableViewController>(
        navigation_->topViewController());
    ASSERT_TRUE(sources) << "the data sources and access page";
    EXPECT_EQ(sources->navigationItem()->largeTitleDisplayMode(),
              ui::NavigationItemLargeTitleDisplayMode::Never);
    navigation_->popViewControllerAnimated(false);
    settle();

    healthui::PVDisplayCategoryPtr given;
    auto page = base::make<ui::ViewController>();
    // Replaces the page the room would push by itself. The checks inside the lambda are
    // expectations, since it has to return a controller; the category is kept for checking after
    // the tap.
    Room::setDataSourcesPageFactory(
        [&](const healthui::PVDisplayTypePtr& displayType,
            const healthui::PVDisplayCategoryPtr& category,
            const std::shared_ptr<VLSourceOrderController>& order,
            const std::shared_ptr<VLProfile>& p) -> std::shared_ptr<ui::ViewController> {
            EXPECT_EQ(displayType, type(58));
            EXPECT_EQ(order, profile()->sourceOrderController());
            EXPECT_EQ(p, profile());
            given = category;
            return page;
        });
    tap(*room, Room::RowDataSources);
    EXPECT_EQ(navigation_->topViewController(), page);
    ASSERT_TRUE(given);
    EXPECT_EQ(given->categoryID(), type(58)->categoryIdentifier());
    // The factory leaves the page's title mode alone, so the room has to set it on a supplied page
    // too.
    EXPECT_EQ(page->navigationItem()->largeTitleDisplayMode(),
              ui::NavigationItemLargeTitleDisplayMode::Never);
}

TEST_F(SleepRoomTest, TheFavouriteSwitchFollowsTheControllerBothWays) {
    auto room = openRoom();
    auto favorites = profile()->favoriteDisplayTypesController();
    auto cell = switchCell(*room);
    ASSERT_TRUE(cell);
    // The starting value is read and not assumed, and every later step uses it or its opposite.
    const bool before = favorites->displayTypeIsFavorited(type(58));
    EXPECT_EQ(cell->isOn(), before);

    room->switchCellValueChanged(*cell, !before);
    settle();
    EXPECT_EQ(favorites->displayTypeIsFavorited(type(58)), !before) << "switch to controller";

    favorites->setIsFavorited(before, type(58));
    settle();
    // The cell is looked up again because the change may have replaced the one held above.
    EXPECT_EQ(switchCell(*room)->isOn(), before) << "controller to switch";

    // Scrolled away the row has no cell; made again it reads the controller.
    auto& table = *room->tableView();
    // An offset 2000 beyond the content's height leaves no row within the 844-point screen.
    table.setContentOffset({0, table.contentSize().height + 2000});
    settle();
    ASSERT_FALSE(switchCell(*room)) << "off screen";
    // Changed while the row has no cell, so the new value can reach the switch only when the cell
    // is made again.
    favorites->setIsFavorited(!before, type(58));
    settle();
    table.setContentOffset({0, 0});
    settle();
    ASSERT_TRUE(switchCell(*room));
    EXPECT_EQ(switchCell(*room)->isOn(), !before);
}

}  // namespace
