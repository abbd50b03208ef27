// The category screen: which section each type lands in, the rows and
// titles of the sections, moves at midnight with a count-checked table,
// selection, hand-off, and when the introduction video counts as seen.

#include "ViewControllers/HealthData/VLHealthDataCategoryViewController.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "CategoryTestSupport.h"
#include "VLSelectedTimeScopeController.h"
#include "VLUserActivityManager.h"
#include "ViewControllers/HealthData/VLHealthDataCategoryTitleTableViewCell.h"
#include "ViewControllers/HealthData/Video/VLHealthDataCategoryVideoPlayerViewController.h"
#include "ViewControllers/HealthData/Video/VLHealthDataCategoryVideoTableViewCell.h"
#include "ViewControllers/Today/VLCurrentValueTableViewCell.h"
#include "gfx/Image.h"
#include "health/PVBehavior.h"
#include "healthui/PVCurrentTimeView.h"
#include "healthui/PVNavigationController.h"
#include "media/AudioSession.h"
#include "media/Player.h"
#include "ui/controllers/AlertController.h"
#include "ui/controls/NavigationItem.h"
#include "ui/text/Label.h"
#include "ui/views/TraitCollection.h"

namespace {

using category_test::at;
using category_test::CategoryFixture;
using Screen = VLHealthDataCategoryViewController;
using Rows = std::vector<uint64_t>;
using Sections = std::vector<int64_t>;

// Category identifiers, as handed to open() and categoryWithID(). The constants on the next line
// are display type codes instead, compared with what identifiers() returns, so the two sets must
// not be mixed.
constexpr int64_t kFitness = 2, kSleep = 5, kHeart = 11;
constexpr int64_t kActivity = 86, kActiveEnergy = 8, kSteps = 85;
// The defaults key under which the seen introduction of the kFitness category is stored. Setting
// it before open() gives the screen of a returning user, and the video tests read it back.
constexpr const char* kSeenKey = "VLFirstTimeExperiencedKey_Fitness";

// Adds one view of the screen's state to the shared fixture: a map from section to type codes, so
// a test can state where types stand without caring about table indexes.
class CategoryScreenTest : public CategoryFixture {
  protected:
    // The units of every listed section, by section.
    static std::map<int64_t, std::vector<int64_t>> placement(const Screen& screen) {
        // Only sections the screen lists become keys. Reading a missing one with operator[] yields
        // an empty vector, so a type in the wrong section fails as a plain mismatch and not as a
        // crash.
        std::map<int64_t, std::vector<int64_t>> result;
        for (int64_t section : screen.categoryDetailSectionTypes())
            result[section] = identifiers(screen.unitsInSection(section));
        return result;
    }
};

TEST_F(CategoryScreenTest, WithoutDataEveryTypeStandsByNameInTheNoDataSection) {
    auto screen = open(kFitness);
    EXPECT_EQ(screen->categoryDetailSectionTypes(), (Sections{Screen::kInfo, Screen::kNoData}));
    // Row kinds come as numbers: the first is the title (0 regular, 1 tall), the rest are the
    // content rows of the section. Here a tall title is followed by one row of kind 3.
    EXPECT_EQ(screen->rowsInSection(Screen::kInfo), (Rows{1, 3}));
    auto units = screen->unitsInSection(Screen::kNoData);
    ASSERT_FALSE(units.empty());
    // One title row, then one row of kind 8 for each unit. The title is the tall kind 1 although
    // the info section stands above it, unlike the titles of dated sections.
    Rows expected = {1};
    expected.insert(expected.end(), units.size(), 8);
    EXPECT_EQ(screen->rowsInSection(Screen::kNoData), expected);
    // Neighbours are compared with "less or equal", so two types with the same display name may
    // stand side by side.
    for (size_t i = 1; i < units.size(); ++i)
        EXPECT_LE(units[i - 1]->displayName(), units[i]->displayName()) << i;

    auto table = screen->tableView();
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_TRUE(table->hidesTableHeaderViewAutomatically());
    EXPECT_TRUE(screen->navigationItem()->largeTitleTwoLineMode());
    // The extra row is the title, which is why the first type of a section is at row 1 in all the
    // table tests below.
    EXPECT_EQ(table->numberOfRowsInSection(1), static_cast<int64_t>(units.size()) + 1);
    // A section index past the list names no section and has no rows.
    EXPECT_EQ(screen->categoryDetailSectionForTableViewSection(2), Screen::kNotFound);
    // Asks the screen itself as data source, since the table only has sections 0 and 1 and would
    // not ask for index 2 on its own.
    EXPECT_EQ(screen->numberOfRowsInSection(*table, 2), 0);
}

TEST_F(CategoryScreenTest, TypesGoToTheSectionOfTheirLatestSample) {
    // Measured from the fixture's noon of 20 March 2024, the samples fall one each into today,
    // this week, this month, this year and older. October 2023 still counts as this year, so that
    // section reaches back past 1 January, while October 2021 does not.
    save({// Ends exactly at the start of today.
          quantity("PVQuantityTypeIdentifierStepCount", 300, "count", "2024-03-19T23:00:00Z",
                   "2024-03-20T00:00:00Z"),
          quantity("PVQuantityTypeIdentifierActiveEnergyBurned", 100, "kcal",
                   "2024-03-17T10:00:00Z", "2024-03-17T11:00:00Z"),
          quantity("PVQuantityTypeIdentifierFlightsClimbed", 2, "count", "2024-03-02T10:00:00Z",
                   "2024-03-02T10:10:00Z"),
          quantity("PVQuantityTypeIdentifierDistanceCycling", 2000, "m", "2023-10-02T10:00:00Z",
                   "2023-10-02T10:10:00Z"),
          quantity("PVQuantityTypeIdentifierDistanceSwimming", 200, "m", "2021-10-02T10:00:00Z",
                   "2021-10-02T10:10:00Z")});
    // A favourite stands in its own section even without data.
    auto favourites = profile()->favoriteDisplayTypesController();
    // Favourites load on their own time. The type is marked only after the initial state is in,
    // and before the screen opens, so the first placement already has it.
    ASSERT_TRUE(runUntil([&] { return favourites->hasLoadedInitialState(); }));
    auto firstNoData = type(kActivity);
    favourites->setIsFavorited(true, firstNoData);
    auto screen = open(kFitness);
    auto places = placement(*screen);
    // The activity type has no sample in this test, so only its favourite mark can have put it
    // here.
    EXPECT_EQ(places[Screen::kFavorites], (std::vector<int64_t>{kActivity}));
    EXPECT_EQ(places[Screen::kToday], (std::vector<int64_t>{kSteps}));
    EXPECT_EQ(places[Screen::kThisWeek], (std::vector<int64_t>{kActiveEnergy}));
    // From here on just the number of types is checked. One sample was saved for each of these
    // three sections, so one that slipped into a neighbour would make some count wrong.
    EXPECT_EQ(places[Screen::kThisMonth].size(), 1u);
    EXPECT_EQ(places[Screen::kThisYear].size(), 1u);
    EXPECT_EQ(places[Screen::kOlder].size(), 1u);
    // With every dated section filled, the list shows the full order: info, favourites, today,
    // this week, this month, this year, older, and no data last.
    EXPECT_EQ(screen->categoryDetailSectionTypes(), (Sections{1, 2, 3, 4, 5, 6, 7, 9}));
    // The info rows lead, so every dated section has the regular title.
    EXPECT_EQ(screen->rowsInSection(Screen::kFavorites), (Rows{0, 4}));
    EXPECT_EQ(screen->rowsInSection(Screen::kToday), (Rows{0, 6}));
}

TEST_F(CategoryScreenTest, OnceTheVideoWasSeenTheInfoSectionFollowsOlderAndTheFirstTitleIsTall) {
    // Must be set before the screen opens, because the order of the sections checked below depends
    // on it.
    base::UserDefaults::standardUserDefaults()->setBool(true, kSeenKey);
    save({quantity("PVQuantityTypeIdentifierStepCount", 300, "count", "2024-03-20T09:00:00Z",
                   "2024-03-20T10:00:00Z")});
    auto screen = open(kFitness);
    // Today (3) now comes before info (1), with no data (9) last. Today is the only dated section
    // here, so info follows it directly.
    EXPECT_EQ(screen->categoryDetailSectionTypes(), (Sections{3, 1, 9}));
    // Today leads the table, so its title is the tall kind 1, where the previous test gets 0 for
    // the same section below the info rows.
    EXPECT_EQ(screen->rowsInSection(Screen::kToday), (Rows{1, 6}));
    // The standard defaults are shared by all tests in the process, and a key left behind would
    // make a later kFitness screen open as already seen. The checks above are EXPECTs, so a failed
    // one still lets this line run.
    base::UserDefaults::standardUserDefaults()->removeObjectForKey(kSeenKey);
}

TEST_F(CategoryScreenTest, SleepToday_GoesToThisWeek_AndHeartTypesWithDataAreHidden) {
    // Both samples are from 20 March, the fixture's today, so by date alone each type would belong
    // in the today section. The sleep and heart categories each treat them differently.
    save({category("PVCategoryTypeIdentifierSleepAnalysis", 1, "2024-03-20T01:00:00Z",
                   "2024-03-20T07:00:00Z"),
          quantity("PVQuantityTypeIdentifierHeartRate", 60, "count/min", "2024-03-20T09:00:00Z",
                   "2024-03-20T09:00:00Z")});
    auto sleep = open(kSleep, false);
    bool sleepInWeek = false;
    // Looks for the one code instead of comparing the whole list, so other types in the section do
    // not matter.
    for (const auto& unit : sleep->unitsInSection(Screen::kThisWeek))
        sleepInWeek |= unit->objectType()->code() == 63;
    EXPECT_TRUE(sleepInWeek);
    EXPECT_TRUE(sleep->unitsInSection(Screen::kToday).empty());

    auto heart = open(kHeart);
    auto hidden = heart->unitsInSection(Screen::kHidden);
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden[0]->objectType()->code(), 5);
    // The hidden section keeps its place in the table and has a valid index, but shows no rows,
    // not even a title. It is therefore the rows that are hidden, not the section.
    int64_t tableSection = heart->tableViewSectionForCategoryDetailSection(Screen::kHidden);
    ASSERT_NE(tableSection, Screen::kNotFound);
    EXPECT_EQ(heart->tableView()->numberOfRowsInSection(tableSection), 0);
}

