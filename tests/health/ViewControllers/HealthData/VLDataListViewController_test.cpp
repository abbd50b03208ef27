// The show-all-data list over a real store in a window: loading, the empty
// state, deleting a row or everything (with the associated-samples question
// for workouts), a refused delete, and paging while scrolling.
#include <gtest/gtest.h>

#include "DataListTestSupport.h"
#include "Models/Categories/VLDisplayTypeDataProviders.h"
#include "ViewControllers/HealthData/DataList/VLBloodPressureListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLDataListViewController.h"
#include "ViewControllers/HealthData/DataList/VLQuantityListDataProvider.h"
#include "ViewControllers/HealthData/DataList/VLWorkoutListDataProvider.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "health/PVQuery.h"
#include "health/PVWorkout.h"
#include "healthui/PVContentUnavailableView.h"
#include "platform/ui/support/UiTestSupport.h"
#include "ui/controllers/AlertController.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/AlertAction.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationItem.h"
#include "ui/lists/TableView.h"
#include "ui/views/ActivityIndicatorView.h"

namespace {

using namespace datalist_test;

// Holds the screen that show() built last. A test may call show() again, and the new list,
// navigation controller and window take the places of the old ones.
class VLDataListViewControllerTest : public DataListFixture {
  protected:
    // Runs before the base destructor, so the views go, and the work they leave queued is run,
    // while the profile and store still exist.
    ~VLDataListViewControllerTest() override {
        window_.reset();
        navigation_.reset();
        list_.reset();
        base::RunLoop::main().runUntilIdle();
    }
    template <typename Provider = VLQuantityListDataProvider>
    std::shared_ptr<Counting<Provider>> show(int64_t displayType,
                                             std::optional<health::PVPredicate> restriction = {}) {
        auto provider = std::make_shared<Counting<Provider>>(type(displayType), profile());
        // Set before the list is built, so the first page is already limited by it.
        if (restriction)
            provider->setDefaultQueryPredicate(restriction);
        list_ = base::make<VLDataListViewController>(type(displayType), profile(), provider);
        navigation_ = base::make<ui::NavigationController>(list_);
        window_ = ui_test::makeWindow();
        window_->setRootViewController(navigation_);
        // The run loop is not turned here, so a test can look at the spinner before the list has
        // taken in its first page.
        window_->layoutIfNeeded();
        return provider;
    }
    int64_t rows() { return list_->tableView()->numberOfRowsInSection(0); }
    // The view can be asked for at any time, so being in the view tree is what tells that it is
    // shown.
    bool showsEmptyState() { return list_->noContentView()->superview() != nullptr; }
    void waitForRows(int64_t count) {
        // The section count is tested before rows(), which asks about section 0 and so needs one
        // to exist. Layout is run on every turn so that the table reflects the latest data.
        ASSERT_TRUE(runUntil([&] {
            window_->layoutIfNeeded();
            return !list_->spinner()->isAnimating() && list_->tableView()->numberOfSections() > 0 &&
                   rows() == count;
        })) << "rows: "
            << rows();
        // The count can be right while follow-up work is still queued, so that is run before the
        // test goes on.
        base::RunLoop::main().runUntilIdle();
    }
    // Null both when nothing is presented and when what is presented is not an alert.
    std::shared_ptr<ui::AlertController> presentedAlert() {
        return std::dynamic_pointer_cast<ui::AlertController>(list_->presentedViewController());
    }
    // Answers the presented sheet with the action of that title's key.
    void answer(const std::string& title) {
        // The local pointer keeps the alert and its actions alive after the sheet has been
        // dismissed below.
        auto alert = presentedAlert();
        ASSERT_NE(alert, nullptr);
        for (const auto& action : alert->actions()) {
            if (action->title() == title) {
                // The sheet is dismissed before the handler runs, so the handler may present
                // something of its own, such as a failure alert.
                list_->dismissViewControllerAnimated(false);
                // An action without a handler, as a cancel may be, just closes the sheet.
                if (action->handler())
                    action->handler()(*action);
                return;
            }
        }
        FAIL() << "no action " << title;
    }
    // Enters at the table's commit callback, so no gesture is played and the list need not be in
    // editing mode.
    void swipeDelete(int64_t row) {
        list_->commitEditingStyle(*list_->tableView(), ui::TableViewCellEditingStyle::Delete,
                                  {0, row});
    }
    // Expected texts come from the string table by key, so the tests do not depend on the wording.
    static std::string tivoran(const char* key) {
        return base::localizedString(key, "Tivoran-Localizable", "");
    }

