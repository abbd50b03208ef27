// The tab bar controller: the bar and its items, selection by tap with the
// delegate's say, the re-tap that pops to the root, and the safe area.

#include <gtest/gtest.h>

#include "controllers/ControllerTestSupport.h"
#include "support/Finger.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/TabBarController.h"
#include "ui/controls/TabBar.h"
#include "ui/controls/TabBarItem.h"
#include "ui/views/View.h"

using namespace ui;
using controller_test::ControllerTest;
using controller_test::Recorder;
using Log = std::vector<std::string>;

namespace {

// Answers the tab bar controller's question and logs both callbacks by title, so a test can check
// their order as well as the outcome. A controller without a title is logged as "?".
class Delegate : public TabBarControllerDelegate {
  public:
    // Null by default, so no tab matches it and selection is allowed until a test names a
    // controller here.
    std::shared_ptr<ViewController> refused;
    Log heard;
    bool shouldSelectViewController(TabBarController&,
                                    const std::shared_ptr<ViewController>& vc) override {
        heard.push_back("should " + vc->title().value_or("?"));
        return vc != refused;
    }
    void didSelectViewController(TabBarController&,
                                 const std::shared_ptr<ViewController>& vc) override {
        heard.push_back("did " + vc->title().value_or("?"));
    }
};

// The first tab is nav, which wraps a. Selection checks therefore compare with nav, while the
// appearance log speaks of A.
class TabBarControllerTest : public ControllerTest {
  protected:
    std::shared_ptr<Recorder> a = recorder("A");
    // Members are initialised in declaration order, so a must stay above nav, which takes it as
    // its root.
    std::shared_ptr<NavigationController> nav = base::make<NavigationController>(a);
    std::shared_ptr<Recorder> b = recorder("B");
    std::shared_ptr<Recorder> c = recorder("C");
    std::shared_ptr<TabBarController> tabs = base::make<TabBarController>();
    std::shared_ptr<Delegate> delegate = std::make_shared<Delegate>();

    // Showing the tabs in the window sends the first tab's appearance events. The closing take()
    // empties the log, so a test starts with nothing but what it causes itself.
    void SetUp() override {
        nav->setTitle("Home");
        c->tabBarItem()->setBadgeValue("3");
        tabs->setViewControllers({nav, b, c});
        tabs->setDelegate(delegate);
        window->setRootViewController(tabs);
        window->layoutIfNeeded();
        log->take();
    }
    // Looks the button up by the tab's item, converts its centre to window coordinates and presses
    // and lifts there, so the tap travels through the window like a real touch. The index must
    // name an existing tab. A failed ASSERT_TRUE leaves this helper but not the calling test.
    void tapTab(size_t index) {
        auto view = tabs->tabBar()->viewForItem(tabs->viewControllers()[index]->tabBarItem());
        ASSERT_TRUE(view);
        gfx::Point p = view->convertPointToView(view->bounds().center(), nullptr);
        testing_support::Finger finger(*window, p);
        finger.lift();
    }
};

}  // namespace

TEST_F(TabBarControllerTest, TheBarSitsAtTheBottomWithOneButtonPerTab) {
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_EQ(tabs->selectedViewController(), nav);
    // The bar is 49 points high plus the 34 point bottom inset, 83 in all, and so starts at 844 -
    // 83 = 761.
    EXPECT_EQ(tabs->tabBar()->frame(), gfx::Rect(0, 844 - 34 - 49, 390, 83));
    EXPECT_EQ(tabs->tabBar()->items().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        auto view = tabs->tabBar()->viewForItem(tabs->viewControllers()[i]->tabBarItem());
        ASSERT_TRUE(view);
        // Three tabs share 390 points, so the buttons start at 0, 130 and 260. They fill the upper
        // 49 points and leave the inset below them free.
        EXPECT_EQ(view->frame(), gfx::Rect(130.0 * static_cast<double>(i), 0, 130, 49));
    }
    EXPECT_EQ(tabs->tabBar()->viewForItem(b->tabBarItem())->dumpText(), "B");
    EXPECT_EQ(a->tabBarController(), tabs);
    // The shown controller's content keeps clear of the bar.
    EXPECT_EQ(a->view()->safeAreaInsets().bottom, 34 + 49);
    // The insets of both containers add up: 47 from the window and 44 from the navigation bar.
    EXPECT_EQ(a->view()->safeAreaInsets().top, 47 + 44);
    // The content itself runs on under the tab bar; it is the safe area that tells it what is
    // covered.
    EXPECT_EQ(nav->view()->frame(), window->bounds());
}