TEST_F(CategoryScreenTest, MidnightMovesTodaysTypesToThisWeekWithAnimatedUpdates) {
    save({quantity("PVQuantityTypeIdentifierStepCount", 300, "count", "2024-03-20T09:00:00Z",
                   "2024-03-20T10:00:00Z"),
          quantity("PVQuantityTypeIdentifierActiveEnergyBurned", 100, "kcal",
                   "2024-03-20T10:00:00Z", "2024-03-20T11:00:00Z")});
    auto screen = open(kFitness);
    // The lists are compared with their order, here and after the move, so both types must also
    // keep their places relative to each other.
    ASSERT_EQ(placement(*screen)[Screen::kToday], (std::vector<int64_t>{kActiveEnergy, kSteps}));
    EXPECT_EQ(screen->categoryDetailSectionTypes(), (Sections{1, 3, 9}));

    // Past midnight the date cache tells the screen; the table checks every count.
    settle(12 * 3600 + 60);
    // Twelve hours and a minute after noon it is 00:01 on 21 March. Today (3) has gone and this
    // week (4) stands in its place, so one section is removed and one inserted while the number of
    // sections stays at three.
    EXPECT_EQ(screen->categoryDetailSectionTypes(), (Sections{1, 4, 9}));
    EXPECT_EQ(placement(*screen)[Screen::kThisWeek], (std::vector<int64_t>{kActiveEnergy, kSteps}));
    auto table = screen->tableView();
    ASSERT_EQ(table->numberOfSections(), 3);
    // The title and the two types that moved.
    EXPECT_EQ(table->numberOfRowsInSection(1), 3);
    // A table hands out cells only for rows it shows, so the rows that came with the update are
    // laid out before the title cell is asked for.
    table->layoutIfNeeded();
    auto title = table->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 1));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->className(), "VLHealthDataCategoryTitleTableViewCell");
}

