/*
 * Checks the pixel rounding of rectangles, tolerant comparison of doubles, noon of the day before,
 * and hour labels. Results here depend on the current screen, time zone and locale, so the tests
 * put known ones in place first. The screen and zone are restored when their scope ends, whereas
 * the locale is set and put back by hand.
 */
#include "healthui/PVUIUtilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "base/Locale.h"
#include "healthui/PVDateAdditions.h"
#include "healthui/PVHourDateFormatter.h"
#include "support/ScopedTimeZone.h"
#include "ui/views/Screen.h"

namespace {

using healthui::PVUIEqualDoubles;

// Puts a screen of the given scale in place as the main screen for a scope.
class ScopedMainScreen {
  public:
    // The old main screen is saved in the initializer list, before the body replaces it; the
    // destructor then puts it back.
    explicit ScopedMainScreen(double scale) : previous_(ui::Screen::main()) {
        ui::Screen::setMain(
            std::make_shared<ui::Screen>(ui::Screen::customDevice({390, 844}, scale)));
    }
    ~ScopedMainScreen() { ui::Screen::setMain(previous_); }

  private:
    std::shared_ptr<ui::Screen> previous_;
};

TEST(PVUIUtilities, RectsGrowOutwardToTheScreensPixelGrid) {
    ScopedMainScreen screen(3);
    struct Row {
        const char* name;
        gfx::Rect in, out;
    };
    // At scale 3 a pixel is 1/3 point. In the second row y runs from 0.5 to 1.5, which grows to
    // 1/3 and 5/3, a height of 4/3; x runs from 0.1 to 10.1 and grows to 0 and 31/3. The first row
    // must not gain a pixel through rounding noise in 1/3. A negative size is turned round first:
    // 10 - 4 = 6 becomes the left edge.
    const Row rows[] = {
        {"on the grid", {1.0 / 3, 2, 10, 5}, {1.0 / 3, 2, 10, 5}},
        {"between pixels", {0.1, 0.5, 10, 1}, {0, 1.0 / 3, 31.0 / 3, 4.0 / 3}},
        {"negative size", {10, 10, -4, -2}, {6, 8, 4, 2}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto r = healthui::PVUIRectIntegralToScreenScale(row.in);
        EXPECT_NEAR(r.minX(), row.out.minX(), 1e-9);
        EXPECT_NEAR(r.minY(), row.out.minY(), 1e-9);
        EXPECT_NEAR(r.width(), row.out.width(), 1e-9);
        EXPECT_NEAR(r.height(), row.out.height(), 1e-9);
    }
}

TEST(PVUIUtilities, DoublesCompareEqualWithinAFloatsPrecision) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        double a, b;
        bool equal;
    };
    // The tolerance grows with the values: a gap of 10 at 1e9 is equal, one of 1000 is not. Near
    // zero a purely relative tolerance would vanish, so the pair 0 and 1e-8 needs an absolute
    // allowance. NaN does not equal even itself.
    const Row rows[] = {
        {1, 1, true},          {0.1 + 0.2, 0.3, true},   {1, 1 + 1e-8, true}, {1, 1 + 1e-6, false},
        {1e9, 1e9 + 10, true}, {1e9, 1e9 + 1000, false}, {0, 1e-8, true},     {0.9f, 0.9, true},
        {nan, nan, false},     {nan, 1, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(PVUIEqualDoubles(row.a, row.b), row.equal) << row.a << " " << row.b;
}

TEST(PVDateAdditions, YesterdayAtNoonIsNoonOfThePreviousCalendarDay) {
    testing_support::ScopedTimeZone zone("Europe/Berlin");
    struct Row {
        const char* date;
        const char* noon;
    };
    // The calendar has to be used, not a fixed 24 hours. Midnight on 1 April less 24 hours is
    // 23:00 on 30 March, because 31 March has 23 hours, and noon would then be taken on the wrong
    // day.
    const Row rows[] = {
        {"2024-04-12T15:30:00+02:00", "2024-04-11T12:00:00+02:00"},
        {"2024-04-12T00:00:00+02:00", "2024-04-11T12:00:00+02:00"},
        {"2024-03-01T08:00:00+01:00", "2024-02-29T12:00:00+01:00"},
        // The day before the spring change is 23 hours long.
        {"2024-04-01T09:00:00+02:00", "2024-03-31T12:00:00+02:00"},
        {"2024-03-31T23:00:00+02:00", "2024-03-30T12:00:00+01:00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.date);
        EXPECT_EQ(healthui::pv_yesterdayAtNoonForDate(*base::Date::fromISO8601(row.date)),
                  *base::Date::fromISO8601(row.noon));
    }
}

TEST(PVHourDateFormatter, WritesTheHourInTheLocalesHourCycle) {
    testing_support::ScopedTimeZone zone("UTC");
    const auto afternoon = *base::Date::fromISO8601("2024-04-12T15:04:00Z");
    const auto midnight = *base::Date::fromISO8601("2024-04-12T00:00:00Z");
    // The locale is set before a formatter is made, and a fresh formatter is made for each check,
    // so none carries over an earlier locale.
    base::Locale::setCurrent(base::Locale("en_US"));
    EXPECT_EQ(healthui::PVHourDateFormatter().stringFromDate(afternoon), "3\u202FPM");
    EXPECT_EQ(healthui::PVHourDateFormatter().stringFromDate(midnight), "12\u202FAM");
    base::Locale::setCurrent(base::Locale("de_DE"));
    EXPECT_EQ(healthui::PVHourDateFormatter().stringFromDate(afternoon), "15 Uhr");
    base::Locale::setCurrent(base::Locale("en_US"));
}

}  // namespace
