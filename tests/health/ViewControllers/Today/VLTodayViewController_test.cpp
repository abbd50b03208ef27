// The Today tab root on a phone window over a store of the test's own: the
// three day lists and how paging and jumps reuse them, right to left, the
// foreground rule, taps on the tab icon, opening and restoring screens, and
// restored dictionaries that name nothing sensible.

#include "ViewControllers/Today/VLTodayViewController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "../../Providers/ProviderTestSupport.h"
#include "VLProfile.h"
#include "VLSelectedTimeScopeController.h"
#include "VLUserActivityManager.h"
#include "ViewControllers/Detail/VLDisplayTypeDetailViewController.h"
#include "ViewControllers/HealthData/VLHeartRoomViewController.h"
#include "ViewControllers/Today/VLTodayPaletteView.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVNavigationController.h"
#include "support/ScopedLocale.h"
#include "ui/app/Application.h"
#include "ui/controls/NavigationBarPalette.h"
#include "ui/lists/TableView.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

using provider_test::at;

using testing_support::ScopedLocale;

// These tests put the Today root in a phone-sized window and check which day each of its three
// lists shows after paging, jumps, taps and restored activities. The fixture builds the window,
// show() installs the root, and settle() lets time, layout and queued work run. Tests then call
// the root the way its pager, month calendar, palette, tab bar and day lists would, and settle
// again before reading the neighbours. Expected days are counted from today(), while the label
// texts rely on the fixture's clock standing on Wednesday, March 20.
constexpr int64_t kSteps = 85, kHeartRate = 6;

class TodayRootTest : public provider_test::StoreFixture {
  protected:
    TodayRootTest() {
        // The named screen is 390 points wide, which is where the content width of 3 * 390 in the
        // paging tests comes from.
        auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
        window_ = base::make<ui::Window>(screen);
        window_->makeKeyAndVisible();
    }
    // Lets go of the root first and of the window second, so both references are gone before the
    // base fixture takes down its own state.
    ~TodayRootTest() override {
        root_.reset();
        window_.reset();
    }

    // The root is handed to the activity manager before it goes on screen, and the closing
    // settle() is what gives the tests both neighbour lists. A test that needs the state before
    // the first appearance has to do these steps itself.
    void show() {
        root_ = base::make<VLTodayViewController>(profile_);
        profile_->userActivityManager()->setRootViewController(root_);
        window_->setRootViewController(root_);
        settle();
    }
    // Three rounds, because work run in one round can ask for layout or queue more work that only
    // the next round handles. Each call moves the clock on by 3 in total, far too little to change
    // the day in these tests.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            clock_->advance(1);
            window_->layoutIfNeeded();
            base::RunLoop::main().runUntilIdle();
        }
    }
    // Cuts the list's date down to its calendar day, so a list set to 9 in the morning on March 10
    // still compares equal to today(-10).
    base::Date day(const std::shared_ptr<VLTodayDayViewController>& list) const {
        return base::Calendar::current().startOfDayForDate(list->currentDate());
    }
    // Counts in steps of 86400 seconds from this midnight, so the result is itself a midnight only
    // while no daylight saving change lies between. The furthest day that a test compares is
    // today(-11).
    base::Date today(double days = 0) const {
        return base::Calendar::current()
            .startOfDayForDate(base::Date::now())
            .addingTimeInterval(days * 86400);
    }
    // Holds the lists by identity and without order. Two equal sets mean the same three objects
    // are still in use, wherever each one now stands. Call it after show(), since missing
    // neighbours would fall together into one null entry.
    std::set<VLTodayDayViewController*> pages() const {
        return {root_->leftDayViewController().get(), root_->currentDayViewController().get(),
                root_->rightDayViewController().get()};
    }
    // The pager came to rest on `page` after a swipe.
    void pageTo(const std::shared_ptr<VLTodayDayViewController>& page) {
        // Read first, while the root still has the old page as its current list; the callback
        // below needs it as the page that was left.
        auto previous = root_->currentDayViewController();
        auto pager = root_->dayPageViewController();
        pager->setViewControllers({page}, ui::PageViewControllerNavigationDirection::Forward,
                                  false);
        // The pager was moved by code and without animation, so the end of the swipe is reported
        // to the root by hand, as finished and completed. The root changes its lists in answer to
        // this.
        root_->didFinishAnimating(*pager, true, {previous}, true);
        settle();
    }
    std::shared_ptr<ui::ViewController> top() const {
        return root_->innerNavigationController()->topViewController();
    }
    std::string dateLabel() const { return root_->paletteView()->dateLabel()->text(); }

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<VLTodayViewController> root_;
};