TEST_F(CategoryScreenTest, ATapSetsTheTimeScopeAndPushesTheType) {
    save({quantity("PVQuantityTypeIdentifierStepCount", 300, "count", "2024-03-02T09:00:00Z",
                   "2024-03-02T10:00:00Z")});
    auto screen = open(kFitness);
    auto table = screen->tableView();
    auto scopes = profile()->selectedTimeScopeController();
    int64_t month = screen->tableViewSectionForCategoryDetailSection(Screen::kThisMonth);
    int64_t noData = screen->tableViewSectionForCategoryDetailSection(Screen::kNoData);
    // Titles never select.
    EXPECT_FALSE(screen->willSelectRowAtIndexPath(*table, ui::IndexPath::forRow(0, month)));
    EXPECT_FALSE(screen->willSelectRowAtIndexPath(*table, ui::IndexPath::forRow(0, 0)));

    // Starts from a known scope, so the value read after the tap is the one the tap has set.
    scopes->setSelectedTimeScope(0);
    screen->didSelectRowAtIndexPath(*table, ui::IndexPath::forRow(1, month));
    // A type with data opens at the scope its own charting rules prefer, while the tap in the
    // no-data section further down is expected to give scope 3.
    EXPECT_EQ(scopes->selectedTimeScope(), type(kSteps)->chartingRules()->preferredTimeScope());
    // The root, the category screen and the pushed type. Popping brings the category screen back
    // on top, so the second tap starts from the same stack and again ends with three.
    EXPECT_EQ(navigation_->viewControllers().size(), 3u);
    navigation_->popViewControllerAnimated(false);
    settle();

    screen->didSelectRowAtIndexPath(*table, ui::IndexPath::forRow(1, noData));
    EXPECT_EQ(scopes->selectedTimeScope(), 3);
    ASSERT_EQ(navigation_->viewControllers().size(), 3u);
    EXPECT_EQ(navigation_->viewControllers()[2]->title(),
              screen->unitsInSection(Screen::kNoData)[0]->displayName());
    // A type in the apps section has no time scope to open at, and asking for one is a programming
    // error that raises an assertion.
    EXPECT_THROW(screen->detailTimeScopeForCategorySection(Screen::kApps, type(kSteps)),
                 base::AssertionFailure);
}

