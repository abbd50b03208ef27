// The shared edit menu: which items show for the responders of the target,
// where the bar sits, how a chosen item reaches its responder, and the ways
// the menu goes away, with its notifications in order.

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "support/Finger.h"
#include "support/UiTestSupport.h"
#include "ui/controls/MenuController.h"
#include "ui/views/Responder.h"

namespace {

using ui::MenuController;

// A view that performs the actions it is given and records them.
class ActionView : public ui::View {
  public:
    // An empty list is allowed and makes a view that can perform nothing.
    explicit ActionView(std::vector<std::string> actions) : actions_(std::move(actions)) {}
    bool canPerformAction(const std::string& action, ui::Responder*) const override {
        return std::find(actions_.begin(), actions_.end(), action) != actions_.end();
    }
    void performEditingAction(const std::string& action, ui::Responder*) override {
        performed.push_back(action);
    }
    // Views that are to become first responder need this; the first responder test asserts that
    // the request succeeds.
    bool canBecomeFirstResponder() const override { return true; }
    std::vector<std::string> performed;

  private:
    std::vector<std::string> actions_;
};

// Runs each test against the one shared menu controller, with a window, a target that can copy and
// paste, and a list of the notifications in the order they were posted.
class MenuControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window = ui_test::makeWindow("390x844");
        target = base::make<ActionView>(std::vector<std::string>{"copy", "paste"});
        // Target rectangles are given in this view's coordinates, so 20 and 300 are added to reach
        // the window's: {100, 20, 100, 60} covers x 120 to 220 and y 320 to 380.
        target->setFrame({20, 300, 350, 100});
        window->addSubview(target);
        for (const char* name :
             {MenuController::WillShowMenuNotification, MenuController::DidShowMenuNotification,
              MenuController::WillHideMenuNotification, MenuController::DidHideMenuNotification}) {
            tokens.push_back(base::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, nullptr,
                [this](const base::Notification& n) { notices.push_back(n.name); }));
        }
    }
    void TearDown() override {
        // The controller outlives the fixture, so a menu left open would carry over into the next
        // test. Running the loop afterwards finishes queued work while the window and the target
        // still exist.
        menu().setMenuVisible(false);
        base::RunLoop::main().runUntilIdle();
    }
    static MenuController& menu() { return MenuController::shared(); }
    // Reads the items in display order. The menu need not be visible, since setting the target is
    // enough to work them out.
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const auto& item : menu().visibleItems())
            out.push_back(item.title);
        return out;
    }

    // Declared first and therefore destroyed last, so the manual clock is still in place while the
    // window and the views go away.
    base::ScopedManualClock clock;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ActionView> target;
    std::vector<std::shared_ptr<base::ObserverToken>> tokens;
    std::vector<std::string> notices;
};

TEST_F(MenuControllerTest, OffersWhatTheTargetsChainPerformsAboveTheTarget) {
    menu().setTargetRect({100, 20, 100, 60}, target);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Copy", "Paste"}));
    menu().setMenuVisible(true);
    // The frame is null while nothing shows, so the position checks make sense only once the menu
    // is up.
    ASSERT_TRUE(menu().isMenuVisible());
    gfx::Rect bar = menu().menuFrame();
    EXPECT_NEAR(bar.midX(), 20 + 150, 0.5);  // centred over the target rectangle
    EXPECT_LT(bar.maxY(), 300 + 20);         // above it, with room for the arrow
    // Both notifications are in before the clock or the run loop has moved, so showing does not
    // wait for a fade.
    EXPECT_EQ(notices, (std::vector<std::string>{MenuController::WillShowMenuNotification,
                                                 MenuController::DidShowMenuNotification}));
    // Near the top of the screen the bar goes below the target instead.
    menu().setTargetRect({0, -250, 100, 30}, target);
    // The rectangle now spans y 50 to 80 in the window, which leaves too little room above it. The
    // menu is already showing, and update() makes it take up the new place.
    menu().update();
    EXPECT_GT(menu().menuFrame().minY(), 50);
}

