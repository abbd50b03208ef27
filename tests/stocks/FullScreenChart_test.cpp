// The full-screen chart: the chart tap in and out of it, the carousel of
// three chart views through the list (round in both directions, mirrored
// for right-to-left), the stock at an offset, size transitions that change
// nothing, and the chart interval spread over the three charts.

#include <gtest/gtest.h>

#include "StockDetailScrollView.h"
#include "StocksListView.h"
#include "StocksMainController.h"
#include "StocksViewController.h"
#include "stocks/Stock.h"
#include "stocks/StockChartView.h"
#include "stocks/StockManager.h"
#include "stocks/StocksLayout.h"
#include "stocks/StocksPreferences.h"
#include "stocks/StocksUtilities.h"
#include "stocks/StocksWatchPreferences.h"
#include "support/Finger.h"
#include "support/ZuroziAppFixture.h"
#include "ui/gestures/TapGestureRecognizer.h"
#include "ui/views/Window.h"

namespace {

using zurozi_testing::ZuroziAppTest;

// The helpers read everything through the controller's front-side view controller at the moment of
// the call, so a test can rotate or reselect and still see the present state. Gestures go in
// through a simulated finger on the app's window, which means that the points have to be in window
// coordinates.
class FullScreenChartTest : public ZuroziAppTest {
  protected:
    std::shared_ptr<StocksViewController> front() const {
        return controller()->frontSideViewController();
    }
    // The device has to be chosen before the launch, and the launch needs a turn before the
    // rotation. The ASSERT leaves only this helper when the rotation is refused; the calling test
    // goes on, which is why the tests check the resulting layout themselves.
    void launchTurned(const std::string& device, const std::vector<std::string>& symbols) {
        useDevice(device);
        launch(symbols);
        pass(0);
        ASSERT_TRUE(app->rotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeRight));
        pass(1);
    }
    // No time passes in here after the finger lifts, so the caller can look at the turn while it
    // is still running.
    void tapChart() {
        auto chart = front()->chartView();
        gfx::Point centre =
            chart->convertPointToView({chart->bounds().midX(), chart->bounds().midY()}, nullptr);
        testing_support::Finger finger(*app->window(), env.clock.clock(), centre);
        finger.lift(0.05);
    }
    // The path is centred on the scroll view: with dx = -200 the finger goes down 100 points right
    // of the middle and lifts 100 points left of it. The closing second lets paging settle, so
    // callers can read the selection at once.
    void swipe(double dx) {
        auto scroll = front()->scrollView();
        gfx::Rect area = scroll->convertRectToView(scroll->bounds(), nullptr);
        testing_support::Finger finger(*app->window(), env.clock.clock(),
                                       {area.midX() - dx / 2, area.midY()});
        finger.moveBy(dx, 0, 10);
        finger.lift();
        pass(1);
    }
    // No selection reads as an empty string, so a comparison fails with a readable message instead
    // of dereferencing null.
    std::string selected() const {
        return controller()->selectedStock() ? controller()->selectedStock()->symbol() : "";
    }
    // The symbols come in the order of chartViews(), which is the order of the slots from left to
    // right and not the order of the list. Index 1 is the middle slot, the one on show.
    std::vector<std::string> chartStocks() const {
        std::vector<std::string> out;
        for (const auto& chart : front()->chartViews())
            out.push_back(chart->stock() ? chart->stock()->symbol() : "");
        return out;
    }
};