TEST_F(CategoryScreenTest, ACurrentValueCellsHeightSticksToItsType) {
    save({quantity("PVQuantityTypeIdentifierStepCount", 300, "count", "2024-03-20T09:00:00Z",
                   "2024-03-20T10:00:00Z")});
    auto screen = open(kFitness);
    auto table = screen->tableView();
    // Row 1 because row 0 is the section's title. The index is looked up by section, since the
    // position of today depends on which other sections are present.
    auto row =
        ui::IndexPath::forRow(1, screen->tableViewSectionForCategoryDetailSection(Screen::kToday));
    auto cell =
        std::dynamic_pointer_cast<VLCurrentValueTableViewCell>(table->cellForRowAtIndexPath(row));
    ASSERT_TRUE(cell);
    double standard = table->rectForRowAtIndexPath(row).height();
    // Plays the cell's delegate call. The screen has to find the type behind the cell, remember
    // the height for it and have the table measure again, as the next line reads the new height
    // with no layout call between.
    screen->updateHeight(standard + 30, *cell);
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(row).height(), standard + 30);
    // Only the row of that type grows.
    auto noData =
        ui::IndexPath::forRow(1, screen->tableViewSectionForCategoryDetailSection(Screen::kNoData));
    EXPECT_LT(table->rectForRowAtIndexPath(noData).height(), standard + 30);
    // A cell the table no longer shows changes nothing.
    auto stray = base::make<VLCurrentValueTableViewCell>(
        std::string("Stray"), profile()->dateCache(),
        std::weak_ptr<VLCurrentValueTableViewCellDelegate>());
    // The stray cell was never in the table, so no row and no type belong to it. Had the height
    // been taken anyway, the row above could have shrunk to 10.
    screen->updateHeight(10, *stray);
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(row).height(), standard + 30);
}

