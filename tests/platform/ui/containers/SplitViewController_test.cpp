/*
 * Drives a split view controller through collapsing, separating, toggling its columns and
 * replacing its detail, then checks which controllers sit where, what frames they have and what
 * the delegate was told. The fixture's show() builds the screen, window and container around the
 * split view and must run before setCompact() or a frame check, as it creates the window they use.
 * The delegate and the recording controllers share one log. show() empties it into shownLog and
 * entries() drains it again, so an expectation on the log covers what happened since the last
 * drain.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "containers/ContainersTestSupport.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/SplitViewController.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/views/Screen.h"

namespace {

using containers_test::ContainersTest;
using containers_test::nameOf;
using containers_test::namesOf;
using containers_test::Recorder;
using Mode = ui::SplitViewControllerDisplayMode;

// Logs the delegate's calls; answers as told.
class SplitDelegate final : public ui::SplitViewControllerDelegate {
  public:
    explicit SplitDelegate(std::shared_ptr<containers_test::EventLog> log) : log_(std::move(log)) {}

    // The mode is logged as its number, so reordering the enum would break the expected text. The
    // toggle test relies on 3 for PrimaryOverlay.
    void willChangeToDisplayMode(ui::SplitViewController&, Mode mode) override {
        log_->add("willChangeToDisplayMode(" + std::to_string(static_cast<int>(mode)) + ")");
    }
    // Automatic, the default answer, leaves the toggle to the split view; another mode overrides
    // it.
    Mode targetDisplayModeForActionInSplitViewController(ui::SplitViewController&) override {
        return target;
    }
    // False lets the built-in collapse run, which pushes the secondary onto the primary's
    // navigation stack. True means the delegate has dealt with the secondary, and the split view
    // just lets go of it.
    bool collapseSecondaryViewController(
        ui::SplitViewController&,
        const std::shared_ptr<ui::ViewController>& secondary,
        const std::shared_ptr<ui::ViewController>& primary) override {
        log_->add("collapse(" + nameOf(secondary) + " onto " + nameOf(primary) + ")");
        return handlesCollapse;
    }
    // Null asks for the built-in separation, which takes what lies beyond the list off the
    // navigation stack. A controller returned here becomes the secondary column as it is.
    std::shared_ptr<ui::ViewController> separateSecondaryViewControllerFromPrimaryViewController(
        ui::SplitViewController&,
        const std::shared_ptr<ui::ViewController>& primary) override {
        log_->add("separate(from " + nameOf(primary) + ")");
        return separated;
    }
    std::shared_ptr<ui::ViewController> primaryViewControllerForCollapsingSplitViewController(
        ui::SplitViewController&) override {
        return collapsingPrimary;
    }
    std::shared_ptr<ui::ViewController> primaryViewControllerForExpandingSplitViewController(
        ui::SplitViewController&) override {
        return expandingPrimary;
    }
    // The false answer leaves the work to the split view after the call is logged, so the tests
    // see both the question and the built-in result.
    bool showDetailViewController(ui::SplitViewController&,
                                  const std::shared_ptr<ui::ViewController>& vc,
                                  const std::shared_ptr<ui::Responder>&) override {
        log_->add("showDetail(" + nameOf(vc) + ")");
        return false;
    }

    // These answers are read at the moment of the call, so a test may change them between two
    // transitions. The defaults (false, null, Automatic) select the built-in behaviour throughout.
    bool handlesCollapse = false;
    std::shared_ptr<ui::ViewController> separated;
    std::shared_ptr<ui::ViewController> collapsingPrimary;
    std::shared_ptr<ui::ViewController> expandingPrimary;
    Mode target = Mode::Automatic;

  private:
    std::shared_ptr<containers_test::EventLog> log_;
};

// The split view as the child of a plain container, which can narrow its width
// the way a compact multitasking size does.
class SplitViewControllerTest : public ContainersTest {
  protected:
    // Builds the hierarchy and lets it come to rest. Preferences set on the split view before this
    // call therefore take part in the first layout. The device name picks the starting size: the
    // default is a tablet in portrait, "414x736" a phone that starts out collapsed.
    void show(const std::string& device = "1024x1366") {
        screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed(device));
        // The main screen is global state. The old one is kept so that the destructor can put it
        // back for later tests.
        previousMain = ui::Screen::main();
        ui::Screen::setMain(screen);
        window = base::make<ui::Window>(screen);
        window->makeKeyAndVisible();
        // The delegate goes in before the first layout, because a narrow screen collapses during
        // setup and the phone test expects the delegate to have been asked.
        split->setDelegate(delegate);
        split->setViewControllers({nav, detail});
        // Containment order: adopt the child, insert its view, then report the move. The split
        // view is a child and not the root because setCompact() overrides traits through the
        // parent.
        container->addChildViewController(split);
        container->view()->addSubview(split->view());
        split->view()->setFrame(container->view()->bounds());
        split->view()->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth |
                                           ui::ViewAutoresizingFlexibleHeight);
        split->didMoveToParentViewController(container);
        window->setRootViewController(container);
        window->layoutIfNeeded();
        settle();
        // Takes the setup's events out of the log, so later expectations start from an empty one;
        // the phone test searches this copy.
        shownLog = log->take();
    }
    // Does nothing if show() never ran or if there was no main screen before it.
    ~SplitViewControllerTest() override {
        if (previousMain)
            ui::Screen::setMain(previousMain);
    }
    // Overrides the horizontal size class that the container hands to the split view; nullopt
    // removes the override, so the screen's own traits apply again. The frame is untouched: a
    // collapsed column still measures 1024 wide. Layout and settling come before the return, so
    // callers can check the final state at once.
    void setCompact(bool compact) {
        container->setOverrideTraitCollection(
            compact
                ? std::optional<ui::TraitCollection>(ui::TraitCollection::withHorizontalSizeClass(
                      ui::UserInterfaceSizeClass::Compact))
                : std::nullopt,
            split);
        window->layoutIfNeeded();
        settle();
    }
    // Converts to the coordinates shared by the whole window, so columns with different superviews
    // can be compared.
    gfx::Rect frameOnScreen(const std::shared_ptr<ui::ViewController>& vc) const {
        auto v = vc->view();
        return v->convertRectToView(v->bounds(), nullptr);
    }
    // Returns the logged events that start with the prefix, in order. It takes the whole log, so
    // events that don't match are dropped too: a second call with another prefix sees only what
    // was logged in between.
    std::vector<std::string> entries(const std::string& prefix) {
        std::vector<std::string> matching;
        for (const auto& e : log->take()) {
            if (e.rfind(prefix, 0) == 0)
                matching.push_back(e);
        }
        return matching;
    }

    std::shared_ptr<ui::Screen> screen;
    std::shared_ptr<ui::Screen> previousMain;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> container = base::make<ui::ViewController>();
    std::shared_ptr<ui::SplitViewController> split = base::make<ui::SplitViewController>();
    std::shared_ptr<Recorder> list = base::make<Recorder>("list", log);
    // Built from the list, which must therefore be declared above it; members are initialised in
    // order of declaration.
    std::shared_ptr<ui::NavigationController> nav = base::make<ui::NavigationController>(list);
    std::shared_ptr<Recorder> detail = base::make<Recorder>("detail", log);
    std::shared_ptr<SplitDelegate> delegate = std::make_shared<SplitDelegate>(log);
    std::vector<std::string> shownLog;
};

TEST_F(SplitViewControllerTest, ExpandedOnRegularWidthShowsTheColumnsSideBySide) {
    split->setPreferredDisplayMode(Mode::AllVisible);
    show();
    EXPECT_FALSE(split->isCollapsed());
    EXPECT_EQ(split->displayMode(), Mode::AllVisible);
    ASSERT_EQ(split->viewControllers().size(), 2u);
    EXPECT_EQ(frameOnScreen(nav), (gfx::Rect{0, 0, 320, 1366}));
    double gutter = split->gutterWidth();
    EXPECT_DOUBLE_EQ(gutter, 0.5);
    // The detail gets what is left: it starts at 320 + 0.5 = 320.5 and is 1024 - 320.5 = 703.5
    // wide.
    EXPECT_EQ(frameOnScreen(detail), (gfx::Rect{320 + gutter, 0, 1024 - 320 - gutter, 1366}));
    EXPECT_TRUE(list->isViewVisible());
    EXPECT_TRUE(detail->isViewVisible());
    // The narrow column has a compact width; the detail keeps the regular one.
    EXPECT_EQ(list->traitCollection().horizontalSizeClass(), ui::UserInterfaceSizeClass::Compact);
    EXPECT_EQ(detail->traitCollection().horizontalSizeClass(), ui::UserInterfaceSizeClass::Regular);
    EXPECT_TRUE(entries("collapse").empty());
}

TEST_F(SplitViewControllerTest, ColumnWidthFollowsTheFractionWithinItsLimits) {
    split->setPreferredDisplayMode(Mode::AllVisible);
    // A limit too large to matter, so the fraction alone decides: 0.5 of 1024 is 512. With the
    // limit at 400 the same fraction is cut to 400.
    split->setMaximumPrimaryColumnWidth(3.4028234663852886e38);
    split->setPreferredPrimaryColumnWidthFraction(0.5);
    show();
    EXPECT_DOUBLE_EQ(split->primaryColumnWidth(), 512);
    split->setMaximumPrimaryColumnWidth(400);
    window->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(frameOnScreen(nav).width(), 400);
    // Without a gutter the divider view is hidden and the detail starts exactly where the primary
    // ends, at 400.
    split->setGutterWidth(0);
    window->layoutIfNeeded();
    EXPECT_TRUE(split->gutterView()->isHidden());
    EXPECT_DOUBLE_EQ(frameOnScreen(detail).minX(), 400);
}

TEST_F(SplitViewControllerTest, CollapsesOnACompactWidthAndSeparatesOnARegularOne) {
    split->setPreferredDisplayMode(Mode::AllVisible);
    show();
    setCompact(true);
    EXPECT_TRUE(split->isCollapsed());
    // Just one question to the delegate, naming the secondary first. Its answer is false here, so
    // the built-in collapse follows.
    EXPECT_EQ(entries("collapse"),
              std::vector<std::string>{"collapse(detail onto NavigationController)"});
    // The built-in collapse pushed the detail onto the list's navigation stack.
    EXPECT_EQ(namesOf(split->viewControllers()), "NavigationController");
    EXPECT_EQ(namesOf(nav->viewControllers()), "list,detail");
    EXPECT_EQ(frameOnScreen(nav), (gfx::Rect{0, 0, 1024, 1366}));
    EXPECT_TRUE(detail->isViewVisible());
    // The list is still on the stack but covered by the detail, so its view isn't visible.
    EXPECT_FALSE(list->isViewVisible());
    EXPECT_EQ(split->displayModeButtonItem()->isEnabled(), false);

    setCompact(false);
    EXPECT_FALSE(split->isCollapsed());
    EXPECT_EQ(entries("separate"), std::vector<std::string>{"separate(from NavigationController)"});
    EXPECT_EQ(namesOf(split->viewControllers()), "NavigationController,detail");
    EXPECT_EQ(namesOf(nav->viewControllers()), "list");
    // While collapsed the detail belonged to the navigation controller; separating has to hand it
    // back to the split view, not merely move its view.
    EXPECT_EQ(detail->parentViewController(), split);
    EXPECT_TRUE(list->isViewVisible());
    EXPECT_TRUE(detail->isViewVisible());
    EXPECT_EQ(frameOnScreen(nav), (gfx::Rect{0, 0, 320, 1366}));
}

TEST_F(SplitViewControllerTest, ADelegateThatTakesTheSecondaryKeepsItOffTheStack) {
    delegate->handlesCollapse = true;
    auto fresh = base::make<Recorder>("fresh", log);
    delegate->separated = fresh;
    show();
    setCompact(true);
    EXPECT_EQ(namesOf(nav->viewControllers()), "list");
    // The split view has released the detail and nobody else adopted it, so it has no parent.
    EXPECT_EQ(detail->parentViewController(), nullptr);
    setCompact(false);
    // What the delegate separates becomes the secondary.
    EXPECT_EQ(namesOf(split->viewControllers()), "NavigationController,fresh");
}

TEST_F(SplitViewControllerTest, TheDelegateMayNameTheOnlyColumnWhenCollapsed) {
    // Collapsed, the detail column alone shows; expanded, the list comes back.
    delegate->collapsingPrimary = detail;
    delegate->expandingPrimary = nav;
    // The navigation stack holds just the list, so there is nothing on it to separate; the
    // delegate supplies the detail itself.
    delegate->separated = detail;
    split->setPreferredDisplayMode(Mode::AllVisible);
    show();
    setCompact(true);
    EXPECT_EQ(namesOf(split->viewControllers()), "detail");
    EXPECT_EQ(frameOnScreen(detail), (gfx::Rect{0, 0, 1024, 1366}));
    // The column that isn't chosen leaves the hierarchy altogether, and the fixture's pointer
    // keeps it alive until the delegate names it for expanding.
    EXPECT_EQ(nav->parentViewController(), nullptr);
    EXPECT_FALSE(list->isViewVisible());
    EXPECT_TRUE(entries("collapse").empty());  // nothing to collapse onto it
    setCompact(false);
    EXPECT_EQ(namesOf(split->viewControllers()), "NavigationController,detail");
    EXPECT_TRUE(list->isViewVisible());
    EXPECT_TRUE(detail->isViewVisible());
    EXPECT_EQ(frameOnScreen(nav).width(), 320);
}

TEST_F(SplitViewControllerTest, ShowDetailPushesWhileCollapsedAndReplacesWhileExpanded) {
    split->setPreferredDisplayMode(Mode::AllVisible);
    show();
    auto other = base::make<Recorder>("other", log);
    // From a controller inside the primary column, as an app does.
    list->showDetailViewController(other, nullptr);
    EXPECT_EQ(entries("showDetail"), std::vector<std::string>{"showDetail(other)"});
    EXPECT_EQ(namesOf(split->viewControllers()), "NavigationController,other");
    EXPECT_EQ(detail->parentViewController(), nullptr);
    EXPECT_FALSE(detail->isViewVisible());
    EXPECT_TRUE(other->isViewVisible());

    setCompact(true);
    EXPECT_EQ(namesOf(nav->viewControllers()), "list,other");
    auto third = base::make<Recorder>("third", log);
    log->take();
    // Collapsed, there is no second column to replace, so the controller goes on top of the
    // primary's stack.
    split->showDetailViewController(third, nullptr);
    settle();
    EXPECT_EQ(namesOf(nav->viewControllers()), "list,other,third");
    EXPECT_TRUE(third->isViewVisible());
    // Expanding again takes everything pushed beyond the list as the detail.
    setCompact(false);
    EXPECT_EQ(split->viewControllers().size(), 2u);
    EXPECT_EQ(namesOf(nav->viewControllers()), "list");
    // Two controllers lie beyond the list, so they come back wrapped in a navigation controller
    // with their order kept. A single one, as in the collapse test, comes back bare.
    auto detailNav =
        std::dynamic_pointer_cast<ui::NavigationController>(split->viewControllers()[1]);
    ASSERT_TRUE(detailNav);
    EXPECT_EQ(namesOf(detailNav->viewControllers()), "other,third");
}

TEST_F(SplitViewControllerTest, ANavigationSecondaryMovesItsStackAndGetsItBack) {
    auto detailNav = base::make<ui::NavigationController>(detail);
    split->setPreferredDisplayMode(Mode::AllVisible);
    split->setViewControllers({nav, detailNav});
    show();
    // show() installs the plain detail as the secondary, so the navigation pair has to be set
    // again before collapsing.
    split->setViewControllers({nav, detailNav});
    setCompact(true);
    // The stack's content moves over, not the navigation controller: the result is list, detail
    // with no nested controller.
    EXPECT_EQ(namesOf(nav->viewControllers()), "list,detail");
    setCompact(false);
    // The very same navigation controller returns, not a new one around the detail.
    EXPECT_EQ(split->viewControllers()[1], detailNav);
    EXPECT_EQ(namesOf(detailNav->viewControllers()), "detail");
}

TEST_F(SplitViewControllerTest, TheDisplayModeButtonTogglesThePrimaryColumn) {
    show();  // a portrait tablet: the automatic mode hides the primary
    EXPECT_EQ(split->displayMode(), Mode::PrimaryHidden);
    EXPECT_FALSE(list->isViewVisible());
    EXPECT_EQ(frameOnScreen(detail), (gfx::Rect{0, 0, 1024, 1366}));
    auto button = split->displayModeButtonItem();
    // With the primary hidden, the button carries the title of the controller it would reveal.
    EXPECT_EQ(button->title(), std::optional<std::string>("list"));
    button->performAction();
    EXPECT_EQ(entries("willChange"), std::vector<std::string>{"willChangeToDisplayMode(3)"});
    // Stops the animation partway. The column travels from x = -320 to 0, so a value strictly
    // between proves that it slides and doesn't jump.
    advance(0.15);
    double midway = nav->view()->presentationFrame().minX();  // sliding in over the detail
    EXPECT_LT(midway, 0);
    EXPECT_GT(midway, -320);
    settle();
    EXPECT_EQ(split->displayMode(), Mode::PrimaryOverlay);
    EXPECT_EQ(frameOnScreen(nav), (gfx::Rect{0, 0, 320, 1366}));
    EXPECT_EQ(frameOnScreen(detail), (gfx::Rect{0, 0, 1024, 1366}));
    EXPECT_TRUE(list->isViewVisible());
    // A tap beside the overlay hides it again.
    testing_support::tap(*window, clock.clock(), {700, 600});
    settle();
    EXPECT_EQ(split->displayMode(), Mode::PrimaryHidden);
    EXPECT_FALSE(list->isViewVisible());
    // viewIfLoaded() looks at the view without creating it. The hidden column is taken out of the
    // hierarchy, not just moved off the edge.
    EXPECT_EQ(nav->viewIfLoaded()->superview(), nullptr);

    // Side by side, the button shows a glyph and hides the primary.
    split->setPreferredDisplayMode(Mode::AllVisible);
    settle();
    EXPECT_TRUE(button->image() != nullptr);
    EXPECT_FALSE(button->title().has_value());
    button->performAction();
    settle();
    EXPECT_EQ(split->displayMode(), Mode::PrimaryHidden);
    // The second press returns to AllVisible and not to the overlay, since side by side is now the
    // preferred mode.
    button->performAction();
    settle();
    EXPECT_EQ(split->displayMode(), Mode::AllVisible);
    // The delegate may pick the target.
    delegate->target = Mode::PrimaryOverlay;
    button->performAction();
    settle();
    EXPECT_EQ(split->displayMode(), Mode::PrimaryOverlay);
}

TEST_F(SplitViewControllerTest, APhoneTurnedToLandscapeExpandsAndBackCollapses) {
    show("414x736");
    EXPECT_TRUE(split->isCollapsed());
    // Collapsed as it was set up, asking the delegate.
    EXPECT_NE(
        std::find(shownLog.begin(), shownLog.end(), "collapse(detail onto NavigationController)"),
        shownLog.end());
    EXPECT_EQ(namesOf(nav->viewControllers()), "list,detail");
    // Swaps the sides to 736 by 414. The size class comes from the screen here, with no override,
    // so this covers the path a real rotation takes.
    screen->rotate();
    window->layoutIfNeeded();
    settle();
    EXPECT_FALSE(split->isCollapsed());
    EXPECT_EQ(namesOf(split->viewControllers()), "NavigationController,detail");
    EXPECT_EQ(split->displayMode(), Mode::AllVisible);  // wide: automatic shows both
    EXPECT_EQ(frameOnScreen(nav).width(), 320);
    screen->rotate();
    window->layoutIfNeeded();
    settle();
    EXPECT_TRUE(split->isCollapsed());
    // The second collapse rebuilds the same stack as the first, so a round trip neither loses nor
    // doubles the detail.
    EXPECT_EQ(namesOf(nav->viewControllers()), "list,detail");
}

}  // namespace
