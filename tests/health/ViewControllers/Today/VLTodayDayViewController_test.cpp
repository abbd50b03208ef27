// The Today day list over a real store: sections, row order, the blood-
// pressure pair, the empty day and its cloud wait, and answers that arrive
// for a day the list no longer shows.

#include "ViewControllers/Today/VLTodayDayViewController.h"

#include <gtest/gtest.h>

#include <future>

#include "../../Providers/ProviderTestSupport.h"
#include "ViewControllers/Today/VLTodayDayNoContentView.h"
#include "ViewControllers/Today/VLTodayDaySectionHeaderView.h"
#include "base/Make.h"
#include "health/PVActivitySummary.h"
#include "health/PVCorrelation.h"
#include "health/PVCorrelationType.h"
#include "healthui/PVDisplayTypeController.h"
#include "ui/lists/TableView.h"

namespace {

using provider_test::at;

// Runs the day list against the fixture's store and reads back which sections and rows it shows. A
// test saves samples or activity summaries, makes a list for a day, and waits until the list
// reports that its queries have returned. Answers reach the list through the main run loop, so a
// test must let that loop run before it looks at the result. The layout helper then reduces the
// list to section and display-type identifiers, which can be compared in one step. Later saves,
// deletions, favourites and day changes act on the same list, to show that it updates in place.
class TodayDayListTest : public provider_test::StoreFixture {
  protected:
    // Favourites are loaded before a list exists, so section 0 cannot change halfway through a
    // test because of a late load. The check is an EXPECT because googletest's ASSERT macros
    // cannot be used in a constructor.
    TodayDayListTest() {
        favorites_ = profile_->favoriteDisplayTypesController();
        EXPECT_TRUE(runUntil([&] { return favorites_->hasLoadedInitialState(); }));
    }

    // The view gets a real size and one layout pass, since the table needs bounds before it can be
    // asked for cells. The main loop is not run here, so a test can still see the list as it is
    // before the answers.
    std::shared_ptr<VLTodayDayViewController> makeList(const char* day = "2024-03-20T12:00:00Z") {
        auto list = base::make<VLTodayDayViewController>(profile_, at(day));
        list->view()->setFrame({0, 0, 390, 700});
        list->view()->layoutIfNeeded();
        return list;
    }

    // Callers assert the result, so a list whose queries do not return fails at the wait and not
    // at a confusing later check.
    bool waitForLoad(const std::shared_ptr<VLTodayDayViewController>& list) {
        return runUntil([&] { return list->haveQueriesReturned(); });
    }

    // The goal is fixed at 500 kcal and only the burned energy varies. ASSERT_TRUE needs a
    // function returning void, so a failure is reported here and ends this helper alone.
    void saveActivity(const char* day, double energy) {
        auto summary = std::make_shared<health::PVActivitySummary>();
        // The summary belongs to a calendar day, not to a moment: the date is reduced to its
        // components in the current calendar.
        summary->_setGregorianDateComponents(
            health::PVActivitySummaryDateComponentsFromDate(at(day), base::Calendar::current()));
        summary->setActiveEnergyBurned(
            health::PVQuantity(health::PVUnit::unitFromString("kcal"), energy));
        summary->setActiveEnergyBurnedGoal(
            health::PVQuantity(health::PVUnit::unitFromString("kcal"), 500));
        // The save answers through a handler, and get() blocks until it has run, so capturing the
        // promise by reference is enough. The wait does not run the main loop, so the handler has
        // to be called from another thread.
        std::promise<bool> done;
        store_->saveActivitySummaries({summary}, [&](bool ok, auto) { done.set_value(ok); });
        ASSERT_TRUE(done.get_future().get());
    }

    healthui::PVDisplayTypePtr type(int64_t identifier) {
        return profile_->displayTypeController()->displayTypeWithIdentifier(identifier);
    }