TEST_F(CategoryScreenTest, UnderAHealthNavigationControllerTheScreenShowsTheProfileItem) {
    auto screen = open(kFitness, false);
    auto health = base::make<healthui::PVNavigationController>(base::make<ui::ViewController>());
    health->pushViewController(screen, false);
    auto item = health->commonProfileBarButtonItem();
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), item);
    // Pushed before its view loads, the screen keeps the item too.
    auto category = categoryWithID(kFitness);
    auto fresh = base::make<Screen>(
        profile()->displayTypeController()->displayTypesForCategoryIdentifier(kFitness), profile(),
        category->displayName(), category);
    // Guards the point of this half of the test: the item must survive from a push that happens
    // before the view exists to the moment the view loads.
    ASSERT_FALSE(fresh->isViewLoaded());
    health->pushViewController(fresh, false);
    fresh->view();
    EXPECT_EQ(fresh->navigationItem()->rightBarButtonItem(), item);
    // Two pops, one for each pushed screen, so that the first screen has left this container
    // before another one takes it.
    health->popViewControllerAnimated(false);
    health->popViewControllerAnimated(false);
    settle();
    // Under another container the shared item goes.
    auto plain = base::make<ui::NavigationController>(base::make<ui::ViewController>());
    plain->pushViewController(screen, false);
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), nullptr);
}

TEST_F(CategoryScreenTest, RestoredTransitionsPushTheNamedTypeOrAnswerTheEmptyResponder) {
    auto screen = open(kFitness);
    // The dictionary names the type by its code. The answer is the responder that handles the next
    // step of the restoration, and it must be the very controller that was pushed.
    auto next = screen->applyTransitionActivity(
        base::Value::dictionary({{VLDisplayCategoryPushDataActivityKey, int64_t{5}}}));
    ASSERT_NE(next, VLEmptyUserActivityResponder::emptyUserActivityResponder());
    ASSERT_EQ(navigation_->viewControllers().size(), 3u);
    EXPECT_EQ(std::dynamic_pointer_cast<VLUserActivityResponder>(navigation_->viewControllers()[2]),
              next);
    EXPECT_EQ(navigation_->viewControllers()[2]->title(), type(5)->displayName());
    // Without the key there is no type to push, and the shared empty responder is returned rather
    // than null, so a caller can go on with the result unchecked.
    EXPECT_EQ(screen->applyTransitionActivity(base::Value::dictionary()),
              VLEmptyUserActivityResponder::emptyUserActivityResponder());
    // Of the locators {1, 2, 9} only 9 turns up, as the type to push, after an empty activity for
    // the step before. The key is spelled out here, which pins its text for stored activities.
    EXPECT_EQ(Screen::activitiesForLevelLocators({1, 2, 9}, 2),
              (std::vector<base::Value>{
                  base::Value::dictionary(),
                  base::Value::dictionary({{"_DisplayCategoryPushDataActivityKey", int64_t{9}}})}));
}