TEST_F(MenuControllerTest, TheFirstRespondersChainComesFirst) {
    auto editor = base::make<ActionView>(std::vector<std::string>{"cut", "copy", "selectAll"});
    editor->setFrame({0, 100, 100, 40});
    window->addSubview(editor);
    // Without first responder status the editor's actions would not be offered, and the list below
    // would fail for the wrong reason.
    ASSERT_TRUE(editor->becomeFirstResponder());
    menu().setTargetRect({0, 0, 10, 10}, target);
    // The items keep the menu's own order whoever performs them: Paste comes from the target yet
    // stands between the editor's Copy and Select All. Copy is listed once although both views can
    // perform it.
    EXPECT_EQ(titles(), (std::vector<std::string>{"Cut", "Copy", "Paste", "Select All"}));
    // Both views can copy. The first responder's chain is asked before the target's, so the editor
    // gets it.
    EXPECT_EQ(menu().targetForAction("copy"), editor);
    EXPECT_EQ(menu().targetForAction("paste"), target);
    // An action that neither chain performs has no target.
    EXPECT_EQ(menu().targetForAction("delete"), nullptr);
}

TEST_F(MenuControllerTest, TappingAnItemPerformsItAndHides) {
    menu().setTargetRect({100, 20, 100, 60}, target);
    menu().setMenuVisible(true);
    gfx::Rect bar = menu().menuFrame();
    // "Copy" is the left item.
    testing_support::Finger finger(*window, {bar.minX() + 10, bar.midY()});
    finger.lift();
    EXPECT_EQ(target->performed, std::vector<std::string>{"copy"});
    // The menu counts as hidden as soon as the item is chosen, even though its fade has not
    // finished.
    EXPECT_FALSE(menu().isMenuVisible());
    // The last notification waits for the end of the fade: the clock must pass its duration, with
    // 0.01 to spare, and the run loop must then deliver the work.
    clock->advance(MenuController::FadeDuration + 0.01);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(notices.back(), MenuController::DidHideMenuNotification);
    // Nothing in the chain performs this action, so the call reports false.
    EXPECT_FALSE(menu().performAction("delete"));
}

TEST_F(MenuControllerTest, ATouchElsewhereOrATurnOfTheScreenHidesIt) {
    menu().setTargetRect({100, 20, 100, 60}, target);
    menu().setMenuVisible(true);
    // The point is well below the target, which ends at y = 400, and below the bar above it, so no
    // item is hit.
    testing_support::Finger finger(*window, {10, 800});
    finger.lift();
    // The loop runs before the check, so hiding that is queued by the touch has taken place.
    base::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(menu().isMenuVisible());
    EXPECT_TRUE(target->performed.empty());
    clock->advance(MenuController::FadeDuration + 0.01);
    base::RunLoop::main().runUntilIdle();
    // The whole list is compared, so a notification posted twice or out of order fails as well.
    EXPECT_EQ(notices, (std::vector<std::string>{MenuController::WillShowMenuNotification,
                                                 MenuController::DidShowMenuNotification,
                                                 MenuController::WillHideMenuNotification,
                                                 MenuController::DidHideMenuNotification}));

    // The target set at the start is still in force, so the menu can be shown again without naming
    // it anew.
    menu().setMenuVisible(true);
    // If the menu had not come back, finding it hidden after the rotation would prove nothing.
    ASSERT_TRUE(menu().isMenuVisible());
    window->screen()->rotate();
    base::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(menu().isMenuVisible());
}

TEST_F(MenuControllerTest, NothingShowsWithoutAnItemOrAWindow) {
    auto mute = base::make<ActionView>(std::vector<std::string>{});
    window->addSubview(mute);
    menu().setTargetRect({0, 0, 10, 10}, mute);
    menu().setMenuVisible(true);
    EXPECT_FALSE(menu().isMenuVisible());
    // This view does offer an item but belongs to no window, so the missing window is the only
    // reason left for the menu to stay away.
    auto loose = base::make<ActionView>(std::vector<std::string>{"copy"});
    menu().setTargetRect({0, 0, 10, 10}, loose);
    menu().setMenuVisible(true);
    EXPECT_FALSE(menu().isMenuVisible());
    // A refused request is silent: not even the notification that comes before showing is posted.
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(menu().menuFrame().isNull());
}

}  // namespace