    // Display-type identifiers of each section, in order.
    static std::vector<std::pair<uint64_t, std::vector<int64_t>>> layout(
        const VLTodayDayViewController& list) {
        std::vector<std::pair<uint64_t, std::vector<int64_t>>> result;
        // Sections come in the order shown and rows in the order stored for the section. at()
        // throws if a listed section has no entry in the map, so the two cannot drift apart
        // unnoticed.
        for (uint64_t section : list.orderedSectionIDs()) {
            std::vector<int64_t> rows;
            for (const auto& type : list.sectionIDsToOrderedDisplayTypes().at(section))
                rows.push_back(type->displayTypeIdentifier());
            result.emplace_back(section, rows);
        }
        return result;
    }

    std::shared_ptr<VLFavoriteDisplayTypesController> favorites_;
};

using Layout = std::vector<std::pair<uint64_t, std::vector<int64_t>>>;

// Display-type identifiers, which differ from the section identifiers that layouts pair them with.
constexpr int64_t kActivity = 86, kActiveEnergy = 8, kSteps = 85, kHeartRate = 6, kBodyMass = 22,
                  kBloodPressure = 13, kMindful = 90;

TEST_F(TodayDayListTest, EmptyDayShowsTheNoContentViewOnlyOnceBothQueriesAnswered) {
    auto list = makeList();
    // Nothing has run the main loop since the list was made, so neither answer can have been
    // handled: the spinner turns and no view claims that the day is empty.
    EXPECT_FALSE(list->haveQueriesReturned());
    EXPECT_EQ(list->noContentView(), nullptr);
    EXPECT_TRUE(list->activityIndicator()->isAnimating());
    ASSERT_TRUE(waitForLoad(list));
    // Finishes the work still queued on the main loop before the view is looked at.
    base::RunLoop::main().runUntilIdle();
    ASSERT_NE(list->noContentView(), nullptr);
    EXPECT_FALSE(list->noContentView()->isHidden());
    EXPECT_FALSE(list->tableView()->isScrollEnabled());
    EXPECT_FALSE(list->activityIndicator()->isAnimating());
    // An empty day has no sections at all, not sections without rows.
    EXPECT_EQ(list->tableView()->numberOfSections(), 0);
}

TEST_F(TodayDayListTest, SectionsAndRowOrder) {
    save({quantity("PVQuantityTypeIdentifierStepCount", 4000, "count", "2024-03-20T09:00:00Z",
                   "2024-03-20T10:00:00Z"),
          quantity("PVQuantityTypeIdentifierActiveEnergyBurned", 120, "kcal",
                   "2024-03-20T10:30:00Z", "2024-03-20T11:00:00Z"),
          quantity("PVQuantityTypeIdentifierHeartRate", 70, "count/min", "2024-03-20T08:00:00Z",
                   "2024-03-20T08:00:00Z"),
          quantity("PVQuantityTypeIdentifierBodyMass", 70, "kg", "2024-03-20T07:00:00Z",
                   "2024-03-20T07:00:00Z"),
          category("PVCategoryTypeIdentifierMindfulSession", 0, "2024-03-20T06:00:00Z",
                   "2024-03-20T06:10:00Z"),
          // Another day's sample stays out.
          quantity("PVQuantityTypeIdentifierStepCount", 100, "count", "2024-03-19T09:00:00Z",
                   "2024-03-19T10:00:00Z")});
    saveActivity("2024-03-20T12:00:00Z", 320);

    // The data is stored before the list is made, so the first load already holds all of it. In
    // section 1 active energy, ending at 11:00, comes before steps, ending at 10:00. Sections
    // follow their identifiers, and those without rows are left out.
    auto list = makeList();
    ASSERT_TRUE(waitForLoad(list));
    // The activity row first whatever its date, then newest to oldest.
    EXPECT_EQ(layout(*list), (Layout{{1, {kActivity, kActiveEnergy, kSteps}},
                                     {2, {kMindful}},
                                     {6, {kBodyMass}},
                                     {10, {kHeartRate}}}));
    EXPECT_TRUE(list->tableView()->isScrollEnabled());
    EXPECT_EQ(list->noContentView(), nullptr);
    EXPECT_EQ(VLTodayDayViewController::titleForSectionIdentifier(1), "Fitness");
    // Section 0 is not on screen yet; the title function is static and does not depend on the
    // rows.
    EXPECT_EQ(VLTodayDayViewController::titleForSectionIdentifier(0), "Favourites");

    // A favourite moves to section 0 and out of its category's section.
    favorites_->setIsFavorited(true, type(kBodyMass));
    // Lets the list react to the changed favourite. Body mass was the only row of section 6, so
    // that section goes away with it.
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(layout(*list), (Layout{{0, {kBodyMass}},
                                     {1, {kActivity, kActiveEnergy, kSteps}},
                                     {2, {kMindful}},
                                     {10, {kHeartRate}}}));

    // Lays the table out with the new sections, so that the cells asked for next exist.
    list->tableView()->layoutIfNeeded();
    // The path counts positions, not identifiers: Favourites is now at position 0, so position 1
    // is the section with identifier 1 and its row 0 is the activity row.
    auto cell = list->tableView()->cellForRowAtIndexPath({1, 0});
    // A missing cell is compared as an empty name, which gives a readable failure instead of a
    // null dereference.
    EXPECT_EQ(cell ? cell->className() : "", "VLActivityTodayWidgetTableViewCell");
    cell = list->tableView()->cellForRowAtIndexPath({1, 1});
    EXPECT_EQ(cell ? cell->className() : "", "VLCurrentValueTableViewCell");
}

TEST_F(TodayDayListTest, ActivityOnlyDayShowsOneRow) {
    saveActivity("2024-03-20T12:00:00Z", 200);
    auto list = makeList();
    ASSERT_TRUE(waitForLoad(list));
    // An activity summary is enough to make a row; no sample of the day is needed.
    EXPECT_EQ(layout(*list), (Layout{{1, {kActivity}}}));
    ASSERT_TRUE(list->activitySummary());
}

TEST_F(TodayDayListTest, StandHoursCountOnlyStoodHoursAndReadInHours) {
    // Two stood hours and an idle one.
    save({category("PVCategoryTypeIdentifierQuenvarStandHour", 0, "2024-03-20T08:00:00Z",
                   "2024-03-20T09:00:00Z"),
          category("PVCategoryTypeIdentifierQuenvarStandHour", 1, "2024-03-20T09:00:00Z",
                   "2024-03-20T10:00:00Z"),
          category("PVCategoryTypeIdentifierQuenvarStandHour", 0, "2024-03-20T10:00:00Z",
                   "2024-03-20T11:00:00Z")});
    auto list = makeList();
    ASSERT_TRUE(waitForLoad(list));
    // The items are checked before the next line dereferences them.
    ASSERT_TRUE(list->displayTypesToSummaryItems());
    const auto& items = *list->displayTypesToSummaryItems();
    // Items are keyed by display type, and the one the profile's controller returns must find the
    // entry.
    const auto found = items.find(type(75));
    ASSERT_NE(found, items.end());
    const std::string text =
        found->second
            ->mostRecentValueWithValueFont(gfx::Font::systemFont(45), gfx::Font::systemFont(17))
            .string();
    // Value 0 marks a stood hour and 1 an idle one, so two of the three samples count. Counting
    // all of them would give "3", and adding up the values would give "1".
    EXPECT_EQ(text.substr(0, 1), "2") << text;
    EXPECT_NE(text.find("hr"), std::string::npos) << text;
}

// The last case, category 42, is not a known one and lands in section 5, the same as category 11.
TEST_F(TodayDayListTest, SectionIdentifiers) {
    struct Case {
        int64_t category;
        uint64_t section;
    } cases[] = {{2, 1}, {10, 2}, {5, 3}, {4, 4},  {11, 5}, {6, 6},
                 {9, 7}, {8, 8},  {3, 9}, {1, 10}, {42, 5}};
    auto list = makeList();
    for (const auto& c : cases) {
        healthui::PVDisplayType::Record record;
        // Made-up identifiers from 9001 to 9042 stay clear of the real display types used in this
        // file. The object type is the same in all cases, so the category alone can decide the
        // section.
        record.identifier = 9000 + c.category;
        record.categoryIdentifier = c.category;
        record.objectType =
            health::PVObjectType::typeForIdentifier("PVQuantityTypeIdentifierStepCount");
        auto displayType = std::make_shared<healthui::PVDisplayType>(record);
        EXPECT_EQ(list->sectionIdentifierForDisplayType(displayType), c.section)
            << "category " << c.category;
    }
}

TEST_F(TodayDayListTest, BloodPressureNeedsBothHalvesAndTakesTheNewerDate) {
    save({quantity("PVQuantityTypeIdentifierBloodPressureSystolic", 120, "mmHg",
                   "2024-03-20T08:00:00Z", "2024-03-20T08:00:00Z")});
    auto list = makeList();
    ASSERT_TRUE(waitForLoad(list));
    // The systolic value alone makes no row, not even one with half a reading.
    EXPECT_EQ(layout(*list), Layout{});

    save({quantity("PVQuantityTypeIdentifierBloodPressureDiastolic", 80, "mmHg",
                   "2024-03-20T09:00:00Z", "2024-03-20T09:00:00Z")});
    // The list is not rebuilt: its running queries must bring in the diastolic half.
    ASSERT_TRUE(runUntil([&] { return !list->orderedSectionIDs().empty(); }));
    EXPECT_EQ(layout(*list), (Layout{{10, {kBloodPressure}}}));
    const auto& item = list->displayTypesToSummaryItems()->at(type(kBloodPressure));
    EXPECT_EQ(item->lastUpdated(), at("2024-03-20T09:00:00Z"));
    EXPECT_FALSE(item->containsActivitySummary());

    // A newer systolic value replaces the row.
    save({quantity("PVQuantityTypeIdentifierBloodPressureSystolic", 130, "mmHg",
                   "2024-03-20T10:00:00Z", "2024-03-20T10:00:00Z")});
    // The row stays where it is, so the layout cannot show the change and the date is polled
    // instead, from 09:00 to 10:00. The item is looked up afresh in each pass because an update
    // may replace it.
    ASSERT_TRUE(runUntil([&] {
        return list->displayTypesToSummaryItems()->at(type(kBloodPressure))->lastUpdated() ==
               at("2024-03-20T10:00:00Z");
    }));
}

// The store's update handler hands over the whole day: a type whose samples
// were all deleted leaves the list instead of keeping its old value.
TEST_F(TodayDayListTest, DeletedSamplesLeaveTheList) {
    // Kept in a variable because the deletion below needs the same object that was saved.
    auto steps = quantity("PVQuantityTypeIdentifierStepCount", 4000, "count",
                          "2024-03-20T09:00:00Z", "2024-03-20T10:00:00Z");
    save({steps, quantity("PVQuantityTypeIdentifierBodyMass", 70, "kg", "2024-03-20T07:00:00Z",
                          "2024-03-20T07:00:00Z")});
    auto list = makeList();
    ASSERT_TRUE(waitForLoad(list));
    EXPECT_EQ(layout(*list), (Layout{{1, {kSteps}}, {6, {kBodyMass}}}));

    std::promise<bool> done;
    store_->deleteObject(steps, 0, [&](bool ok, auto) { done.set_value(ok); });
    ASSERT_TRUE(done.get_future().get());
    // The store has confirmed the deletion, but the list hears of it separately, so its sections
    // are polled until one is left.
    ASSERT_TRUE(runUntil([&] { return list->orderedSectionIDs().size() == 1; }));
    EXPECT_EQ(layout(*list), (Layout{{6, {kBodyMass}}}));
}

// The Today root re-points a list on every page turn: answers of the old
// day's stopped queries, already on their way, must not show on the new day
// nor complete its load early.
TEST_F(TodayDayListTest, AnswersForThePreviousDayAreDropped) {
    // The two days share no type: the 20th has steps and activity, the 18th only body mass.
    // Anything left over from the first day would therefore show up as section 1 or as an activity
    // summary.
    save({quantity("PVQuantityTypeIdentifierStepCount", 4000, "count", "2024-03-20T09:00:00Z",
                   "2024-03-20T10:00:00Z")});
    saveActivity("2024-03-20T12:00:00Z", 320);
    save({quantity("PVQuantityTypeIdentifierBodyMass", 70, "kg", "2024-03-18T07:00:00Z",
                   "2024-03-18T07:00:00Z")});
    auto list = makeList("2024-03-20T12:00:00Z");
    // The store's queue is serial: once a later save has answered, the first
    // day's answers wait on the main queue.
    save({quantity("PVQuantityTypeIdentifierStepCount", 1, "count", "2024-03-10T09:00:00Z",
                   "2024-03-10T10:00:00Z")});
    // The day changes while the first day's answers are still waiting, which is the order of
    // events under test.
    list->setCurrentDate(at("2024-03-18T12:00:00Z"));
    ASSERT_TRUE(waitForLoad(list));
    // Gives late answers their chance to arrive. Without this, one that came after the checks
    // would go unnoticed.
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(layout(*list), (Layout{{6, {kBodyMass}}}));
    EXPECT_EQ(list->activitySummary(), nullptr);
}

TEST_F(TodayDayListTest, CloudRestoreShowsProgressUntilTheStatusChanges) {
    // Set before the list is made, so the first status check already finds a restore under way.
    store_->_setCloudSyncStatus(-1, {1, 4});
    auto list = makeList();
    ASSERT_TRUE(waitForLoad(list));
    base::RunLoop::main().runUntilIdle();
    auto view = list->noContentView();
    ASSERT_NE(view, nullptr);
    // The store answers on its own queue and the view then waits a moment on
    // the main queue, so the clock moves on in small steps until it shows.
    double moved = 0;
    // The clock moves about one second in all, in steps of 0.05; after that the loop only waits
    // for the view.
    ASSERT_TRUE(runUntil([&] {
        if (moved < 1) {
            clock_->advance(0.05);
            moved += 0.05;
        }
        return view->progressView() != nullptr;
    }));
    EXPECT_EQ(view->titleLabel()->text(), "Restoring Your Data…");
    EXPECT_TRUE(view->explanationLabel()->isHidden());

    // Still -1 after the wait: the view keeps listening.
    clock_->advance(health::PVHealthStore::cloudSyncWaitSeconds + 1);
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(view->shouldCheckCloudStatus());

    store_->_setCloudSyncStatus(0);
    // The clock stands still here, so the view has to react to the status change itself and not to
    // a timer.
    ASSERT_TRUE(runUntil([&] { return !view->shouldCheckCloudStatus(); }));
    EXPECT_EQ(view->progressView(), nullptr);
    EXPECT_EQ(view->titleLabel()->text(), "No Data for Today");
    EXPECT_FALSE(view->explanationLabel()->isHidden());
}

// A long title wraps at the table's width and the header grows with it.
TEST(TodayDaySectionHeader, LongTitlesWrapAtTheWidth) {
    auto header = base::make<VLTodayDaySectionHeaderView>("SectionHeader");
    header->setTitle("Fitness");
    // One header is measured with both titles at the same width, so the difference in height comes
    // from the text alone.
    const double oneLine = header->heightThatFits(390);
    header->setTitle("Fortpflanzungsgesundheit und Körpermaßdokumentationsübersichten");
    const double wrapped = header->heightThatFits(390);
    EXPECT_GT(wrapped, oneLine);
    // Laid out at exactly the height it asked for, so the baselines below test the measurement and
    // the layout together.
    header->setFrame({0, 0, 390, wrapped});
    header->layoutIfNeeded();
    const gfx::Rect title = header->titleLabel()->frame();
    EXPECT_DOUBLE_EQ(title.minX(), 8);
    EXPECT_LE(title.maxX(), 390 - 8);
    // First baseline 27 below the top, last baseline 10 above the bottom.
    EXPECT_NEAR(title.minY() + header->titleLabel()->firstBaselineOffsetFromTop(), 27, 0.5);
    // Bottom edge of the title minus its last baseline offset gives the baseline's position; the
    // distance from there to the header's bottom must be 10, give or take a point.
    EXPECT_NEAR(wrapped - (title.maxY() - header->titleLabel()->lastBaselineOffsetFromBottom()), 10,
                1);
}

}  // namespace
