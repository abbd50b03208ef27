/*
 * Tests a DatePicker through its wheels: which ones a mode and locale show, what their rows say,
 * and how turning them changes the date. The fixture fixes locale, time zone and date, puts the
 * picker in a window and logs the date whenever a value change is sent. Wheel positions depend on
 * mode and locale, so helpers look up a component's index before they ask the picker view for its
 * row. Touches run on the manual clock and have to settle before results are read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "containers/ContainersTestSupport.h"
#include "ui/controls/DatePicker.h"
#include "ui/controls/PickerView.h"
#include "ui/controls/PickerWheel.h"

namespace {

using containers_test::ContainersTest;
using ui::DatePickerComponent;
using ui::DatePickerMode;

// The result is dereferenced unchecked, so pass only well-formed ISO 8601 text.
base::Date at(const char* iso) {
    return *base::Date::fromISO8601(iso);
}

// Locale and time zone are pinned here and do not follow the picker's, so the text names the same
// instant the same way even after a test changes either of them.
std::string iso(base::Date date) {
    base::DateFormatter f;
    f.setLocale(base::Locale("en_US_POSIX"));
    f.setTimeZone(base::TimeZone::gmt());
    f.setDateFormat("yyyy-MM-dd'T'HH:mm:ss");
    return f.stringFromDate(date);
}

class DatePickerTest : public ContainersTest {
  protected:
    DatePickerTest() {
        picker->setLocale(base::Locale("en_US"));
        picker->setTimeZone(base::TimeZone::gmt());
        picker->setDate(at("2024-03-15T10:30:00Z"));
        // Logs the date as it is when the event arrives, so the list shows the values a target
        // would see, in order.
        picker->addTarget([this](ui::Control&) { changes.push_back(iso(picker->date())); },
                          ui::ControlEventValueChanged);
        window->addSubview(picker);
        window->layoutIfNeeded();
    }

    // The title of the row a wheel rests on.
    std::string shown(DatePickerComponent component) const {
        int64_t index = picker->indexOfComponent(component);
        return picker->titleForRow(picker->pickerView()->selectedRowInComponent(index), index);
    }
    std::shared_ptr<ui::PickerWheel> wheel(DatePickerComponent component) const {
        return picker->pickerView()->wheelForComponent(picker->indexOfComponent(component));
    }
    gfx::Point middleOf(DatePickerComponent component) const {
        auto w = wheel(component);
        // A wheel scrolls, so its bounds start at the content offset and not at zero. Taking the
        // middle from midX and midY includes that offset; half the width and height would miss the
        // visible part.
        return w->convertPointToView({w->bounds().midX(), w->bounds().midY()}, nullptr);
    }
    // Taps the row `rows` below (positive) or above the band of a wheel, where
    // the drum shows it.
    void tapRow(DatePickerComponent component, int rows) {
        auto w = wheel(component);
        int64_t index = picker->indexOfComponent(component);
        // The row's rectangle is relative to the visible part of the wheel, so the origin of the
        // bounds is added below before converting to window coordinates. A row the drum does not
        // show has an empty rectangle, and the assertion then ends this helper, though not the
        // calling test.
        gfx::Rect r = w->rectForRow(picker->pickerView()->selectedRowInComponent(index) + rows);
        ASSERT_FALSE(r.isEmpty());
        gfx::Point p = w->convertPointToView(
            {r.midX() + w->bounds().minX(), r.midY() + w->bounds().minY()}, nullptr);
        testing_support::tap(*window, clock.clock(), p);
        settle();
    }

    std::shared_ptr<ui::Window> window = ui_test::makeWindow();
    std::shared_ptr<ui::DatePicker> picker =
        base::make<ui::DatePicker>(gfx::Rect{0, 300, 390, ui::DatePicker::DefaultHeight});
    std::vector<std::string> changes;
};

TEST_F(DatePickerTest, WheelsFollowTheLocale) {
    struct Case {
        const char* locale;
        DatePickerMode mode;
        std::vector<DatePickerComponent> components;
        DatePickerComponent probe;
        const char* shown;
    };
    using C = DatePickerComponent;
    // The order of components matters, not just the set. The probe is the wheel whose resting row
    // is compared with the expected text; 15 March 2024, the fixture's date, is a Friday.
    const Case cases[] = {
        {"en_US", DatePickerMode::Date, {C::Month, C::Day, C::Year}, C::Month, "March"},
        {"de_DE", DatePickerMode::Date, {C::Day, C::Month, C::Year}, C::Month, "März"},
        {"ja_JP", DatePickerMode::Date, {C::Year, C::Month, C::Day}, C::Year, "2024年"},
        {"en_US", DatePickerMode::Time, {C::Hour, C::Minute, C::AmPm}, C::AmPm, "AM"},
        {"en_GB", DatePickerMode::Time, {C::Hour, C::Minute}, C::Hour, "10"},
        {"de_DE",
         DatePickerMode::DateAndTime,
         {C::DateOfYear, C::Hour, C::Minute},
         C::DateOfYear,
         "Fr., 15. März"},
        {"en_US",
         DatePickerMode::DateAndTime,
         {C::DateOfYear, C::Hour, C::Minute, C::AmPm},
         C::DateOfYear,
         "Fri, Mar 15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " mode " + std::to_string(static_cast<int>(c.mode)));
        picker->setLocale(base::Locale(c.locale));
        picker->setDatePickerMode(c.mode);
        EXPECT_EQ(picker->components(), c.components);
        EXPECT_EQ(shown(c.probe), c.shown);
    }
    // The day of the clock's now reads as today.
    picker->setDate(base::Date::now());
    EXPECT_EQ(shown(DatePickerComponent::DateOfYear), "Today");
}

TEST_F(DatePickerTest, TwelveHourClockShowsOneToTwelveAndTheHalfOfTheDay) {
    picker->setDatePickerMode(DatePickerMode::Time);
    // Five past midnight: hour 0 reads as 12 AM on a twelve-hour wheel, just as 13 below reads as
    // 1 PM.
    picker->setDate(at("2024-03-15T00:05:00Z"));
    EXPECT_EQ(shown(DatePickerComponent::Hour), "12");
    EXPECT_EQ(shown(DatePickerComponent::Minute), "05");
    EXPECT_EQ(shown(DatePickerComponent::AmPm), "AM");
    picker->setDate(at("2024-03-15T13:45:00Z"));
    EXPECT_EQ(shown(DatePickerComponent::Hour), "1");
    EXPECT_EQ(shown(DatePickerComponent::AmPm), "PM");
    // The picker's time zone decides the wall time.
    picker->setTimeZone(base::TimeZone::named("Asia/Tokyo"));
    // Tokyo is nine hours ahead: 13:45 GMT is 22:45 there, or 10 PM. The date itself stays the
    // same instant.
    EXPECT_EQ(shown(DatePickerComponent::Hour), "10");
    EXPECT_EQ(shown(DatePickerComponent::AmPm), "PM");
    EXPECT_TRUE(changes.empty());
}

TEST_F(DatePickerTest, DateIsClampedToTheLimits) {
    // The current date, 15 March, lies before the new minimum, so setting the limit moves it at
    // once, without a call to setDate.
    picker->setMinimumDate(at("2024-03-20T00:00:00Z"));
    EXPECT_EQ(iso(picker->date()), "2024-03-20T00:00:00");
    picker->setMaximumDate(at("2024-04-01T12:00:00Z"));
    picker->setDate(at("2025-01-01T00:00:00Z"));
    EXPECT_EQ(iso(picker->date()), "2024-04-01T12:00:00");
    // The animated form is clamped as well, and date() gives the final value without waiting for
    // the wheel.
    picker->setDate(at("2020-01-01T00:00:00Z"), true);
    EXPECT_EQ(iso(picker->date()), "2024-03-20T00:00:00");
    picker->setMaximumDate(std::nullopt);
    picker->setDate(at("2030-06-01T08:00:00Z"));
    EXPECT_EQ(iso(picker->date()), "2030-06-01T08:00:00");
    EXPECT_TRUE(changes.empty());  // only the user's changes send valueChanged
}

TEST_F(DatePickerTest, TurningAWheelChangesTheDateAndSendsValueChanged) {
    picker->setDatePickerMode(DatePickerMode::Date);
    // Drag the year wheel down by two rows: two years back.
    gfx::Point p = middleOf(DatePickerComponent::Year);
    auto f = finger(*window, p);
    f.moveBy(0, 2 * 32, 16, 0.05);
    // Holding the finger still for 0.3 seconds takes away its speed, so the lift does not flick
    // the wheel on. The drag of 2 * 32 = 64 points then stands for exactly two rows, from 2024 to
    // 2022.
    f.moveTo({p.x, p.y + 2 * 32}, 0.3);
    f.lift();
    settle();
    EXPECT_EQ(shown(DatePickerComponent::Year), "2022");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], "2022-03-15T10:30:00");
    // A tap on the next month turns that wheel.
    tapRow(DatePickerComponent::Month, 1);
    EXPECT_EQ(shown(DatePickerComponent::Month), "April");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1], "2022-04-15T10:30:00");
}

TEST_F(DatePickerTest, AWheelTurnedPastTheMaximumTurnsBackAndTheDateStaysInside) {
    picker->setDatePickerMode(DatePickerMode::Time);
    picker->setMaximumDate(at("2024-03-15T10:40:00Z"));
    int64_t minute = picker->indexOfComponent(DatePickerComponent::Minute);
    int64_t row = picker->pickerView()->selectedRowInComponent(minute);
    // The maximum itself is still allowed. From 10:30, ten rows on is 10:40 and eleven rows on is
    // 10:41.
    EXPECT_TRUE(picker->isRowEnabled(row + 10, minute));   // 10:40
    EXPECT_FALSE(picker->isRowEnabled(row + 11, minute));  // 10:41 is after the maximum
    tapRow(DatePickerComponent::Minute, 3);                // 10:33
    EXPECT_EQ(changes.back(), "2024-03-15T10:33:00");
    // Flick the minute wheel far forward: the date stops at the maximum.
    gfx::Point p = middleOf(DatePickerComponent::Minute);
    auto f = finger(*window, {p.x, p.y + 60});
    // Moving up by 120 points brings later minutes into the band, and the quick lift leaves the
    // wheel speed to run on past 10:40.
    f.moveBy(0, -120, 6, 0.01);
    f.lift(0.005);
    settle();
    EXPECT_EQ(iso(picker->date()), "2024-03-15T10:40:00");
    EXPECT_EQ(changes.back(), "2024-03-15T10:40:00");
    EXPECT_EQ(shown(DatePickerComponent::Minute), "40");
    // Checks that the wheel has really come back: its offset must be that of the selected row, not
    // a place between rows or beyond the limit. The row is asked for again because the one read at
    // the start stood for minute 30.
    EXPECT_NEAR(wheel(DatePickerComponent::Minute)->contentOffset().y,
                wheel(DatePickerComponent::Minute)
                    ->contentOffsetForRow(picker->pickerView()->selectedRowInComponent(minute))
                    .y,
                1e-6);
}

TEST_F(DatePickerTest, ADayTheNewMonthLacksBecomesItsLastDay) {
    picker->setDatePickerMode(DatePickerMode::Date);
    picker->setDate(at("2024-01-31T09:00:00Z"));
    int64_t day = picker->indexOfComponent(DatePickerComponent::Day);
    // 31 January would become 31 February, so the day drops to 29 and the month stays as chosen,
    // instead of running over into March.
    tapRow(DatePickerComponent::Month, 1);  // February 2024 has 29 days
    EXPECT_EQ(iso(picker->date()), "2024-02-29T09:00:00");
    EXPECT_EQ(shown(DatePickerComponent::Day), "29");
    int64_t row = picker->pickerView()->selectedRowInComponent(day);
    EXPECT_FALSE(picker->isRowEnabled(row + 1, day));  // the 30th is greyed
    tapRow(DatePickerComponent::Day, 1);               // and turns back
    EXPECT_EQ(iso(picker->date()), "2024-02-29T09:00:00");
    EXPECT_EQ(shown(DatePickerComponent::Day), "29");
}

TEST_F(DatePickerTest, MinuteIntervalStepsTheMinuteWheel) {
    picker->setDatePickerMode(DatePickerMode::Time);
    picker->setMinuteInterval(15);
    int64_t minute = picker->indexOfComponent(DatePickerComponent::Minute);
    // An interval of 15 gives 60 / 15 = 4 rows an hour. The wheel may repeat them, but has to hold
    // whole rounds, or the sequence would break where it starts again.
    EXPECT_EQ(picker->pickerView()->numberOfRowsInComponent(minute) % 4, 0);
    EXPECT_EQ(shown(DatePickerComponent::Minute), "30");
    tapRow(DatePickerComponent::Minute, 1);
    EXPECT_EQ(changes.back(), "2024-03-15T10:45:00");
    // 60 / 7 leaves a remainder of 4, so the value is refused and 15 stays in force.
    picker->setMinuteInterval(7);  // does not divide an hour: ignored
    EXPECT_EQ(picker->minuteInterval(), 15);
}

TEST_F(DatePickerTest, HourWheelGoesRoundWithoutEnd) {
    picker->setDatePickerMode(DatePickerMode::Time);
    picker->setDate(at("2024-03-15T11:30:00Z"));
    // The hour wheel does not touch AM or PM. Going from 11 AM to 12 therefore leads back to 00:30
    // on the same day, not on to noon, and the next row gives 01:30.
    tapRow(DatePickerComponent::Hour, 1);  // 11 -> 12 on the wheel; still AM: 00:30
    EXPECT_EQ(shown(DatePickerComponent::Hour), "12");
    EXPECT_EQ(changes.back(), "2024-03-15T00:30:00");
    tapRow(DatePickerComponent::Hour, 1);  // 12 -> 1
    EXPECT_EQ(shown(DatePickerComponent::Hour), "1");
    EXPECT_EQ(changes.back(), "2024-03-15T01:30:00");
}

TEST_F(DatePickerTest, CountDownTimerKeepsAtLeastAMinute) {
    picker->setDatePickerMode(DatePickerMode::CountDownTimer);
    picker->setCountDownDuration(3600 + 5 * 60);
    EXPECT_EQ(shown(DatePickerComponent::CountDownHours), "1 hour");
    EXPECT_EQ(shown(DatePickerComponent::CountDownMinutes), "5 min");
    // Going from 1 hour to 0 leaves the minutes alone: 3900 seconds become 300.
    tapRow(DatePickerComponent::CountDownHours, -1);
    EXPECT_DOUBLE_EQ(picker->countDownDuration(), 5 * 60);
    // Zero is raised to the shortest duration, 60 seconds, and not rejected, which would have left
    // 300.
    picker->setCountDownDuration(0);
    EXPECT_DOUBLE_EQ(picker->countDownDuration(), 60);
}

}  // namespace