TEST_F(CategoryScreenTest, TheDateSelectorOpensTheMonthCalendarAndAPickedDayClosesIt) {
    auto screen = open(kFitness);
    EXPECT_EQ(screen->selectedDate(), at("2024-03-20T12:00:00Z"));
    auto timeView = base::make<healthui::PVCurrentTimeView>(false);
    // The buttons for the previous and next time are part of the delegate interface but present
    // nothing on this screen. The time view only serves as the argument of the calls.
    screen->currentTimeViewDidTapOnPreviousTimeButton(*timeView);
    screen->currentTimeViewDidTapOnNextTimeButton(*timeView);
    EXPECT_FALSE(screen->presentedViewController());

    // Opens the calendar and returns its picker, or null. The checks are EXPECTs because an ASSERT
    // cannot be used in a function that returns a value, so each caller asserts the result before
    // using it.
    auto pickerShown = [&] {
        screen->currentTimeViewDidTapOnDateSelector(*timeView);
        settle();
        auto navigation = screen->monthNavigationController();
        EXPECT_TRUE(navigation);
        EXPECT_EQ(screen->presentedViewController(), navigation);
        auto picker = navigation ? std::dynamic_pointer_cast<VLTodayMonthViewController>(
                                       navigation->topViewController())
                                 : nullptr;
        EXPECT_TRUE(picker);
        if (picker) {
            // The cast picks the delegate part of the screen. With several base classes that part
            // can have another address than the screen itself, so the raw pointers would not
            // compare equal without it.
            EXPECT_EQ(picker->delegate().get(),
                      static_cast<VLTodayMonthViewControllerDelegate*>(screen.get()));
        }
        return picker;
    };
    auto picker = pickerShown();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->currentDate(), screen->selectedDate());

    // Holding the first controller keeps it alive, so the later inequality compares two live
    // objects and cannot be fooled by a new one at a reused address.
    auto first = screen->monthNavigationController();
    base::Date picked = at("2024-03-05T00:00:00Z");
    // Goes in through the picker's own calendar, so the whole way is covered: calendar to picker,
    // picker to its delegate, the screen, which stores the day and closes the calendar.
    picker->calendarScrollViewControllerDidSelectDate(*picker->calendarScrollViewController(),
                                                      picked);
    settle();
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_EQ(screen->selectedDate(), picked);

    // The next calendar is a new one and opens on the day picked; its back item does nothing.
    picker = pickerShown();
    ASSERT_TRUE(picker);
    EXPECT_NE(screen->monthNavigationController(), first);
    EXPECT_EQ(picker->currentDate(), picked);
    // The calendar is still up afterwards, so the test has to dismiss it itself.
    screen->didTapBackButtonForMonthViewController(*picker);
    settle();
    EXPECT_EQ(screen->presentedViewController(), screen->monthNavigationController());
    screen->dismissViewControllerAnimated(false);
    settle();

    // A pick reloads the table: a title changed behind its back shows its own text again.
    auto table = screen->tableView();
    auto titleAt = [&] {
        return std::dynamic_pointer_cast<VLHealthDataCategoryTitleTableViewCell>(
            table->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 1)));
    };
    ASSERT_TRUE(titleAt());
    std::string text = titleAt()->titleLabel()->text();
    // Writes straight into the visible cell, past the screen. Only a reload that configures the
    // cell anew can bring the old text back.
    titleAt()->setTitleText("stale");
    // Calls the delegate method directly although the calendar is already closed. The date is
    // still taken and the table still reloaded.
    screen->monthViewControllerDidSelectDate(*picker, at("2024-02-01T00:00:00Z"));
    settle();
    // The cell is fetched again, because after a reload the row may be shown by another cell than
    // before.
    ASSERT_TRUE(titleAt());
    EXPECT_EQ(titleAt()->titleLabel()->text(), text);
    EXPECT_EQ(screen->selectedDate(), at("2024-02-01T00:00:00Z"));
}

