// The front side's detail area: layouts cached by whole-point size, three
// pages that swipe round without end and rest on the middle slot, their
// slot orders mirrored for right-to-left, the page kept when three pages
// become two, the saved page across launches, and the page-control taps.

#include <gtest/gtest.h>

#include "StockDetailScrollView.h"
#include "StockInfoView.h"
#include "StockNewsView.h"
#include "StocksMainController.h"
#include "StocksStatusView.h"
#include "StocksViewController.h"
#include "base/UserDefaults.h"
#include "stocks/StockChartView.h"
#include "stocks/StocksLayout.h"
#include "support/Finger.h"
#include "support/ZuroziAppFixture.h"
#include "ui/controls/PageControl.h"
#include "ui/views/Window.h"

namespace {

using zurozi_testing::ZuroziAppTest;

// Swipes, taps, rotates and relaunches the front side and checks which detail view ends up at the
// scroll view's visible origin. Pages are numbered 0 for info, 1 for chart and 2 for news, and the
// page dot, the saved default and currentPageIndex() share these numbers. With three pages the
// views are put in new slots round the current one, so the scroll view can rest one width in after
// each swipe. A test that launches again must first clear the window's root controller and reset
// the shared controller, or the old front side would carry over.
class FrontSideTest : public ZuroziAppTest {
  protected:
    void SetUp() override { useDevice("390x844"); }
    std::shared_ptr<StocksViewController> front() const {
        return controller()->frontSideViewController();
    }
    // Both tests that use this call it before launch(), so the front side is built with the
    // direction already in force.
    void rightToLeft() {
        ui::Screen::main()->updateSystemTraits(ui::TraitCollection::withLayoutDirection(
            ui::TraitEnvironmentLayoutDirection::RightToLeft));
    }
    // The detail page whose view sits at the scroll view's visible origin.
    std::string visiblePage() const {
        auto scroll = front()->scrollView();
        double x = scroll->contentOffset().x;
        std::vector<std::pair<std::string, std::shared_ptr<ui::View>>> views = {
            {"info", front()->infoView()},
            {"chart", front()->chartView()},
            {"news", front()->newsView()}};
        for (const auto& [name, view] : views) {
            // A view counts only if it is in the scroll view, not hidden and within half a point
            // of the offset, which allows for rounding. Between two pages nothing matches and "?"
            // comes back, which no test expects.
            if (view->superview() == scroll && !view->isHidden() &&
                std::abs(view->frame().minX() - x) < 0.5 && view->frame().minY() == 0)
                return name;
        }
        return "?";
    }
    std::vector<std::string> slots() const {
        std::vector<std::string> out;
        for (const auto& view : front()->scrollViewSubviews()) {
            // Any view that is neither info nor news is reported as the chart, so the names rely
            // on the slots holding just these three views.
            out.push_back(view == front()->infoView()   ? "info"
                          : view == front()->newsView() ? "news"
                                                        : "chart");
        }
        return out;
    }
    // A horizontal swipe across the detail area (dx > 0: the finger moves right).
    void swipe(double dx) {
        // Converting to a null view gives window coordinates, which the finger needs because it
        // touches the window.
        gfx::Rect area =
            front()->scrollView()->convertRectToView(front()->scrollView()->bounds(), nullptr);
        // Starting half the distance to one side keeps the swipe centred: with dx = 200 the finger
        // goes from 100 points left of the middle to 100 points right of it.
        gfx::Point start(area.midX() - dx / 2, area.midY());
        testing_support::Finger finger(*app->window(), env.clock.clock(), start);
        finger.moveBy(dx, 0, 10);
        finger.lift();
        // Gives the scroll view time to come to rest and the slots time to be rearranged before a
        // test looks at them.
        pass(1);
    }
    int dot() const { return front()->statusView()->pageControl()->currentPage(); }
};

TEST(LayoutCacheKey, WholePointsAndTheKindOfLayout) {
    EXPECT_EQ(StocksViewController::layoutCacheKey({375, 667}, false), "375-667-regular");
    EXPECT_EQ(StocksViewController::layoutCacheKey({667, 375}, true), "667-375-fullscreen");
    EXPECT_EQ(StocksViewController::layoutCacheKey({667, 375}, false), "667-375-regular");
    // The fraction is cut off, not rounded: 414.6 gives 414.
    EXPECT_EQ(StocksViewController::layoutCacheKey({414.6, 736}, false), "414-736-regular");
}

TEST_F(FrontSideTest, LayoutsAreCachedAndPortraitNeverUsesTheFullScreenOne) {
    launch({"ALPH"});
    pass(0);
    auto a = front()->layoutForSize({375, 667});
    // Both sizes cut down to 375-667, so the same cached object must come back; the comparison is
    // by pointer.
    EXPECT_EQ(front()->layoutForSize({375.4, 667.9}), a) << "the same whole-point size";
    EXPECT_EQ(front()->layoutForSize({375, 667}, false), a);
    // The size is the same and only the kind differs, so a key without the kind would return one
    // layout for both.
    EXPECT_NE(front()->layoutForSize({667, 375}, true), front()->layoutForSize({667, 375}, false));
    EXPECT_EQ(front()->layoutForSize({375, 667}), front()->layoutForSize({375, 667}, false));
}

TEST_F(FrontSideTest, SwipesGoRoundInBothDirectionsAndRestOnTheMiddleSlot) {
    launch({"ALPH"});
    settleLoads();
    ASSERT_EQ(visiblePage(), "info") << "a missing saved page shows the statistics";
    double width = front()->scrollView()->bounds().width();
    struct Step {
        double dx;
        const char* page;
        int dot;
    } steps[] = {{+200, "news", 2}, {-200, "info", 0}, {-200, "chart", 1},
                 {-200, "news", 2}, {-200, "info", 0}, {+200, "news", 2}};
    // Finger right goes one page back and finger left one page on, counted round three: from 0,
    // +200 gives (0 - 1 + 3) % 3 = 2, news; then -200 gives (2 + 1) % 3 = 0, info.
    for (const auto& step : steps) {
        swipe(step.dx);
        EXPECT_EQ(visiblePage(), step.page) << "after " << step.dx;
        // Each swipe must end one width in, or the next one would have no neighbour to show on one
        // side.
        EXPECT_DOUBLE_EQ(front()->scrollView()->contentOffset().x, width) << "the middle slot";
        EXPECT_EQ(dot(), step.dot);
        EXPECT_EQ(front()->currentPageIndex(), step.dot);
    }
}

// Left to right, the slots hold the page before, the current page and the page after, so page 0
// has news on its left. Right to left swaps the outer two, and the current page keeps the middle
// slot in both.
TEST_F(FrontSideTest, SlotOrdersFollowThePageAndMirrorForRightToLeft) {
    struct Case {
        bool rtl;
        int page;
        std::vector<std::string> slots;
    } cases[] = {
        {false, 0, {"news", "info", "chart"}}, {false, 1, {"info", "chart", "news"}},
        {false, 2, {"chart", "news", "info"}}, {true, 0, {"chart", "info", "news"}},
        {true, 1, {"news", "chart", "info"}},  {true, 2, {"info", "news", "chart"}},
    };
    for (bool rtl : {false, true}) {
        SCOPED_TRACE(rtl ? "right-to-left" : "left-to-right");
        if (rtl) {
            // The first launch must be gone before the direction changes, so that the second
            // builds a new front side.
            app->window()->setRootViewController(nullptr);
            StocksMainController::resetSharedStocksController();
            rightToLeft();
        }
        launch({"ALPH"});
        pass(0);
        for (const auto& c : cases) {
            if (c.rtl != rtl)
                continue;
            front()->setCurrentPageIndex(c.page);
            EXPECT_EQ(slots(), c.slots) << "page " << c.page;
            EXPECT_EQ(front()->currentPageIndex(), c.page);
        }
        // The last case run in either direction was page 2, so the slots must still be those of
        // cases[2] or cases[5].
        front()->setCurrentPageIndex(3);
        EXPECT_EQ(slots(), (rtl ? cases[5] : cases[2]).slots) << "a page past the end is ignored";
    }
}

TEST_F(FrontSideTest, RightToLeftSwipesAreMirroredAndTheDotFollowsFromTheNewsPage) {
    rightToLeft();
    // Stored before the launch because the front side picks its first page from this default as it
    // starts.
    base::UserDefaults::standardUserDefaults()->setInteger(
        2, StocksViewController::kSavedDetailViewTypeKey);
    launch({"ALPH"});
    settleLoads();
    ASSERT_EQ(visiblePage(), "news");
    EXPECT_EQ(dot(), 2);
    // The finger moving left shows what lies to the right: in right-to-left,
    // the page before (the mirror of left-to-right, where it is the page after).
    struct Step {
        double dx;
        const char* page;
        int dot;
    } steps[] = {{-200, "chart", 1},
                 {-200, "info", 0},
                 {+200, "chart", 1},
                 {+200, "news", 2},
                 {+200, "info", 0}};
    // The page falls from 2 to 0 with two swipes left and climbs back with two swipes right; the
    // last swipe goes past news and round to info, (2 + 1) % 3 = 0.
    for (const auto& step : steps) {
        swipe(step.dx);
        EXPECT_EQ(visiblePage(), step.page) << "after " << step.dx;
        EXPECT_EQ(dot(), step.dot);
    }
}

TEST_F(FrontSideTest, ThreePagesBecomeTwoKeepingTheNewsPage) {
    for (int page : {2, 0, 1}) {
        SCOPED_TRACE(page);
        // There is no app on the first pass, so only later passes have one to take down. The
        // device is set again because the pass before left the screen in landscape.
        if (app) {
            app->window()->setRootViewController(nullptr);
            StocksMainController::resetSharedStocksController();
            useDevice("390x844");
        }
        launch({"ALPH"});
        pass(0);
        front()->setVisibleDetailViewType(page);
        ASSERT_TRUE(app->rotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeRight));
        pass(1);
        ASSERT_EQ(front()->statusView()->numberOfPages(), 2);
        double width = front()->scrollView()->bounds().width();
        // The two landscape pages are chart and news, so news rests one width in and the chart at
        // 0.
        EXPECT_DOUBLE_EQ(front()->scrollView()->contentOffset().x, page == 2 ? width : 0);
        // Pages keep their three-page numbers: news is still 2, while info, which has no page of
        // its own here, gives way to the chart, 1.
        EXPECT_EQ(front()->visibleDetailViewType(), page == 2 ? 2 : 1);
    }
}

