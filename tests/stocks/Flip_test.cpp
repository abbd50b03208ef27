// The flip between the front side and the stand-in edit side: the automatic
// switch for an empty list, refreshes held back while flipped, the chosen
// stock brought to the front, the form sheet of large screens, the bottom
// strip in landscape, the flip back before the background snapshot, and
// the picker asked for while the back side is already up.

#include <gtest/gtest.h>

#include "StockPickerViewController.h"
#include "StocksBackSideNavigationController.h"
#include "StocksBackSideViewController.h"
#include "StocksListView.h"
#include "StocksMainController.h"
#include "StocksViewController.h"
#include "base/CrossProcessNotification.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/ObserverToken.h"
#include "base/Timer.h"
#include "stocks/Stock.h"
#include "stocks/StockManager.h"
#include "stocks/StocksPreferences.h"
#include "support/ZuroziAppFixture.h"
#include "ui/views/View.h"
#include "ui/views/Window.h"

namespace {

using zurozi_testing::ZuroziAppTest;

// Follows the controller to the back side and home again, watching the presented controller, the
// stored preferences and the server's request counts. Time moves only through the manual clock:
// pass() lets delays and presentations run, while checks placed before it see what happened at
// once. Tests that compare request counts call settleLoads() first, so that the launch's own loads
// are over. The controller releases the back side's host on the way back, so a test that needs it
// afterwards keeps its own pointer. The last test needs no app and works on three bare views.
class FlipTest : public ZuroziAppTest {
  protected:
    std::shared_ptr<ui::ViewController> presented() const {
        return controller()->presentedViewController();
    }
    // Flips to the back side and lets the presentation end.
    void flip() {
        controller()->setShowingBackside(true);
        pass(1);
        ASSERT_TRUE(controller()->backSideViewController());
        ASSERT_TRUE(controller()->backSideViewController()->isShowing());
    }
};

TEST_F(FlipTest, AnEmptyListShowsTheBackSideAfterATenthOfASecond) {
    launch({});
    // The two steps lie on either side of the delay: 0.05 s is too early, and 0.05 + 0.06 = 0.11 s
    // is past it.
    pass(0.05);
    EXPECT_FALSE(controller()->showingBackside());
    pass(0.06);
    EXPECT_TRUE(controller()->showingBackside());
    pass(1);
    auto host = controller()->backSideNavigationController();
    ASSERT_TRUE(host);
    EXPECT_EQ(presented(), host);

    // Asking again while flipped changes nothing.
    controller()->switchToBack();
    controller()->switchToBackIfNeeded();
    pass(1);
    // Compared by pointer, so a second flip that built a new host would show even if it looked the
    // same.
    EXPECT_EQ(controller()->backSideNavigationController(), host);
    EXPECT_EQ(presented(), host);
}

// The back side shows from its will-appear to its will-disappear.
TEST_F(FlipTest, DoneCountsOnlyWhileTheBackSideIsShowing) {
    launch({"ALPH"});
    settleLoads();
    controller()->setShowingBackside(true);
    // Checked before time passes: the back side already counts as showing when its presentation
    // has just begun, so Done works from then on.
    ASSERT_TRUE(controller()->backSideViewController()->isShowing());
    pass(1);
    controller()->backSideDone();
    EXPECT_FALSE(controller()->showingBackside());
    // The controller lets go of the host at once, while the dismissal is still running; the
    // presentation itself ends only after the pass below.
    EXPECT_FALSE(controller()->backSideNavigationController()) << "released on the way back";
    pass(1);
    EXPECT_FALSE(presented());
}

TEST_F(FlipTest, RefreshesAskedForWhileFlippedRunOnceOnReturnAndReArmTheTimer) {
    launch({"ALPH", "BRVO"});
    // Loads fresh quotes for the whole list, so that the first flip has no stale quote to fetch on
    // its return.
    controller()->updateStockDataForAllStocks(true, nullptr);
    settleLoads();
    // A flip that asked for nothing, with fresh quotes, fetches nothing.
    int quotes = env.server.requestCount("quotes");
    int charts = env.server.requestCount("chart");
    flip();
    controller()->backSideDone();
    pass(1);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(env.server.requestCount("quotes"), quotes);
    EXPECT_EQ(env.server.requestCount("chart"), charts);

    flip();
    // Stopped on purpose, so that a timer found after the return must have been started by the
    // flip back.
    controller()->stopStockUpdateTimer();
    controller()->updateStockData();  // as the quote timer would
    controller()->updateChartData();
    // The two requests leave nothing but these flags behind. The return acts on them and clears
    // them, so several requests made while flipped come to one load.
    EXPECT_TRUE(controller()->updateStocksOnFlipToFront());
    EXPECT_TRUE(controller()->updateChartOnFlipToFront());
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(env.server.requestCount("quotes"), quotes) << "held back while flipped";
    controller()->backSideDone();
    pass(1);
    ASSERT_TRUE(runUntil([&] { return env.server.requestCount("chart") == charts + 1; }));
    EXPECT_FALSE(controller()->updateStocksOnFlipToFront());
    EXPECT_FALSE(controller()->updateChartOnFlipToFront());
    EXPECT_TRUE(controller()->stockUpdateTimer()) << "the quote timer runs again";
    settleLoads();
    // The wait above ends as soon as the first chart request arrives; checking again after all
    // loads have settled would catch a second one.
    EXPECT_EQ(env.server.requestCount("chart"), charts + 1) << "once";
}

TEST_F(FlipTest, AChosenStockIsSelectedAfterDoneAndTheListIsSavedAndAnnounced) {
    launch({"ALPH", "BRVO"});
    settleLoads();
    int posts = 0;
    auto token =
        base::CrossProcessNotification::addObserver(StocksController::kDefaultChangedNotification,
                                                    nullptr, [&](const std::string&) { ++posts; });
    ASSERT_TRUE(token);
    flip();
    auto brvo = StockManager::sharedManager().stockWithSymbol("BRVO");
    auto picker = controller()->backSideViewController()->pickerViewController();
    // Set straight on the picker, in place of a search and a tap, because backSideDone() reads the
    // choice from there.
    picker->setChosenStock(brvo);
    controller()->backSideDone();
    // No time has passed since Done, so the stock is selected before the dismissal animation and
    // is in place when the front side comes into view.
    EXPECT_EQ(controller()->selectedStock(), brvo);
    EXPECT_FALSE(picker->chosenStock()) << "cleared";
    EXPECT_GE(controller()->stocksListView()->scrollToSelectionCount(), 1);
    // Taken while the dismissal still runs, so the wait below needs an announcement that comes
    // after this point and does not count earlier ones.
    int before = posts;
    EXPECT_EQ(StocksPreferences::sharedPreferences()
                  .objectForKey(StocksPreferences::kStocksListKey)
                  .has_value(),
              false)
        << "the list is saved only after the dismissal";
    pass(1);
    ASSERT_TRUE(runUntil([&] { return posts > before; }));
    EXPECT_TRUE(
        StocksPreferences::sharedPreferences().objectForKey(StocksPreferences::kStocksListKey));
}

TEST_F(FlipTest, TheBackSideIsAFormSheetOnLargeScreensOnly) {
    struct Case {
        const char* device;
        ui::ModalPresentationStyle style;
    } cases[] = {{"414x736", ui::ModalPresentationStyle::FormSheet},
                 {"1024x1366", ui::ModalPresentationStyle::FormSheet},
                 {"390x844", ui::ModalPresentationStyle::FullScreen},
                 {"375x667", ui::ModalPresentationStyle::FullScreen}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        useDevice(c.device);
        // The shared controller outlives a launch, so it is dropped to have the next one built for
        // the new device.
        StocksMainController::resetSharedStocksController();
        launch({"ALPH"});
        controller()->setShowingBackside(true);
        // The style is read before the pass, since it has to be set by the time the presentation
        // starts.
        EXPECT_EQ(controller()->backSideNavigationController()->modalPresentationStyle(), c.style);
        pass(1);
        // The second argument turns the animation off, and clearing the root controller then
        // leaves the window empty for the next case.
        controller()->setShowingBackside(false, false);
        app->window()->setRootViewController(nullptr);
    }
}

TEST_F(FlipTest, LandscapeHidesTheBottomStripAndItsBlur) {
    launch({"ALPH"});
    pass(0);
    // Establishes that the strip shows in portrait, so its being hidden later is the work of the
    // rotation.
    ASSERT_FALSE(controller()->bottomSafeAreaView()->isHidden());
    ASSERT_TRUE(app->rotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeRight));
    pass(1);
    EXPECT_TRUE(controller()->bottomSafeAreaView()->isHidden());
    EXPECT_TRUE(controller()->blurView()->isHidden());
    ASSERT_TRUE(app->rotateToInterfaceOrientation(ui::InterfaceOrientation::Portrait));
    pass(1);
    EXPECT_FALSE(controller()->bottomSafeAreaView()->isHidden());
    EXPECT_FALSE(controller()->blurView()->isHidden());
}