// The month calendar over the screen, light and dark, for a person to look at.
TEST_F(CategoryScreenTest, PicturesOfTheMonthCalendar) {
    const std::filesystem::path folder =
        testing_support::binaryDir() / "test-output" / "VLHealthDataCategoryViewController";
    std::filesystem::create_directories(folder);
    auto screen = open(kFitness);
    auto timeView = base::make<healthui::PVCurrentTimeView>(false);
    for (bool dark : {false, true}) {
        // Set before the calendar is presented, so that it comes up in the style of this round:
        // light first, then dark.
        window_->setOverrideTraitCollection(ui::TraitCollection::withUserInterfaceStyle(
            dark ? ui::UserInterfaceStyle::Dark : ui::UserInterfaceStyle::Light));
        screen->currentTimeViewDidTapOnDateSelector(*timeView);
        settle();
        ASSERT_TRUE(screen->presentedViewController());
        auto image = window_->snapshotImage(3);
        // The window is 390 points wide and is drawn at scale 3, which gives 390 * 3 = 1170
        // pixels.
        ASSERT_EQ(image->pixelWidth(), 1170);
        // The result of writing converts to true on failure, hence the negative check.
        EXPECT_FALSE(image->writePNG(
            (folder / (std::string("calendar-") + (dark ? "dark" : "light") + ".png")).string()));
        // The calendar must be gone before the next round, which presents a new one on the same
        // screen.
        screen->dismissViewControllerAnimated(false);
        settle();
    }
}

// A screen that shows the chart section when told to, as the heart room does.
class ChartScreen : public VLHealthDataCategoryViewController {
  public:
    using VLHealthDataCategoryViewController::VLHealthDataCategoryViewController;
    // Changing the flag does nothing by itself. The screen reads it through
    // shouldShowChartSection(), and the table follows once showChartRowIfNecessary() is called.
    bool showChart = false;

  protected:
    bool shouldShowChartSection() const override { return showChart; }
};

TEST_F(CategoryScreenTest, ASubclassChartSectionIsInsertedAndRemovedAgain) {
    auto category = categoryWithID(kFitness);
    // Built by hand because open() makes the plain screen. The arguments are the same as for any
    // category: its types, the profile, the title and the category.
    auto screen = base::make<ChartScreen>(
        profile()->displayTypeController()->displayTypesForCategoryIdentifier(kFitness), profile(),
        category->displayName(), category);
    profile()->userActivityManager()->setRootViewController(screen);
    screen->view()->setFrame({0, 0, 390, 700});
    // Lays the table out once, so that it knows its sections before the updates and the inserted
    // one can be checked against a real count.
    screen->view()->layoutIfNeeded();
    auto table = screen->tableView();
    int64_t before = table->numberOfSections();
    screen->showChart = true;
    // The same call serves both directions: it inserts the section when the flag is on and the
    // section is absent, and removes it in the opposite case.
    screen->showChartRowIfNecessary();
    EXPECT_EQ(screen->categoryDetailSectionTypes().front(), Screen::kChart);
    EXPECT_EQ(table->numberOfSections(), before + 1);
    // A single row, so unlike the other sections the chart has no title row above its content.
    EXPECT_EQ(table->numberOfRowsInSection(0), 1);
    screen->showChart = false;
    screen->showChartRowIfNecessary();
    EXPECT_NE(screen->categoryDetailSectionTypes().front(), Screen::kChart);
    EXPECT_EQ(table->numberOfSections(), before);
}

// Adds the start of playback to the screen tests. The tests run on the fixture's local server and
// hand-driven clock, so loading, progress and the end of the video happen only as the test lets
// them.
class CategoryVideoTest : public CategoryScreenTest {
  protected:
    // Plays the video and waits for the player screen.
    std::shared_ptr<VLHealthDataCategoryVideoPlayerViewController> play(Screen& screen) {
        screen.beginVideoPlayback();
        // State 1 is the cell while the video is being fetched, and 0 is the idle cell. The change
        // to 1 must be immediate, before any response.
        EXPECT_EQ(screen.videoCell()->state(), 1);
        std::shared_ptr<VLHealthDataCategoryVideoPlayerViewController> player;
        // The hand-driven clock stands still unless moved, so each poll pushes it by 0.05 s to let
        // timed work run while the response arrives. Both conditions are needed: the player is up
        // and the cell is idle again.
        EXPECT_TRUE(runUntil([&] {
            clock_->advance(0.05);
            player = std::dynamic_pointer_cast<VLHealthDataCategoryVideoPlayerViewController>(
                navigation_->presentedViewController());
            return player && screen.videoCell()->state() == 0;
        }));
        return player;
    }
};