TEST_F(TabBarControllerTest, TappingATabAsksTheDelegateAndSwitchesTheAppearance) {
    tapTab(1);
    EXPECT_EQ(tabs->selectedViewController(), b);
    EXPECT_EQ(delegate->heard, (Log{"should B", "did B"}));
    // B's view is loaded on its first selection and not when the tabs are set. Both "will" events
    // come before either "did" event, and the whole switch is in the log without settling.
    EXPECT_EQ(log->take(), (Log{"A.willDisappear", "B.viewDidLoad", "B.willAppear",
                                "A.didDisappear", "B.didAppear"}));
    EXPECT_EQ(b->view()->superview(), tabs->contentView());
    EXPECT_EQ(nav->view()->superview(), nullptr);

    delegate->refused = c;
    delegate->heard.clear();
    tapTab(2);
    EXPECT_EQ(tabs->selectedViewController(), b) << "the delegate said no";
    // A refusal ends the matter after the question: no "did" call and no appearance events follow.
    EXPECT_EQ(delegate->heard, (Log{"should C"}));
    EXPECT_TRUE(log->take().empty());

    // Selecting in code does not ask the delegate.
    delegate->heard.clear();
    // The delegate still refuses C here, so the change of tab also shows that its refusal does not
    // bind code.
    tabs->setSelectedIndex(2);
    EXPECT_EQ(tabs->selectedViewController(), c);
    EXPECT_TRUE(delegate->heard.empty());
    tabs->setSelectedIndex(7);
    EXPECT_EQ(tabs->selectedIndex(), 2u) << "out of range is ignored";
}

TEST_F(TabBarControllerTest, ReTappingTheSelectedTabPopsItsNavigationToTheRoot) {
    auto deeper = recorder("D");
    nav->pushViewController(deeper, false);
    // Drops the events of the push, so that the log compared below holds the pop alone.
    log->take();
    tapTab(0);
    // The tab that is already selected is put to the delegate like another one, and the pop
    // depends on its answer.
    EXPECT_EQ(delegate->heard, (Log{"should Home", "did Home"}));
    // The pop must run to its end before the log is read, or the "did" events could be missing.
    settle();
    EXPECT_EQ(nav->topViewController(), a);
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_EQ(log->take(), (Log{"D.willMove(nil)", "D.willDisappear+fromParent", "A.willAppear",
                                "D.didDisappear+fromParent", "A.didAppear", "D.didMove(nil)"}));

    // A refused re-tap pops nothing.
    nav->pushViewController(deeper, false);
    // The delegate is asked about the tab's own controller, so nav is refused here and not the
    // controller on top of it.
    delegate->refused = nav;
    tapTab(0);
    settle();
    EXPECT_EQ(nav->topViewController(), deeper);
}

TEST_F(TabBarControllerTest, ReplacingTheTabsKeepsTheSelectionWhereItCan) {
    tabs->setSelectedIndex(1);
    log->take();
    auto d = recorder("D");
    // B stands at index 1 in the old and the new list, so neither the selected controller nor the
    // index changes. nav and C lose their place.
    tabs->setViewControllers({d, b});
    EXPECT_EQ(tabs->selectedViewController(), b);
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(nav->parentViewController(), nullptr);
    EXPECT_EQ(d->parentViewController(), tabs);
    EXPECT_EQ(tabs->tabBar()->items().size(), 2u);
    // B is gone from this list, so the selection falls to C. C left in the call before and now
    // joins again, which is why it has both moves in the log.
    tabs->setViewControllers({c});
    EXPECT_EQ(tabs->selectedViewController(), c);
    // In the second call the newcomer joins first, then the appearance passes from B to C, and D
    // and B are released last, so B still has its parent while it disappears. nav is not a
    // Recorder, so its own moves are not logged.
    EXPECT_EQ(log->take(), (Log{"D.willMove(TabBarController)", "D.didMove(TabBarController)",
                                "C.willMove(nil)", "C.didMove(nil)", "C.willMove(TabBarController)",
                                "C.didMove(TabBarController)", "B.willDisappear", "C.viewDidLoad",
                                "C.willAppear", "B.didDisappear", "C.didAppear", "D.willMove(nil)",
                                "D.didMove(nil)", "B.willMove(nil)", "B.didMove(nil)"}));
}