TEST_F(FullScreenChartTest, AChartTapGoesFullScreenInAFewTenthsAndASecondTapReturns) {
    launchTurned("390x844", {"ALPH", "BRVO"});
    // Kept as a pointer because the end of the test compares identity: the second tap has to bring
    // back this same layout object, not merely an equal one.
    auto regular = front()->currentLayout();
    ASSERT_TRUE(regular->chartViewHasTapGesture());
    ASSERT_FALSE(regular->isFullScreenChart());
    tapChart();
    EXPECT_TRUE(front()->isAnimatingRotation());
    // The duration is cut in two: at the half the turn must still be running, and the rest plus
    // 0.01 lands just past its end.
    pass(StocksViewController::kChartTapDuration / 2);
    EXPECT_TRUE(front()->isAnimatingRotation()) << "still turning";
    pass(StocksViewController::kChartTapDuration / 2 + 0.01);
    EXPECT_FALSE(front()->isAnimatingRotation());
    ASSERT_TRUE(front()->currentLayout()->isFullScreenChart());
    EXPECT_TRUE(front()->listView()->isHidden());
    EXPECT_EQ(front()->blackView()->alpha(), 1);
    EXPECT_EQ(front()->chartView()->displayMode(), StockChartDisplayMode::FullScreen);
    EXPECT_EQ(front()->visibleDetailViewType(), StocksViewController::ChartPage);

    tapChart();
    pass(StocksViewController::kChartTapDuration + 0.01);
    EXPECT_EQ(front()->currentLayout(), regular);
    EXPECT_FALSE(front()->listView()->isHidden());
    EXPECT_EQ(front()->chartView()->displayMode(), StockChartDisplayMode::Landscape);
}

TEST_F(FullScreenChartTest, TheCarouselGoesRoundTheListInBothDirections) {
    launchTurned("375x667", {"ALPH", "BRVO", "CRLN"});
    // On this screen turning the device is enough to get the full-screen chart, so no tap is
    // needed. The 390x844 device of the test before gets a regular landscape layout that is not
    // full screen.
    ASSERT_TRUE(front()->currentLayout()->isFullScreenChart()) << "the regular landscape layout";
    ASSERT_EQ(selected(), "ALPH");
    // With the first stock in the middle, the left slot already wraps to the last one.
    EXPECT_EQ(chartStocks(), (std::vector<std::string>{"CRLN", "ALPH", "BRVO"}));
    struct Step {
        double dx;
        // A negative dx drags the content left and brings in the next stock. The third step wraps
        // from CRLN to ALPH, and the fourth wraps back from ALPH to CRLN.
        const char* selected;
    } steps[] = {{-200, "BRVO"}, {-200, "CRLN"}, {-200, "ALPH"}, {+200, "CRLN"}, {+200, "BRVO"}};
    for (const auto& step : steps) {
        swipe(step.dx);
        EXPECT_EQ(selected(), step.selected) << "after " << step.dx;
        // After each swipe the chart on show has to be the middle slot again; otherwise there
        // would be no neighbour left to swipe to on one side.
        EXPECT_EQ(front()->chartView(), front()->chartViews()[1]);
        EXPECT_EQ(front()->chartView()->stock()->symbol(), step.selected);
    }
    // The last step ends on BRVO, the middle of the list, so here the slots match the list order
    // with no wrapping.
    EXPECT_EQ(chartStocks(), (std::vector<std::string>{"ALPH", "BRVO", "CRLN"}));
}

TEST_F(FullScreenChartTest, RightToLeftMirrorsTheCarousel) {
    useDevice("375x667");
    // The direction is set before the launch, so the views are built under right-to-left traits
    // from the start.
    ui::Screen::main()->updateSystemTraits(
        ui::TraitCollection::withLayoutDirection(ui::TraitEnvironmentLayoutDirection::RightToLeft));
    launch({"ALPH", "BRVO", "CRLN"});
    pass(0);
    ASSERT_TRUE(app->rotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeRight));
    pass(1);
    // The next stock sits on the left and the previous one on the right. For ALPH, the first of
    // three, the previous one wraps to CRLN.
    EXPECT_EQ(chartStocks(), (std::vector<std::string>{"BRVO", "ALPH", "CRLN"}));
    swipe(-200);
    EXPECT_EQ(selected(), "CRLN") << "the right slot holds the previous stock";
    // From CRLN each swipe to the right now steps forward: first it wraps to ALPH, then it reaches
    // BRVO.
    swipe(+200);
    swipe(+200);
    EXPECT_EQ(selected(), "BRVO");
}

TEST_F(FullScreenChartTest, OneStockFillsAllThreeCharts) {
    launchTurned("375x667", {"ALPH"});
    // With one stock both neighbours wrap to the stock itself, so no slot is left empty and a
    // swipe keeps the selection.
    EXPECT_EQ(chartStocks(), (std::vector<std::string>{"ALPH", "ALPH", "ALPH"}));
    swipe(-200);
    EXPECT_EQ(selected(), "ALPH");
}

