// The view controller on its own: loading its view, the initialisers, safe
// area, preferred content size, editing, showing, and swapping children.

#include <gtest/gtest.h>

#include <type_traits>

#include "base/KeyedUnarchiver.h"
#include "controllers/ControllerTestSupport.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationItem.h"
#include "ui/controls/TabBarItem.h"
#include "ui/views/View.h"

using namespace ui;
using controller_test::ControllerTest;
using Log = std::vector<std::string>;

namespace {

// A screen that makes its own view and may be built only one way, as the
// design says of many of the apps' screens.
class ProfileScreen : public ViewController {
  public:
    explicit ProfileScreen(std::string name) : name_(std::move(name)) {}
    // Deleted, so that building the screen from a nib name or an archive does not compile. The
    // static assertions below check this, since a deleted constructor counts as not constructible.
    ProfileScreen(std::optional<std::string>, std::optional<base::Bundle>) = delete;
    explicit ProfileScreen(base::KeyedUnarchiver&) = delete;

    // Makes the view itself and hands it over with setView(). Tag 7 tells this view from the
    // default one, and the counter shows how often loading took place.
    void loadView() override {
        ++loads;
        auto view = base::make<View>(gfx::Rect{0, 0, 100, 100});
        view->setTag(7);
        setView(view);
    }
    // Counted apart from loadView(), so that a second call of either one would show.
    void viewDidLoad() override { ++didLoads; }

    int loads = 0;
    int didLoads = 0;

  private:
    std::string name_;
};

// These are checked when the file is compiled, so a broken rule stops the build before a test can
// run.
static_assert(std::is_constructible_v<ViewController, base::KeyedUnarchiver&>,
              "the base keeps the archive initialiser for subclasses");
static_assert(!std::is_constructible_v<ProfileScreen, base::KeyedUnarchiver&>,
              "a subclass may make it unavailable");
static_assert(!std::is_constructible_v<ProfileScreen,
                                       std::optional<std::string>,
                                       std::optional<base::Bundle>>);

// Reads the size from the child inside the callback, so the record also shows that the new value
// was in place before the parent was told.
class ContentSizeParent : public ViewController {
  public:
    std::vector<gfx::Size> heard;
    void preferredContentSizeDidChangeForChildContentContainer(
        const std::shared_ptr<ViewController>& child) override {
        heard.push_back(child->preferredContentSize());
    }
};

class ViewControllerTest : public ControllerTest {};

}  // namespace

TEST_F(ViewControllerTest, TheViewLoadsOnceOnFirstUse) {
    auto screen = base::make<ProfileScreen>("profile");
    // Neither of these two questions may load the view, so they have to come before the first call
    // of view().
    EXPECT_FALSE(screen->isViewLoaded());
    EXPECT_EQ(screen->viewIfLoaded(), nullptr);
    EXPECT_EQ(screen->loads, 0);
    EXPECT_EQ(screen->view()->tag(), 7);
    // Asking again, in either way, must find the view already there; both counters stay at 1.
    screen->loadViewIfNeeded();
    (void)screen->view();
    EXPECT_EQ(screen->loads, 1);
    EXPECT_EQ(screen->didLoads, 1);

    // The default view fills the main screen and follows its superview.
    auto plain = base::make<ViewController>();
    EXPECT_EQ(plain->view()->frame(), Screen::main()->bounds());
    EXPECT_EQ(plain->view()->autoresizingMask(),
              ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);

    // The archive initialiser only initialises.
    auto archive = base::KeyedUnarchiver::fromValue(
        base::Value::dictionary({{"$archiver", "KeyedArchiver"},
                                 {"$version", base::Value(int64_t{1})},
                                 {"$top", base::Value::dictionary()}}));
    // Reading the archive can fail, so the result is checked before it is dereferenced. An empty
    // $top is enough for the base initialiser.
    ASSERT_TRUE(archive.ok());
    auto fromArchive = base::make<ViewController>(*archive);
    EXPECT_FALSE(fromArchive->isViewLoaded());
    // Only the name is looked at. The view is not asked for, so this test does not depend on a nib
    // called Main.
    auto named = base::make<ViewController>(std::optional<std::string>("Main"), std::nullopt);
    EXPECT_EQ(named->nibName(), "Main");
}