// Goes through the steps of show() one by one, so the root can be examined between its creation
// and its first appearance.
TEST_F(TodayRootTest, FirstAppearanceMakesTheNeighboursAndKeepsToday) {
    root_ = base::make<VLTodayViewController>(profile_);
    auto current = root_->currentDayViewController();
    // Only the current list exists at this point. The neighbours come with the first appearance,
    // which must not replace the current list.
    EXPECT_FALSE(root_->leftDayViewController());
    EXPECT_FALSE(root_->rightDayViewController());
    profile_->userActivityManager()->setRootViewController(root_);
    window_->setRootViewController(root_);
    settle();
    EXPECT_EQ(root_->currentDayViewController(), current);
    EXPECT_EQ(day(current), today());
    EXPECT_EQ(day(root_->leftDayViewController()), today(-1));
    EXPECT_EQ(day(root_->rightDayViewController()), today(1));
    EXPECT_EQ(top(), root_->dayPageViewController());
    // The month calendar is the bottom of the inner stack and the pager lies on top of it. The tab
    // icon test depends on this when it pops the pager to reach the calendar.
    EXPECT_EQ(root_->innerNavigationController()->viewControllers().front(),
              root_->monthViewController());
    // This fixes the fixture's date. The other labels count from it: one day on is Thu, Mar 21,
    // and ten days back is Sun, Mar 10.
    EXPECT_EQ(dateLabel(), "Wed, Mar 20");
    EXPECT_TRUE(root_->containingPalette()->isAttached());
    EXPECT_TRUE(root_->paletteView()->isExpanded());
    // The pager can be swiped both ways.
    EXPECT_EQ(root_->dayPageViewController()->scrollView()->contentSize().width, 3 * 390);
}

// The lists start on days -1, 0 and 1. After a page to the right they stand on 0, 1 and 2: the
// list that held yesterday has moved to the right end and been given day 2, and no fourth list was
// made.
TEST_F(TodayRootTest, PagingReusesTheListThatFellOffTheOtherSide) {
    show();
    const auto before = pages();
    auto oldLeft = root_->leftDayViewController();
    pageTo(root_->rightDayViewController());
    EXPECT_EQ(pages(), before);
    EXPECT_EQ(root_->rightDayViewController(), oldLeft);
    EXPECT_EQ(day(root_->currentDayViewController()), today(1));
    EXPECT_EQ(day(root_->leftDayViewController()), today());
    EXPECT_EQ(day(root_->rightDayViewController()), today(2));
    EXPECT_EQ(dateLabel(), "Thu, Mar 21");
    // Compares the full dates and not only the days, so the palette's strip has to hold the same
    // moment as the list.
    EXPECT_EQ(root_->paletteView()->todayPaletteScrollView()->currentDate(),
              root_->currentDayViewController()->currentDate());
    EXPECT_EQ(root_->dayPageViewController()->scrollView()->contentSize().width, 3 * 390);
    // The argument is read anew for each call, so the second one takes the left list that the
    // first one put in place. The days go from 1 to 0 to -1, which tries the reuse in the other
    // direction too.
    pageTo(root_->leftDayViewController());
    pageTo(root_->leftDayViewController());
    EXPECT_EQ(pages(), before);
    EXPECT_EQ(day(root_->currentDayViewController()), today(-1));
    EXPECT_EQ(day(root_->leftDayViewController()), today(-2));
}

TEST_F(TodayRootTest, AJumpReusesAllThreeLists) {
    show();
    const auto before = pages();
    // Nine in the morning and not midnight, so the check on the calendar below can tell whether
    // the exact moment was kept or cut down to the day.
    const base::Date target = today(-10).addingTimeInterval(9 * 3600);
    root_->monthViewControllerDidSelectDate(*root_->monthViewController(), target);
    // The new current list has its day at once; the neighbours once the page shows.
    EXPECT_EQ(day(root_->currentDayViewController()), today(-10));
    settle();
    EXPECT_EQ(pages(), before);
    EXPECT_EQ(day(root_->leftDayViewController()), today(-11));
    EXPECT_EQ(day(root_->rightDayViewController()), today(-9));
    EXPECT_EQ(root_->monthViewController()->currentDate(), target);
    EXPECT_EQ(dateLabel(), "Sun, Mar 10");
}

TEST_F(TodayRootTest, TheShownDayShownAgainStillMovesCalendarAndLabel) {
    show();
    const auto current = root_->currentDayViewController();
    // Eight in the evening of the day already shown. The list object must stay, yet the calendar
    // has to take the new hour; the label names only the day and so reads the same.
    const base::Date later = today().addingTimeInterval(20 * 3600);
    root_->todayPaletteScrollViewDidSelectDate(*root_->paletteView()->todayPaletteScrollView(),
                                               later);
    settle();
    EXPECT_EQ(root_->currentDayViewController(), current);
    EXPECT_EQ(root_->monthViewController()->currentDate(), later);
    EXPECT_EQ(dateLabel(), "Wed, Mar 20");
}