TEST_F(FrontSideTest, TheVisiblePageIsSavedForTheNextLaunch) {
    launch({"ALPH"});
    pass(0);
    front()->setVisibleDetailViewType(1);
    // Going to the background is the step that writes the page to the defaults; the check right
    // after it reads the stored value.
    app->didEnterBackground(*app);
    EXPECT_EQ(base::UserDefaults::standardUserDefaults()->integerForKey(
                  StocksViewController::kSavedDetailViewTypeKey),
              1);
    // The next launch starts there.
    app->window()->setRootViewController(nullptr);
    // Without the reset the old controller could still hold the page, and the check below would
    // not prove that it came from the defaults.
    StocksMainController::resetSharedStocksController();
    launch({"ALPH"});
    pass(0);
    EXPECT_EQ(visiblePage(), "chart");
    EXPECT_EQ(dot(), 1);
}

TEST_F(FrontSideTest, PageControlTapsStepAndDoNothingWithoutPages) {
    launch({"ALPH"});
    pass(0);
    auto status = front()->statusView();
    // Calls the status view's delegate method directly, with +1 for the next page and -1 for the
    // one before: 0 to 1 shows the chart, then 1 to 0 shows info again.
    front()->statusViewUpdatePageControlForDirection(*status, +1);
    pass(1);
    EXPECT_EQ(visiblePage(), "chart");
    front()->statusViewUpdatePageControlForDirection(*status, -1);
    pass(1);
    EXPECT_EQ(visiblePage(), "info");

    // A tablet layout has no pages: a tap must not divide by zero.
    app->window()->setRootViewController(nullptr);
    StocksMainController::resetSharedStocksController();
    useDevice("1024x1366");
    launch({"ALPH"});
    pass(0);
    ASSERT_EQ(front()->statusView()->numberOfPages(), 0);
    EXPECT_EQ(front()->statusView()->pageControl()->alpha(), 0);
    // With no pages there is nowhere to go, so the offset must be the same before and after the
    // tap.
    gfx::Point before = front()->scrollView()->contentOffset();
    front()->statusViewUpdatePageControlForDirection(*front()->statusView(), +1);
    pass(1);
    EXPECT_EQ(front()->scrollView()->contentOffset(), before);
    EXPECT_TRUE(front()->scrollView()->isHidden());
    for (const auto& divider : {front()->dividers()[3], front()->dividers()[4]})
        EXPECT_EQ(divider->alpha(), 1) << "the vertical dividers show";
}

}  // namespace
