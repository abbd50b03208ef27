// Week starts and weekend days per locale, the relative month text, and the
// tab bar telling its roots of a tap on the selected icon and of a new tab.

#include "healthui/PVCalendarAdditions.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/Clock.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "healthui/PVDateCache.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVTabBarController.h"
#include "healthui/PVTabBarTapObserver.h"
#include "support/ScopedLocale.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/ViewController.h"

namespace healthui {
namespace {

// Dereferences the parsed result without a check, so pass only well-formed ISO 8601 text.
base::Date at(const char* iso) {
    return *base::Date::fromISO8601(iso);
}

using testing_support::ScopedLocale;

// 20 March 2024 is a Wednesday. Its week starts on Sunday the 17th in en_US and on Monday the 18th
// in de_DE.
TEST(PVCalendarAdditions, WeekStartsAndWeekendsFollowTheLocale) {
    struct Case {
        const char* locale;
        const char* weekStart;
    } cases[] = {{"en_US", "2024-03-17T00:00:00Z"}, {"de_DE", "2024-03-18T00:00:00Z"}};
    base::ScopedManualClock clock(at("2024-03-20T12:00:00Z"));
    for (const auto& c : cases) {
        // Must come before Calendar::current(), which takes its first weekday from the locale in
        // force.
        ScopedLocale locale(c.locale);
        const base::Calendar calendar = base::Calendar::current();
        const base::Date date = at("2024-03-20T15:00:00Z");
        EXPECT_EQ(pv_startOfWeekWithFirstWeekday(calendar, calendar.firstWeekday(), date, 0),
                  at(c.weekStart))
            << c.locale;
        // The last argument moves by whole weeks: -2 is 14 days back, so en_US goes from 17 March
        // to 3 March.
        EXPECT_EQ(pv_startOfWeekWithFirstWeekday(calendar, calendar.firstWeekday(), date, -2),
                  at(c.weekStart).addingTimeInterval(-14 * 86400.0))
            << c.locale;
        // Weekdays are numbered from Sunday = 1 to Saturday = 7 in both locales, even where the
        // week starts on Monday. Day 4 below is therefore Wednesday.
        EXPECT_EQ(pv_weekendDays(calendar), (std::vector<int>{1, 7})) << c.locale;
        auto cache = base::make<PVDateCache>();
        EXPECT_TRUE(cache->isDayOfWeekNumberOnWeekend(7)) << c.locale;
        EXPECT_FALSE(cache->isDayOfWeekNumberOnWeekend(4)) << c.locale;
    }
}

TEST(PVCalendarAdditions, RelativeMonthTextNamesTheYearOnlyForOtherYears) {
    // The year is left out by comparison with the clock's current year, so the clock is fixed in
    // 2024.
    base::ScopedManualClock clock(at("2024-03-20T12:00:00Z"));
    auto cache = base::make<PVDateCache>();
    EXPECT_EQ(PVRelativeMonthYearText(at("2024-01-10T12:00:00Z"), *cache), "January");
    EXPECT_EQ(PVRelativeMonthYearText(at("2023-11-10T12:00:00Z"), *cache), "November 2023");
    EXPECT_FALSE(PVLocalizedStringForDateAndTemplateWithFormattingContext(
        at("2024-01-10T12:00:00Z"), 99, 2));
}

// Stands in for a tab's root screen and counts the two messages separately, so a test can tell a
// tap on the selected icon from a change of tab.
class Root : public ui::ViewController, public PVTabBarTapObserver {
  public:
    void didTapTabBarIcon() override { ++taps; }
    void didChangeToAnotherTab() override { ++leaves; }
    int taps = 0, leaves = 0;
};

TEST(PVTabBarController, TellsRootsOfTapsOnTheirIconAndOfLeaving) {
    auto tabs = base::make<PVTabBarController>();
    auto first = base::make<Root>();
    auto second = base::make<Root>();
    tabs->setViewControllers({first, second});
    // The first tab is selected once the controllers are set, so this already counts as a tap on
    // the selected icon.
    tabs->tabBarDidTapItemAtIndex(0);
    EXPECT_EQ(first->taps, 1);
    // Changing tabs tells only the root being left; the new root hears of a tap when its icon is
    // tapped again.
    tabs->tabBarDidTapItemAtIndex(1);
    EXPECT_EQ(first->leaves, 1);
    EXPECT_EQ(second->taps, 0);
    tabs->tabBarDidTapItemAtIndex(1);
    EXPECT_EQ(second->taps, 1);
    // There is no tab 5, so nobody is told: the sum stays at 1 + 0 + 1 = 2.
    tabs->tabBarDidTapItemAtIndex(5);
    EXPECT_EQ(second->taps + second->leaves + first->taps, 2);
}

TEST(PVTabBarController, AWrappedRootHearsOfLeavingThroughItsNavigationController) {
    auto tabs = base::make<PVTabBarController>();
    auto root = base::make<Root>();
    // The tab's own controller is now the navigation controller, which is no Root, so the message
    // has to be passed on to the screen inside it.
    auto navigation = base::make<ui::NavigationController>(root);
    tabs->setViewControllers({navigation, base::make<Root>()});
    tabs->tabBarDidTapItemAtIndex(1);
    EXPECT_EQ(root->leaves, 1);
}

}  // namespace
}  // namespace healthui