TEST_F(TodayRootTest, RightToLeftTheRightPageIsTheDayBefore) {
    // Set before show(), so the root is built and places its neighbours under a right-to-left
    // locale. The former locale returns when the test ends.
    ScopedLocale arabic("ar_EG");
    show();
    EXPECT_EQ(day(root_->rightDayViewController()), today(-1));
    EXPECT_EQ(day(root_->leftDayViewController()), today(1));
    // Paging to the right now goes back in time: day -1 becomes current and the new right
    // neighbour is day -2, so the mirrored order holds after reuse as well.
    pageTo(root_->rightDayViewController());
    EXPECT_EQ(day(root_->currentDayViewController()), today(-1));
    EXPECT_EQ(day(root_->rightDayViewController()), today(-2));
}

TEST_F(TodayRootTest, ReturningToTheForegroundShowsTodayWhenAnotherDayIsShown) {
    show();
    const auto before = pages();
    // The first notice arrives with today already shown, and today must simply stay.
    base::NotificationCenter::defaultCenter().post(ui::Application::WillEnterForegroundNotification,
                                                   nullptr);
    settle();
    EXPECT_EQ(day(root_->currentDayViewController()), today());
    pageTo(root_->leftDayViewController());
    // Stops the test here if the page did not turn, because the second notice would prove nothing
    // with today still on screen.
    ASSERT_EQ(day(root_->currentDayViewController()), today(-1));
    base::NotificationCenter::defaultCenter().post(ui::Application::WillEnterForegroundNotification,
                                                   nullptr);
    settle();
    EXPECT_EQ(day(root_->currentDayViewController()), today());
    EXPECT_EQ(pages(), before);
}

TEST_F(TodayRootTest, TappingTheTabIconAgain) {
    show();
    auto navigation = root_->innerNavigationController();
    // Month calendar on today: back to the pager.
    navigation->popViewControllerAnimated(false);
    settle();
    ASSERT_EQ(top(), root_->monthViewController());
    root_->didTapTabBarIcon();
    settle();
    EXPECT_EQ(top(), root_->dayPageViewController());
    // Month calendar on another day: the calendar moves to today and stays.
    root_->monthViewController()->setCurrentDate(today(-40), false);
    navigation->popViewControllerAnimated(false);
    settle();
    root_->didTapTabBarIcon();
    settle();
    EXPECT_EQ(top(), root_->monthViewController());
    EXPECT_EQ(
        base::Calendar::current().startOfDayForDate(root_->monthViewController()->currentDate()),
        today());
    // A screen over the pager: back to the pager, the day kept.
    navigation->pushViewController(root_->dayPageViewController(), false);
    settle();
    pageTo(root_->leftDayViewController());
    // Calls the root directly, as the current list would when its heart rate row is chosen. The
    // cast below makes sure that the heart room really covers the pager before the icon is tapped.
    root_->dayViewController(
        *root_->currentDayViewController(),
        profile_->displayTypeController()->displayTypeWithIdentifier(kHeartRate));
    settle();
    ASSERT_TRUE(std::dynamic_pointer_cast<VLHeartRoomViewController>(top()));
    root_->didTapTabBarIcon();
    settle();
    EXPECT_EQ(top(), root_->dayPageViewController());
    // The tap only uncovers the pager. It keeps yesterday, where a return to the foreground would
    // have gone to today.
    EXPECT_EQ(day(root_->currentDayViewController()), today(-1));
}

// Opens a type that has the plain detail screen; the way into the heart room is covered by the tab
// icon test above.
TEST_F(TodayRootTest, ARowOpensItsScreenAndTheHeartRoomForHeartTypes) {
    show();
    auto types = profile_->displayTypeController();
    root_->dayViewController(*root_->currentDayViewController(),
                             types->displayTypeWithIdentifier(kSteps));
    settle();
    auto detail = std::dynamic_pointer_cast<VLDisplayTypeDetailViewController>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->displayType()->displayTypeIdentifier(), kSteps);
    // The detail takes over the list's exact date, so it opens on the day the user was looking at.
    EXPECT_EQ(detail->displayDate(), root_->currentDayViewController()->currentDate());
    EXPECT_FALSE(root_->containingPalette()->isAttached());
}