    std::shared_ptr<VLDataListViewController> list_;
    std::shared_ptr<ui::NavigationController> navigation_;
    std::shared_ptr<ui::Window> window_;
};

TEST_F(VLDataListViewControllerTest, ShowsASpinnerThenTheRowsOrTheEmptyState) {
    saveHeartRates(3, at("2024-03-20T13:00:00Z"));
    show(6);
    // Must come before anything turns the run loop, or the first page could already have stopped
    // the spinner.
    EXPECT_TRUE(list_->spinner()->isAnimating());
    waitForRows(3);
    EXPECT_FALSE(showsEmptyState());
    EXPECT_TRUE(list_->editButtonItem()->isEnabled());
    EXPECT_EQ(list_->title(), tivoran("ALL_DATA_TITLE"));

    show<VLBloodPressureListDataProvider>(13);  // no blood pressure stored
    // waitForRows would not do here: it also asks for a section, and the thing to wait for is the
    // empty state itself.
    ASSERT_TRUE(runUntil([&] { return !list_->spinner()->isAnimating() && showsEmptyState(); }));
    EXPECT_EQ(list_->noContentView()->title(), tivoran("CHART_NO_DATA"));
    EXPECT_FALSE(list_->editButtonItem()->isEnabled());
    EXPECT_FALSE(list_->tableView()->isScrollEnabled());
}

// Covers both halves of a delete: the row leaves the table straight away, while the empty state
// and the end of editing are waited for on the run loop.
TEST_F(VLDataListViewControllerTest, DeletingTheOnlyRowShowsTheEmptyStateAndLeavesEditing) {
    saveHeartRates(1, at("2024-03-20T13:00:00Z"));
    show(6);
    waitForRows(1);
    list_->setEditing(true, false);
    EXPECT_EQ(list_->navigationItem()->leftBarButtonItem(), list_->deleteAllButtonItem());
    swipeDelete(0);
    EXPECT_EQ(rows(), 0);  // at once, before the store answers
    ASSERT_TRUE(runUntil([&] { return showsEmptyState(); }));
    EXPECT_FALSE(list_->isEditing());
    EXPECT_EQ(storedCount(health::PVQuantityTypeIdentifierHeartRate), 0u);
}

// Each round stores one workout with one energy sample and gives a different answer. Only the yes
// answer may bring the energy count to 0; after no or cancel it stays at 1.
TEST_F(VLDataListViewControllerTest, AWorkoutAsksWhetherItsEnergyGoesToo) {
    // The sample lasts 600 seconds, so from 07:05 it ends at 07:15, inside the workout's 07:00 to
    // 07:30.
    auto energy = [](const char* start) {
        return health::PVQuantitySample::quantitySampleWithType(
            health::PVObjectType::quantityTypeForIdentifier(
                health::PVQuantityTypeIdentifierActiveEnergyBurned),
            health::PVQuantity::quantityWithUnit(health::PVUnit::unitFromString("kcal"), 50),
            at(start), at(start).addingTimeInterval(600));
    };
    auto workout = [](const char* start) {
        return health::PVWorkout::workoutWithActivityType(37, at(start),
                                                          at(start).addingTimeInterval(1800));
    };
    struct Case {
        const char* answer;
        size_t energyLeft;
    };
    for (const Case& c : {Case{"DELETE_ALL_ASSOCIATED_NO", 1}, Case{"DELETE_ALL_ASSOCIATED_YES", 0},
                          Case{"CANCEL", 1}}) {
        SCOPED_TRACE(c.answer);
        // The no and cancel rounds leave an energy sample behind. Without this clearing, the next
        // round's would be added to it and the counts in the table would no longer fit.
        store_->deleteAllSamplesWithTypes({health::PVObjectType::workoutType(),
                                           health::PVObjectType::quantityTypeForIdentifier(
                                               health::PVQuantityTypeIdentifierActiveEnergyBurned)},
                                          "", 0, nullptr);
        auto run = workout("2024-03-20T07:00:00Z");
        save({run});
        std::promise<bool> added;
        // The energy is attached to the workout rather than saved on its own, and the workout is
        // saved first. That link is what the question about associated samples is about.
        store_->addSamples({energy("2024-03-20T07:05:00Z")}, run,
                           [&](bool ok, std::optional<base::Error>) { added.set_value(ok); });
        ASSERT_TRUE(added.get_future().get());
        show<VLWorkoutListDataProvider>(72);
        waitForRows(1);
        swipeDelete(0);
        ASSERT_NE(presentedAlert(), nullptr);
        EXPECT_EQ(presentedAlert()->message(), tivoran("DELETE_ALL_ASSOCIATED_MESSAGE"));
        answer(tivoran(c.answer));
        // Cancelling deletes nothing, so there is no change to wait for and the predicate holds at
        // once. The other two answers wait until the workout has left the store.
        ASSERT_TRUE(runUntil([&] {
            return std::string(c.answer) == "CANCEL" ||
                   storedCount(health::PVWorkoutTypeIdentifier) == 0;
        }));
        base::RunLoop::main().runUntilIdle();
        EXPECT_EQ(storedCount(health::PVQuantityTypeIdentifierActiveEnergyBurned), c.energyLeft);
    }
}

// Delete All has its own plural texts for the question and the answer, even with a single workout
// in the list.
TEST_F(VLDataListViewControllerTest, DeleteAllAnsweredYesTakesTheWorkoutsEnergyToo) {
    auto run = health::PVWorkout::workoutWithActivityType(37, at("2024-03-20T07:00:00Z"),
                                                          at("2024-03-20T07:30:00Z"));
    save({run});
    std::promise<bool> added;
    store_->addSamples(
        {health::PVQuantitySample::quantitySampleWithType(
            health::PVObjectType::quantityTypeForIdentifier(
                health::PVQuantityTypeIdentifierActiveEnergyBurned),
            health::PVQuantity::quantityWithUnit(health::PVUnit::unitFromString("kcal"), 50),
            at("2024-03-20T07:05:00Z"), at("2024-03-20T07:15:00Z"))},
        run, [&](bool ok, std::optional<base::Error>) { added.set_value(ok); });
    ASSERT_TRUE(added.get_future().get());
    show<VLWorkoutListDataProvider>(72);
    waitForRows(1);
    list_->setEditing(true, false);
    list_->deleteAllButtonTapped();
    EXPECT_EQ(presentedAlert()->message(), tivoran("DELETE_ALL_ASSOCIATED_MESSAGE_PLURAL"));
    answer(tivoran("DELETE_ALL_ASSOCIATED_YES_PLURAL"));
    ASSERT_TRUE(runUntil([&] { return storedCount(health::PVWorkoutTypeIdentifier) == 0; }));
    // Read without a further wait, so the energy has to be gone no later than the workout is.
    EXPECT_EQ(storedCount(health::PVQuantityTypeIdentifierActiveEnergyBurned), 0u);
    ASSERT_TRUE(runUntil([&] { return showsEmptyState(); }));
    EXPECT_FALSE(list_->isEditing());
}

TEST_F(VLDataListViewControllerTest, ARefusedDeleteIsShownAndTheRowComesBack) {
    saveHeartRates(2, at("2024-03-20T13:00:00Z"));
    show(6);
    waitForRows(2);
    {
        // The lock is held until the alert appears, so the delete has certainly met it, and is
        // released at the end of the block before the rows and the store are checked.
        StoreLock lock(store_->databasePath());
        swipeDelete(0);
        // The row is taken out before the store has answered, which is why a refusal has to bring
        // it back.
        EXPECT_EQ(rows(), 1);
        ASSERT_TRUE(runUntil([&] { return presentedAlert() != nullptr; }));
    }
    EXPECT_EQ(presentedAlert()->title(), tivoran("DELETE_FAILED_TITLE"));
    waitForRows(2);
    EXPECT_EQ(storedCount(health::PVQuantityTypeIdentifierHeartRate), 2u);
}

TEST_F(VLDataListViewControllerTest, ARefusedDeleteAllIsShownAndTheListIsFetchedAgain) {
    saveHeartRates(3, at("2024-03-20T13:00:00Z"));
    show(6);
    waitForRows(3);
    list_->setEditing(true, false);
    list_->deleteAllButtonTapped();
    {
        // Taken after the question is up but before it is answered, so the delete that the answer
        // starts is the one refused.
        StoreLock lock(store_->databasePath());
        answer(tivoran("DELETE_ALL_BUTTON_TITLE"));
        // The sheet goes away over the next frames; the failure's alert follows it.
        ASSERT_TRUE(runUntil([&] {
            // The clock is manual, so frames pass only because each turn of the wait steps it by
            // 0.05.
            clock_.clock().advance(0.05);
            window_->layoutIfNeeded();
            auto alert = presentedAlert();
            // The title is compared because the question's own sheet is an alert too and may still
            // be the one presented.
            return alert && alert->title() == tivoran("DELETE_FAILED_TITLE");
        }));
    }
    waitForRows(3);
    EXPECT_TRUE(runUntil([&] { return !showsEmptyState(); }));
    EXPECT_EQ(storedCount(health::PVQuantityTypeIdentifierHeartRate), 3u);
}

// Three samples come from the watch and two from the scale. After the delete the store still holds
// the scale's two while the list, restricted to the watch, is empty.
TEST_F(VLDataListViewControllerTest, DeleteAllOfARestrictedListDeletesOnlyItsSource) {
    saveHeartRates(3, at("2024-03-20T13:00:00Z"), watchSource());
    saveHeartRates(2, at("2024-03-20T10:00:00Z"), scaleSource());
    show(6, health::PVQuery::predicateForObjectsFromSource(watchSource()));
    waitForRows(3);
    list_->setEditing(true, false);
    list_->deleteAllButtonTapped();
    answer(tivoran("DELETE_ALL_BUTTON_TITLE"));
    ASSERT_TRUE(
        runUntil([&] { return storedCount(health::PVQuantityTypeIdentifierHeartRate) == 2; }));
    ASSERT_TRUE(runUntil([&] { return showsEmptyState(); }));

    // No samples of this type are needed, since only the types that Delete All would cover are
    // looked at. The order matters, as the heartbeat series is expected second.
    show(100);
    EXPECT_EQ(list_->sampleTypesForDeleteAll().size(), 2u);
    EXPECT_EQ(list_->sampleTypesForDeleteAll()[1]->identifier(),
              health::PVDataTypeIdentifierHeartbeatSeries);
}

// With 450 samples stored, the first page brings 200 rows and the second makes 400, so 50 are
// still unfetched at the end.
TEST_F(VLDataListViewControllerTest, ScrollingNearTheEndAsksForOnePageAtATime) {
    saveHeartRates(450, at("2024-03-20T13:00:00Z"));
    auto provider = show(6);
    waitForRows(200);
    auto table = list_->tableView();
    // Far from the end nothing is asked; within a screen of it, one page however often it scrolls.
    list_->scrollViewDidScroll(*table);
    // The one query is the first page's; the scroll callback at the top added none.
    EXPECT_EQ(provider->queries, 1);
    // The largest offset the table can rest at: content height less the visible height.
    const double end = table->contentSize().height - table->frame().height();
    // The offsets run from 300 to 110 short of the end, all near enough to ask for a page. The run
    // loop is not turned in between, so the page asked for by the first step is still outstanding
    // for the other 19.
    for (int i = 0; i < 20; ++i)
        table->setContentOffset({0, end - 300 + 10 * i});
    EXPECT_EQ(provider->queries, 2);
    waitForRows(400);
}

}  // namespace