TEST_F(FlipTest, EnteringTheBackgroundWhileFlippedFlipsBackWithoutAnimation) {
    launch({"ALPH"});
    settleLoads();
    flip();
    app->didEnterBackground(*app);
    EXPECT_FALSE(controller()->showingBackside());
    // Runs the work already queued without moving the manual clock, so an animated dismissal would
    // still be on screen at the next check.
    base::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(presented()) << "gone before the snapshot, with no time passing";
}

TEST_F(FlipTest, ThePickerAskedForWhileFlippedOpensOnTheBackSideThatIsUp) {
    launch({"ALPH"});
    settleLoads();
    flip();
    auto host = controller()->backSideNavigationController();
    // The controller already presents the host, so the picker has to be presented by the host,
    // giving the chain controller, host, picker.
    controller()->showStockPickerAnimated(false);
    pass(1);
    EXPECT_EQ(controller()->backSideNavigationController(), host) << "no second host";
    EXPECT_EQ(presented(), host);
    ASSERT_TRUE(host->presentedViewController());
    EXPECT_NE(host->presentedViewController(), host);
    // Flipping back dismisses the picker first, then the back side.
    controller()->setShowingBackside(false);
    pass(1);
    // The host can still be asked because the test holds its own pointer; the controller has
    // released it by now.
    EXPECT_FALSE(host->presentedViewController());
    EXPECT_FALSE(presented());
}

TEST(RecursivelyRemoveAnimations, ClearsTheViewAndEverySubviewBelowIt) {
    // With the clock standing still, the one second animations below cannot run out by themselves
    // before they are removed.
    base::ScopedManualClock clock;
    auto root = base::make<ui::View>();
    auto child = base::make<ui::View>();
    auto grandchild = base::make<ui::View>();
    root->addSubview(child);
    child->addSubview(grandchild);
    // Inside the block each alpha becomes 0.5 in the model at once; the animation affects just
    // what is displayed on the way there.
    ui::View::animate(1, [&] {
        root->setAlpha(0.5);
        child->setAlpha(0.5);
        grandchild->setAlpha(0.5);
    });
    ASSERT_TRUE(root->hasAnimations() && child->hasAnimations() && grandchild->hasAnimations());
    recursivelyRemoveAnimations(*root);
    EXPECT_FALSE(root->hasAnimations());
    EXPECT_FALSE(child->hasAnimations());
    EXPECT_FALSE(grandchild->hasAnimations());
    // With no animation left the displayed alpha is the model's own. As no time has passed, an
    // animation still in place would show its starting value here.
    EXPECT_DOUBLE_EQ(grandchild->presentationAlpha(), 0.5) << "the model value stays";
}

}  // namespace
