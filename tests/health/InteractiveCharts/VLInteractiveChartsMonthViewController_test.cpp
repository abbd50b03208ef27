// The chart's month picker over a real store: dots only on days with
// samples (for activity, with a summary), in the sample colour; none without
// a type; Today and Done.

#include "InteractiveCharts/VLInteractiveChartsMonthViewController.h"

#include <gtest/gtest.h>

#include "../Providers/ProviderTestSupport.h"
#include "base/Make.h"
#include "health/PVObjectType.h"

using provider_test::at;

namespace {

// Keeps every reported date in arrival order, so a test can check how many reports came as well as
// what they carried.
struct Recorder : VLTodayMonthViewControllerDelegate {
    void monthViewControllerDidSelectDate(VLTodayMonthViewController&, base::Date date) override {
        picked.push_back(date);
    }
    void didTapBackButtonForMonthViewController(VLTodayMonthViewController&) override {}
    std::vector<base::Date> picked;
};

class ChartMonthViewTest : public provider_test::StoreFixture {
  protected:
    // Each call builds a fresh picker with no type, colour or delegate set. The start date lies in
    // the month that dotsOfMarch asks about, and in the past, so a move to today is visible.
    std::shared_ptr<VLInteractiveChartsMonthViewController> picker() {
        return base::make<VLInteractiveChartsMonthViewController>(profile_,
                                                                  at("2024-03-10T00:00:00Z"));
    }

    // The indicator views handed back for every day of March, once `expected`
    // of them have come (the day queries answer on store threads).
    std::vector<std::shared_ptr<ui::View>> dotsOfMarch(VLInteractiveChartsMonthViewController& m,
                                                       size_t expected = 0) {
        // The callbacks below capture this local by reference, so every answer has to land before
        // the method returns.
        std::vector<std::shared_ptr<ui::View>> dots;
        for (int day = 1; day <= 31; ++day) {
            // Asks at noon UTC: day 1 gives March 1 12:00 and day 31 adds 30 * 86400 seconds to
            // give March 31 12:00. The indicators are later compared with these same noon dates,
            // not with sample times.
            const base::Date date =
                at("2024-03-01T12:00:00Z").addingTimeInterval((day - 1) * 86400.0);
            m.calendarScrollViewControllerAccessoryViewForDate(
                *m.calendarScrollViewController(), date,
                [&](std::shared_ptr<ui::View> view) { dots.push_back(view); });
        }
        // This waits for a minimum only. With `expected` at 0 it is true at once, and the draining
        // below does all the waiting.
        EXPECT_TRUE(runUntil([&] { return dots.size() >= expected; }));
        // An empty block run synchronously waits behind work already on the store queue; the main
        // loop then delivers what that work posted. A surplus dot therefore still reaches the
        // result and breaks the exact checks in the tests.
        store_->queue()->sync([] {});
        base::RunLoop::main().runUntilIdle();
        return dots;
    }
};

TEST_F(ChartMonthViewTest, DotsExactlyTheDaysWithSamplesInTheSampleColour) {
    // Two step samples share March 17, which must give one dot and not two. The heart rate sample
    // on March 5 shows that another type's days stay bare.
    save({quantity("PVQuantityTypeIdentifierStepCount", 10, "count", "2024-03-03T08:00:00Z",
                   "2024-03-03T08:30:00Z"),
          quantity("PVQuantityTypeIdentifierStepCount", 10, "count", "2024-03-17T20:00:00Z",
                   "2024-03-17T21:00:00Z"),
          quantity("PVQuantityTypeIdentifierStepCount", 10, "count", "2024-03-17T22:00:00Z",
                   "2024-03-17T23:00:00Z"),
          quantity("PVQuantityTypeIdentifierHeartRate", 60, "count/min", "2024-03-05T08:00:00Z",
                   "2024-03-05T08:00:00Z")});
    auto month = picker();
    month->loadViewIfNeeded();
    const gfx::Color orange = gfx::Color::systemOrange();
    month->setSampleType(
        health::PVObjectType::quantityTypeForIdentifier("PVQuantityTypeIdentifierStepCount"));
    month->setSampleColor(orange);
    auto dots = dotsOfMarch(*month, 2);
    ASSERT_EQ(dots.size(), 2u);
    std::vector<base::Date> days;
    for (const auto& view : dots) {
        auto indicator =
            std::dynamic_pointer_cast<VLInteractiveChartsMonthViewControllerIndicatorView>(view);
        ASSERT_NE(indicator, nullptr);
        days.push_back(indicator->date());
        // In a 40 by 20 frame a 10 point dot is centred at x = (40 - 10) / 2 = 15 and y = (20 -
        // 10) / 2 = 5.
        indicator->setFrame({0, 0, 40, 20});
        indicator->layoutIfNeeded();
        EXPECT_EQ(indicator->dotView()->frame(), (gfx::Rect{15, 5, 10, 10}));
        EXPECT_EQ(indicator->dotView()->backgroundColor(), orange);
    }
    // The answers may come in any order, so the dates are sorted before the comparison.
    std::sort(days.begin(), days.end());
    EXPECT_EQ(days,
              (std::vector<base::Date>{at("2024-03-03T12:00:00Z"), at("2024-03-17T12:00:00Z")}));

    // Without a type: no dots.
    auto untyped = picker();
    untyped->loadViewIfNeeded();
    EXPECT_TRUE(dotsOfMarch(*untyped).empty());
}

TEST_F(ChartMonthViewTest, TheActivityTypeDotsTheDaysWithASummary) {
    // The first argument is the day of March, so the dots are due on the 4th and the 19th.
    saveSummaries(
        {provider_test::marchSummary(4, 300, 0, 0), provider_test::marchSummary(19, 300, 0, 0)});
    auto month = picker();
    month->loadViewIfNeeded();
    month->setSampleType(health::PVObjectType::activityCacheType());
    auto dots = dotsOfMarch(*month, 2);
    std::vector<base::Date> days;
    for (const auto& view : dots) {
        auto indicator =
            std::dynamic_pointer_cast<VLInteractiveChartsMonthViewControllerIndicatorView>(view);
        ASSERT_NE(indicator, nullptr);
        days.push_back(indicator->date());
    }
    std::sort(days.begin(), days.end());
    EXPECT_EQ(days,
              (std::vector<base::Date>{at("2024-03-04T12:00:00Z"), at("2024-03-19T12:00:00Z")}));
}

TEST_F(ChartMonthViewTest, TodayScrollsToTodayAndDoneReportsTheCurrentDate) {
    auto month = picker();
    auto recorder = std::make_shared<Recorder>();
    month->setDelegate(recorder);
    month->loadViewIfNeeded();
    EXPECT_EQ(month->titleAlignment(), 1);
    month->didTapTodayButton();
    // The picker was opened on a day in March 2024, so only the tap can have brought the current
    // date to today.
    EXPECT_TRUE(base::Calendar::current().isDateInToday(month->currentDate()));
    // Dismissing is what reports the date to the delegate, once, and it is the date left by the
    // Today tap.
    month->dismissViewController();
    ASSERT_EQ(recorder->picked.size(), 1u);
    EXPECT_EQ(recorder->picked[0], month->currentDate());
}

}  // namespace