TEST_F(ViewControllerTest, TitleReachesTheBarItemsAndSafeAreaAdditionsTheView) {
    auto vc = base::make<ViewController>();
    // Both items are fetched before the title is set, so the title has to reach items that already
    // exist.
    auto item = vc->navigationItem();
    auto tab = vc->tabBarItem();
    vc->setTitle("Summary");
    EXPECT_EQ(item->title(), "Summary");
    EXPECT_EQ(tab->title(), "Summary");
    EXPECT_EQ(vc->navigationItem(), item) << "made once";

    vc->setAdditionalSafeAreaInsets({0, 0, 40, 0});
    window->setRootViewController(vc);
    window->layoutIfNeeded();
    // The extra 40 points are added to the window's own bottom inset of 34, which gives 74. The
    // top keeps the window's 47.
    EXPECT_EQ(vc->view()->safeAreaInsets(), gfx::EdgeInsets(47, 0, 34 + 40, 0));
    EXPECT_EQ(vc->traitCollection(), vc->view()->traitCollection());
}

TEST_F(ViewControllerTest, PreferredContentSizeTellsTheParent) {
    auto parent = base::make<ContentSizeParent>();
    auto child = base::make<ViewController>();
    parent->addChildViewController(child);
    child->setPreferredContentSize({320, 200});
    // Setting the same size again is not a change, so the parent hears of it once.
    child->setPreferredContentSize({320, 200});
    EXPECT_EQ(parent->heard, (std::vector<gfx::Size>{{320, 200}}));
}

TEST_F(ViewControllerTest, EditingFlipsTheEditButton) {
    auto vc = base::make<ViewController>();
    // The test keeps this one button throughout; its title is changed in place as editing goes on
    // and off.
    auto button = vc->editButtonItem();
    EXPECT_EQ(button->title(), "Edit");
    vc->setEditing(true, false);
    EXPECT_TRUE(vc->isEditing());
    EXPECT_EQ(button->title(), "Done");
    // The button's own action switches editing, here from on to off, and its title follows.
    button->performAction();
    EXPECT_FALSE(vc->isEditing());
    EXPECT_EQ(button->title(), "Edit");
    EXPECT_EQ(button->style(), BarButtonItemStyle::Plain);
}

TEST_F(ViewControllerTest, ShowPushesInANavigationControllerAndPresentsElsewhere) {
    auto root = recorder("R");
    auto nav = base::make<NavigationController>(root);
    window->setRootViewController(nav);
    auto detail = recorder("D");
    // The call is made on the root, which stands inside nav, so the detail is pushed there. The
    // second argument, the sender, may be null.
    root->showViewController(detail, nullptr);
    settle();
    EXPECT_EQ(nav->topViewController(), detail);

    auto lone = recorder("L");
    window->setRootViewController(lone);
    auto shown = recorder("S");
    // This controller has no container around it, so the detail is presented over it.
    lone->showDetailViewController(shown, nullptr);
    settle();
    EXPECT_EQ(lone->presentedViewController(), shown);
}

TEST_F(ViewControllerTest, TransitionFromOneChildToAnotherSwapsViewsAndAppearances) {
    auto parent = recorder("P");
    window->setRootViewController(parent);
    auto first = recorder("A");
    auto second = recorder("B");
    parent->addChildViewController(first);
    // An unusual frame on purpose: the check below can tell that the second view took it over from
    // the first.
    first->view()->setFrame({10, 20, 100, 100});
    parent->view()->addSubview(first->view());
    first->didMoveToParentViewController(parent);
    // The second child is added without loading or placing its view; the transition does both.
    parent->addChildViewController(second);
    log->take();

    // Stays empty until the completion runs, so a completion that was never called differs from
    // one that reported false.
    std::optional<bool> finished;
    parent->transitionFromViewController(
        first, second, 0.3, ViewAnimationOptionNone, [&] { second->view()->setAlpha(0.5); },
        [&](bool f) { finished = f; });
    EXPECT_EQ(second->view()->frame(), gfx::Rect(10, 20, 100, 100));
    // The "will" events arrive when the transition starts and the "did" events wait for the end of
    // the animation. A stays a child of the parent and only its view leaves, so its events carry
    // no parent suffix.
    EXPECT_EQ(log->take(), (Log{"B.viewDidLoad", "A.willDisappear", "B.willAppear+toParent"}));
    settle();
    EXPECT_EQ(finished, true);
    EXPECT_EQ(log->take(), (Log{"A.didDisappear", "B.didAppear+toParent"}));
    EXPECT_EQ(first->view()->superview(), nullptr);
    EXPECT_EQ(second->view()->superview(), parent->view());
}