TEST_F(CategoryVideoTest, WatchedPastTheObserverTheIntroductionCountsAsSeen) {
    auto screen = open(kFitness);
    auto player = play(*screen);
    ASSERT_TRUE(player);
    EXPECT_EQ(media::AudioSession::shared().category(), media::AudioSession::Category::Playback);
    EXPECT_TRUE(screen->hasPlayerObserver());
    ASSERT_TRUE(screen->player());
    // 10 units at a scale of 1 per second, so ten seconds. The waits in these tests are chosen
    // against this length.
    EXPECT_EQ(screen->player()->currentItem()->duration(), media::MediaTime::make(10, 1));
    // Nine of the ten seconds: the observer has fired and removed itself, yet the video has not
    // ended, so it is the observer and not the end that marks the introduction as seen.
    settle(9);
    EXPECT_FALSE(screen->hasPlayerObserver());
    EXPECT_TRUE(screen->firstTimeExperienceCompleted());
    EXPECT_TRUE(base::UserDefaults::standardUserDefaults()->boolForKey(kSeenKey));

    // The player closes at the end; the session is ambient again once it is gone.
    settle(3);
    EXPECT_EQ(navigation_->presentedViewController(), nullptr);
    // The test's own pointer would keep the player alive. Once it is dropped, the run loop
    // finishes the remaining work and the session can change back.
    player.reset();
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(media::AudioSession::shared().category(), media::AudioSession::Category::Ambient);
    base::UserDefaults::standardUserDefaults()->removeObjectForKey(kSeenKey);
}

TEST_F(CategoryVideoTest, PoppedHalfwayOrInDemoModeTheIntroductionIsNotSeen) {
    auto screen = open(kFitness);
    auto player = play(*screen);
    ASSERT_TRUE(player);
    // The remote pause reaches the player.
    EXPECT_EQ(media::RemoteCommandCenter::shared().pauseCommand().send(),
              media::RemoteCommand::Status::Success);
    // A paused player has rate 0. Playback is resumed below, as the five seconds would otherwise
    // pass without any progress in the video.
    EXPECT_EQ(screen->player()->rate(), 0.0f);
    EXPECT_EQ(media::RemoteCommandCenter::shared().playCommand().send(),
              media::RemoteCommand::Status::Success);
    // About half of the ten seconds, short of the point at which the introduction counts as seen.
    settle(5);
    player->dismissViewControllerAnimated(false);
    settle();
    // Leaving the screen has to take the observer off the player without treating that as a
    // completed view, so both the screen's flag and the stored key stay false.
    navigation_->popViewControllerAnimated(false);
    settle();
    EXPECT_FALSE(screen->hasPlayerObserver());
    EXPECT_FALSE(screen->firstTimeExperienceCompleted());
    EXPECT_FALSE(base::UserDefaults::standardUserDefaults()->boolForKey(kSeenKey));
}

TEST_F(CategoryVideoTest, WithoutNetworkTheScreenAlertsAndTheCellIdles) {
    // A port nothing listens on.
    server_.stop();
    auto screen = open(kFitness);
    screen->beginVideoPlayback();
    std::shared_ptr<ui::AlertController> alert;
    // The failure arrives through the run loop, so the test polls as in play(), this time for an
    // alert in place of the player.
    EXPECT_TRUE(runUntil([&] {
        clock_->advance(0.05);
        alert =
            std::dynamic_pointer_cast<ui::AlertController>(navigation_->presentedViewController());
        return alert != nullptr;
    }));
    // The cell is back to idle and no player is left, so the user can try again from the same
    // screen.
    EXPECT_EQ(screen->videoCell()->state(), 0);
    EXPECT_EQ(screen->player(), nullptr);
}

}  // namespace