TEST_F(FullScreenChartTest, StocksAtAnOffsetCycleAndToleranceASelectionOutsideTheList) {
    launch({"ALPH", "BRVO", "CRLN"});
    pass(0);
    struct Case {
        int64_t offset;
        // Offsets count from the selected ALPH and wrap modulo 3. 5 gives index 2, CRLN. -7 leaves
        // a remainder of -1 in C++, which has to be raised by 3 to reach index 2, CRLN again.
        const char* symbol;
    } cases[] = {{0, "ALPH"}, {1, "BRVO"}, {-1, "CRLN"}, {-2, "BRVO"}, {5, "CRLN"}, {-7, "CRLN"}};
    for (const auto& c : cases)
        EXPECT_EQ(front()->stockWithOffset(c.offset)->symbol(), c.symbol) << c.offset;
    // A stock that is not listed counts as the first.
    front()->listView()->setSelectedStock(std::make_shared<Stock>("ZZZZ"));
    // The unlisted ZZZZ stands at index 0, so one step on is index 1, BRVO.
    EXPECT_EQ(front()->stockWithOffset(1)->symbol(), "BRVO");
    // An empty list has no length to wrap by, so the answer is null rather than a stock.
    stocks_testing::StocksEnvironment::setList({});
    EXPECT_EQ(front()->stockWithOffset(1), nullptr);
}

TEST_F(FullScreenChartTest, ATransitionToWhatIsInForceHidesNothing) {
    launch({"ALPH", "BRVO"});
    pass(0);
    auto layout = front()->currentLayout();
    // The size passed is the one the view already has, so there is nothing to animate and the
    // charts must stay visible.
    front()->viewWillTransitionToSize(front()->view()->bounds().size, nullptr);
    EXPECT_FALSE(front()->isAnimatingRotation());
    EXPECT_EQ(front()->currentLayout(), layout);
    for (const auto& chart : front()->chartViews())
        EXPECT_FALSE(chart->isHidden());
}

TEST_F(FullScreenChartTest, APortraitTargetAsTallAsTheScreenIsLaidOutWithoutTheStatusBar) {
    useDevice("375x667");
    launch({"ALPH"});
    pass(0);
    // As tall as the screen: the layout asked for is 20 points shorter.
    front()->viewWillTransitionToSize({375, 667}, nullptr);
    auto shorter = front()->layoutForSize({375, 667 - kStatusBarHeight});
    EXPECT_EQ(front()->currentLayout(), front()->layoutForSize(front()->view()->bounds().size))
        << "the animate step lays out for the real safe area";
    // 667 less the 20 points of the status bar is 647.
    EXPECT_EQ(shorter->size(), gfx::Size(375, 647));
    EXPECT_FALSE(front()->isAnimatingRotation());
}

TEST_F(FullScreenChartTest, AnIntervalPickedOnTheMiddleChartReachesTheSideChartsOnce) {
    launch({"ALPH", "BRVO"});
    pass(0);
    auto middle = front()->chartView();
    // The pick below has to differ from the interval in force, or it would prove nothing.
    ASSERT_EQ(middle->selectedInterval(), 4) << "the default interval";
    middle->pickInterval(2);
    auto stored =
        StocksPreferences::sharedPreferences().objectForKey(SelectedChartIntervalDefaultsKey);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->asInt64(), 2);
    // One pick is written to two stores, the app's own preferences and those for the watch, and
    // both must hold the same number.
    EXPECT_EQ(StocksWatchPreferences::sharedPreferences().userDefaults()->integerForKey(
                  StocksWatchPreferences::kChartIntervalKey),
              2);
    for (const auto& chart : front()->chartViews())
        EXPECT_EQ(chart->selectedInterval(), 2);

    // The stored interval again changes nothing.
    auto side = front()->chartViews()[0];
    // The side chart is put out of step on purpose. If the repeated notification for interval 2
    // were spread again, it would overwrite this 7 with 2, so a surviving 7 shows that the stored
    // value was compared first.
    side->setSelectedInterval(7);
    front()->stockChartViewChartIntervalDidChange(*middle, 2);
    EXPECT_EQ(side->selectedInterval(), 7);
}

}  // namespace