TEST_F(TodayRootTest, RestoredActivities) {
    show();
    auto scopes = profile_->selectedTimeScopeController();
    // Starts at 1 so that the 2 carried by the transition below shows up as a change.
    scopes->setSelectedTimeScope(1);
    // A change without the date key does nothing; with it the day comes back.
    root_->applyChangeActivity(
        base::Value::dictionary({{VLActivityTransitionBecomesVisibleKey, 1}}));
    EXPECT_EQ(day(root_->currentDayViewController()), today());
    const base::Date back = today(-5).addingTimeInterval(3600);
    // A change carries its date as a number of seconds since the reference date, while the
    // transition below carries a date value.
    root_->applyChangeActivity(base::Value::dictionary(
        {{VLActivityChangeDateKey, back.timeIntervalSinceReferenceDate()}}));
    settle();
    EXPECT_EQ(day(root_->currentDayViewController()), today(-5));
    EXPECT_EQ(top(), root_->dayPageViewController());

    // A heart type restores to its own detail screen, not the heart room.
    auto responder = root_->applyTransitionActivity(
        base::Value::dictionary({{VLActivityTransitionToDisplayTypeKey, kHeartRate},
                                 {VLActivityTransitionTimeScopeKey, 2},
                                 {VLActivityTransitionDateKey, back}}));
    settle();
    auto detail = std::dynamic_pointer_cast<VLDisplayTypeDetailViewController>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->displayType()->displayTypeIdentifier(), kHeartRate);
    EXPECT_EQ(detail->displayDate(), back);
    EXPECT_EQ(scopes->selectedTimeScope(), 2);
    EXPECT_EQ(std::dynamic_pointer_cast<VLDisplayTypeDetailViewController>(responder), detail);
}

TEST_F(TodayRootTest, RestoredDictionariesThatNameNothingChangeNothing) {
    show();
    auto scopes = profile_->selectedTimeScopeController();
    // The value 1 appears in none of the cases below, so a scope that slipped through from any of
    // them would be noticed.
    scopes->setSelectedTimeScope(1);
    const auto empty = VLEmptyUserActivityResponder::emptyUserActivityResponder();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        base::Value transition;
    } cases[] = {
        {"unknown type", base::Value::dictionary({{VLActivityTransitionToDisplayTypeKey, 999999},
                                                  {VLActivityTransitionTimeScopeKey, 2}})},
        {"scope too big", base::Value::dictionary({{VLActivityTransitionToDisplayTypeKey, kSteps},
                                                   {VLActivityTransitionTimeScopeKey, 9}})},
        {"negative scope", base::Value::dictionary({{VLActivityTransitionToDisplayTypeKey, kSteps},
                                                    {VLActivityTransitionTimeScopeKey, -1}})},
        {"scope as text", base::Value::dictionary({{VLActivityTransitionToDisplayTypeKey, kSteps},
                                                   {VLActivityTransitionTimeScopeKey, "2"}})},
    };
    // Each case has one wrong entry. The unknown type comes with a usable scope of 2, so finding 1
    // afterwards shows that the scope is not stored when the type cannot be found.
    for (const auto& c : cases) {
        EXPECT_EQ(root_->applyTransitionActivity(c.transition), empty) << c.name;
        EXPECT_EQ(scopes->selectedTimeScope(), 1) << c.name;
        EXPECT_EQ(top(), root_->dayPageViewController()) << c.name;
    }
    // A transition date the calendar cannot hold counts as absent.
    root_->applyTransitionActivity(
        base::Value::dictionary({{VLActivityTransitionToDisplayTypeKey, kSteps},
                                 {VLActivityTransitionTimeScopeKey, 0},
                                 {VLActivityTransitionDateKey, 1e300}}));
    auto detail = std::dynamic_pointer_cast<VLDisplayTypeDetailViewController>(top());
    ASSERT_TRUE(detail);
    EXPECT_FALSE(detail->displayDate());
    // Takes the detail off again so that the pager is on top for the change dates that follow.
    root_->innerNavigationController()->popViewControllerAnimated(false);
    settle();
    // Change dates that are no dates move nothing.
    for (double seconds : {nan, std::numeric_limits<double>::infinity(), 1e300, -1e300}) {
        root_->applyChangeActivity(base::Value::dictionary({{VLActivityChangeDateKey, seconds}}));
        settle();
        EXPECT_EQ(day(root_->currentDayViewController()), today()) << seconds;
    }
    root_->applyChangeActivity(base::Value::dictionary({{VLActivityChangeDateKey, "yesterday"}}));
    EXPECT_EQ(day(root_->currentDayViewController()), today());
}

TEST_F(TodayRootTest, ThePerformanceTestScrollsTheShownList) {
    show();
    root_->testCurrentDayScrollPerformance("todayViewScrollTest", 2, 30);
    // Looked at without a settle() in between, while the scroll test is still under way.
    EXPECT_TRUE(root_->currentDayViewController()->tableView()->isRunningScrollTest());
}

}  // namespace
