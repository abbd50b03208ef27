// The view-layout kit on its own: a layout's lazy loads and states, and a
// cell's stack of layouts with its push and pop transitions.
#include <gtest/gtest.h>

#include "Views/MQAutolayoutDebugging.h"
#include "Views/MQViewLayout.h"
#include "Views/MQViewLayoutTableViewCell.h"
#include "base/Assert.h"
#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "recordings/MQViewAdditions.h"
#include "support/TempDir.h"
#include "ui/app/Application.h"
#include "ui/controls/Button.h"
#include "ui/layout/LayoutAnchor.h"
#include "ui/layout/LayoutConstraint.h"
#include "ui/layout/LayoutGuide.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

// A button and a plain view of fixed height in the guide; counts its loads.
class BoxLayout : public MQViewLayout {
  public:
    // The box is pinned to all four sides of the guide with this height, so height also becomes
    // the height the layout gives a cell. With constraints false the layout gives no guide
    // constraints at all.
    explicit BoxLayout(double height = 40, bool constraints = true)
        : height_(height), constraints_(constraints) {}
    std::string className() const override { return "BoxLayout"; }
    // Grows by one for each run of loadViews. The tests expect it to stay at 1 through state
    // changes, an explicit load and a second insertion.
    int viewLoads = 0;
    std::shared_ptr<ui::Button> button;
    std::shared_ptr<ui::View> box;

    std::optional<MQViewList> loadViews() override {
        ++viewLoads;
        // The views are made here and not in the constructor, so button and box are null until
        // something makes the layout load. A test has to cause that load before it looks inside
        // them.
        button = ui::Button::buttonWithType(ui::ButtonType::System);
        box = base::make<ui::View>();
        return MQViewList{button, box};
    }
    // Reads box and button, so it must run after loadViews. No value means that the layout has
    // nothing to say, which differs from a list that happens to be empty; the insertion test
    // covers how the two are merged.
    std::optional<MQConstraintList> loadGuideConstraints() override {
        if (!constraints_)
            return std::nullopt;
        return MQConstraintList{
            box->topAnchor()->constraintEqualToAnchor(guide()->topAnchor()),
            box->bottomAnchor()->constraintEqualToAnchor(guide()->bottomAnchor()),
            box->leadingAnchor()->constraintEqualToAnchor(guide()->leadingAnchor()),
            box->trailingAnchor()->constraintEqualToAnchor(guide()->trailingAnchor()),
            box->heightAnchor()->constraintEqualToConstant(height_),
            button->leadingAnchor()->constraintEqualToAnchor(guide()->leadingAnchor()),
            button->topAnchor()->constraintEqualToAnchor(guide()->topAnchor()),
        };
    }
    void prepareViewsForDisplay() override {}
    void prepareViewsForReuse() override {}

  private:
    double height_;
    bool constraints_;
};

// A layout that gives only what it must.
class BareLayout : public MQViewLayout {
  public:
    // loadViews and prepareViewsForReuse are left to the base class, so loading or reusing this
    // layout must end in an assertion.
    void prepareViewsForDisplay() override {}
};

std::shared_ptr<ui::Window> makeWindow() {
    auto window = base::make<ui::Window>();
    window->makeKeyAndVisible();
    return window;
}

class KitTest : public ::testing::Test {
  protected:
    // Time stands still unless a test moves it. The clock is the first member, so it is in place
    // before the window below is built and goes away after it.
    base::ScopedManualClock clock;
    std::shared_ptr<ui::Window> window = makeWindow();
    // The drag coefficient lives in the defaults; each test process keeps its own.
    testing_support::TempDir data;
    // The directory is changed first and the defaults reset second, so that defaults asked for
    // afterwards belong to this test's own directory.
    void SetUp() override {
        base::setApplicationDataDirectory(data.path());
        base::UserDefaults::resetStandardUserDefaults();
    }
    // Undoes SetUp while the temporary directory still exists, since the data member is destroyed
    // only after TearDown. The defaults are dropped before their directory is unset.
    void TearDown() override {
        base::UserDefaults::resetStandardUserDefaults();
        base::setApplicationDataDirectory({});
    }
    // Lays the cell out before returning it, so a transition starts from settled frames. The
    // window holds the cell as a subview, so a test that wants it released must also take it out
    // of the window.
    std::shared_ptr<MQViewLayoutTableViewCell> cellInWindow(std::shared_ptr<MQViewLayout> main) {
        auto cell = base::make<MQViewLayoutTableViewCell>(std::move(main), "row");
        cell->setFrame({0, 100, 390, 60});
        window->addSubview(cell);
        window->layoutIfNeeded();
        return cell;
    }
    // Moves the clock and then drains the main run loop, so that timers and completions that have
    // come due run before the next expectation. Moving the clock alone would leave them waiting.
    void advance(double seconds) {
        clock->advance(seconds);
        base::RunLoop::main().runUntilIdle();
    }
};

}  // namespace

TEST_F(KitTest, StatesApplyOnlyOnChangeAndLoadLazily) {
    auto layout = base::make<BoxLayout>();
    // The guide takes its name from className, which makes a layout recognisable among the guides
    // of its host.
    EXPECT_EQ(layout->guide()->identifier(), "BoxLayout");
    layout->setHidden(false);
    layout->setAlpha(1);
    layout->setEnabled(true);
    // The three setters repeated the state a new layout already has, and a value that changes
    // nothing must not cost a load.
    EXPECT_EQ(layout->viewLoads, 0);
    EXPECT_FALSE(layout->views());
    layout->setEnabled(false);
    // This is a real change and has to reach the button, so the views are loaded first and the new
    // state is applied to them.
    EXPECT_EQ(layout->viewLoads, 1);
    EXPECT_FALSE(layout->button->isEnabled());
    layout->setAlpha(0.5);
    // A guide draws nothing itself, so the alpha has to be handed on to the loaded views.
    EXPECT_EQ(layout->box->alpha(), 0.5);
    layout->loadViewsIfNecessary();
    EXPECT_EQ(layout->viewLoads, 1);
    // loadViews does not turn this off, so the layout does it. Left on, constraints derived from
    // the frame would compete with those tied to the guide.
    EXPECT_FALSE(layout->box->translatesAutoresizingMaskIntoConstraints());

    auto bare = base::make<BareLayout>();
    // Caught by hand and not with EXPECT_THROW because the message matters too: it names the
    // method a subclass has to supply.
    try {
        bare->loadViewsIfNecessary();
        FAIL() << "no assertion";
    } catch (const base::AssertionFailure& failure) {
        EXPECT_NE(std::string(failure.what()).find("Subclass must implement -loadViews"),
                  std::string::npos);
    }
    EXPECT_THROW(bare->prepareForReuse(), base::AssertionFailure);
}

TEST_F(KitTest, InsertionWithoutGuideConstraintsAndRemovalKeepsTheHost) {
    auto host = base::make<ui::View>();
    auto layout = base::make<BoxLayout>(40, false);
    layout->insertIntoHostView(host);
    // loadGuideConstraints returned no value here, yet after insertion there is a list with
    // nothing in it. A missing list therefore means not loaded yet, and an empty one means loaded
    // without constraints.
    ASSERT_TRUE(layout->guideLayoutConstraints());
    EXPECT_TRUE(layout->guideLayoutConstraints()->empty());
    EXPECT_EQ(layout->box->superview(), host);
    EXPECT_EQ(host->layoutGuides().size(), 1u);
    layout->removeFromHostView();
    EXPECT_EQ(layout->box->superview(), nullptr);
    EXPECT_TRUE(host->layoutGuides().empty());
    // The host is remembered after the views and the guide have left it, so hostView does not tell
    // whether the layout is inserted at the moment.
    EXPECT_EQ(layout->hostView(), host);
    layout->insertIntoHostView(host);
    // The second insertion uses the views from the first one; removal does not unload them.
    EXPECT_EQ(layout->viewLoads, 1);
}

TEST_F(KitTest, PushAndPopChangeTheStackingAndPinningConstraints) {
    auto main = base::make<BoxLayout>(60);
    auto cell = cellInWindow(main);
    // Stacking constraints tie one layout to the next, so a cell with only its main layout has
    // none.
    EXPECT_TRUE(cell->constraintsForStackingViews().empty());
    ASSERT_EQ(cell->constraintsForPinningContentBottom().size(), 1u);
    EXPECT_EQ(cell->constraintsForPinningContentBottom()[0]->priority(), 999);
    EXPECT_EQ(main->horizontalContentMargin(), 20);

    auto actions = base::make<BoxLayout>(50);
    bool pushed = false;
    cell->pushExpandedContentViewLayout(actions, [&] { pushed = true; });
    // While the push runs, the bottom pin is lowered from 999 to 51, so it yields to stronger
    // constraints. It is back at 999 once the push has ended.
    EXPECT_EQ(cell->constraintsForPinningContentBottom()[0]->priority(), 51);
    EXPECT_EQ(cell->constraintsForStackingViews().size(), 3u);
    // This kit can run in a process without an application object. The first half lets the check
    // pass then, and otherwise touches must be ignored during the transition.
    EXPECT_TRUE(ui::Application::shared() == nullptr ||
                ui::Application::shared()->isIgnoringInteractionEvents());
    EXPECT_FALSE(pushed);
    advance(0.5);
    EXPECT_TRUE(pushed);
    EXPECT_EQ(cell->constraintsForStackingViews().size(), 3u);
    EXPECT_EQ(cell->constraintsForPinningContentBottom()[0]->priority(), 999);
    EXPECT_EQ(cell->viewLayouts().size(), 2u);
    window->layoutIfNeeded();
    // The main layout is 60 high, so the pushed one starts at 60 in the cell's coordinates and,
    // being 50 high, ends at 110. The frames are current only because of the layout call just
    // before.
    EXPECT_EQ(actions->box->convertRectToView(actions->box->bounds(), cell.get()).minY(), 60);

    bool popped = false;
    cell->popExpandedContentViewLayout([&] { popped = true; });
    // The two lists part during a pop: the visible one drops the layout at once, while viewLayouts
    // keeps it until the animation has ended and its views can be removed.
    EXPECT_EQ(cell->visibleContentViewLayouts().size(), 1u);
    EXPECT_EQ(cell->viewLayouts().size(), 2u);
    advance(0.5);
    EXPECT_TRUE(popped);
    EXPECT_EQ(cell->viewLayouts().size(), 1u);
    // The fade stops at 0.99 and the layout keeps that value after its removal, so the next push
    // has to bring the alpha back to 1.
    EXPECT_NEAR(actions->alpha(), 0.99, 1e-9);
    EXPECT_EQ(actions->box->superview(), nullptr);
    EXPECT_TRUE(cell->constraintsForStackingViews().empty());

    // Pushed again, it is shown at full alpha.
    cell->pushExpandedContentViewLayout(actions);
    advance(0.5);
    EXPECT_EQ(actions->alpha(), 1);
    EXPECT_EQ(actions->box->alpha(), 1);
}

TEST_F(KitTest, PoppingTheMainLayoutIsRefused) {
    auto cell = cellInWindow(base::make<BoxLayout>());
    bool ran = false;
    try {
        cell->popExpandedContentViewLayout([&] { ran = true; });
        FAIL() << "no assertion";
    } catch (const base::AssertionFailure& failure) {
        EXPECT_NE(std::string(failure.what())
                      .find("Illegal operation: can not remove mainContentViewLayout"),
                  std::string::npos);
    }
    // The assertion comes before any change: the completion has not run and both lists still hold
    // the main layout.
    EXPECT_FALSE(ran);
    EXPECT_EQ(cell->viewLayouts().size(), 1u);
    EXPECT_EQ(cell->visibleContentViewLayouts().size(), 1u);
}

TEST_F(KitTest, ACellThatCannotAnimateTransitionsAtOnce) {
    auto cell = base::make<MQViewLayoutTableViewCell>(base::make<BoxLayout>(), "row");  // no window
    bool pushed = false;
    cell->pushExpandedContentViewLayout(base::make<BoxLayout>(), [&] { pushed = true; });
    // No time was advanced, so the completion ran inside the push call itself, with the bottom pin
    // already back at its resting priority.
    EXPECT_TRUE(pushed);
    EXPECT_EQ(cell->constraintsForPinningContentBottom()[0]->priority(), 999);
    // This switch is shared by all views, so a transition made without animation must leave it on
    // for everyone else.
    EXPECT_TRUE(ui::View::areAnimationsEnabled());
}

TEST_F(KitTest, AnAnimationCutShortWaitsOutTheRestTimesTheDragCoefficient) {
    base::UserDefaults::standardUserDefaults()->setDouble(2, "MQAnimationDragCoefficient");
    auto cell = cellInWindow(base::make<BoxLayout>());
    auto actions = base::make<BoxLayout>();
    cell->pushExpandedContentViewLayout(actions);
    advance(0.5);
    bool popped = false;
    cell->popExpandedContentViewLayout([&] { popped = true; });
    // The rest of the test cuts this animation short, so it must be running by now; otherwise
    // removing it would prove nothing.
    ASSERT_TRUE(actions->box->hasAnimations());  // the fade to 0.99
    advance(0.1);
    // The animation ends 0.3 s early: the final step waits 0.3 s times 2.
    actions->box->removeAllAnimations();
    actions->button->removeAllAnimations();
    // Delivers the early end before the clock moves again, so that the extra wait is counted from
    // here.
    base::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(popped);
    // The wait is 0.3 times 2, or 0.6 s. At 0.55 s the pop is still pending, and the next 0.1 s
    // brings it to 0.65 s and past the end. Without the coefficient it would have finished at 0.3
    // s.
    advance(0.55);
    EXPECT_FALSE(popped);
    advance(0.1);
    EXPECT_TRUE(popped);
    EXPECT_EQ(cell->viewLayouts().size(), 1u);
}

TEST_F(KitTest, ACellReleasedMidTransitionStillEndsIgnoringInteraction) {
    auto app = ui::Application::shared();
    if (!app)
        GTEST_SKIP() << "no application in this process";
    // Remembered so that the end of the test compares with the state it found, whatever that was.
    bool ignoringBefore = app->isIgnoringInteractionEvents();
    {
        auto cell = cellInWindow(base::make<BoxLayout>());
        cell->pushExpandedContentViewLayout(base::make<BoxLayout>());
        EXPECT_TRUE(app->isIgnoringInteractionEvents());
        // Together with the end of this scope, this lets go of the cell while its push is still
        // running.
        cell->removeFromSuperview();
    }
    // A second is longer than the transition. The matching end call has to come although the cell
    // is gone, or the whole app would stay deaf to touches.
    advance(1);
    EXPECT_EQ(app->isIgnoringInteractionEvents(), ignoringBefore);
}

TEST_F(KitTest, TheRowHeightEstimateIsMeasuredOnceUntilTheTextSizeChanges) {
    // Counts the cells built for measuring, which shows whether an answer came from the cache.
    int made = 0;
    auto factory = [&]() -> std::shared_ptr<MQViewLayoutTableViewCell> {
        ++made;
        return base::make<MQViewLayoutTableViewCell>(base::make<BoxLayout>(72), "");
    };
    // Forget what another test cached.
    ui::Screen::main()->updateSystemTraits(
        ui::TraitCollection::withPreferredContentSizeCategory(gfx::ContentSizeCategory::Large));
    // The step to Large just before makes the step to Small a real change, whatever category an
    // earlier test left behind.
    auto before = ui::Screen::main()->systemTraits();
    ui::Screen::main()->updateSystemTraits(
        ui::TraitCollection::withPreferredContentSizeCategory(gfx::ContentSizeCategory::Small));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(MQViewLayoutTableViewCell::estimatedTableRowHeight(factory), 72);
    EXPECT_EQ(MQViewLayoutTableViewCell::estimatedTableRowHeight(factory), 72);
    EXPECT_EQ(made, 1);
    // With loading not allowed, the cached height is still returned.
    EXPECT_EQ(MQViewLayoutTableViewCell::estimatedTableRowHeightLoadingIfNecessary(false, factory),
              72);
    ui::Screen::main()->setSystemTraits(before);
    base::RunLoop::main().runUntilIdle();
    // The change of text size has emptied the cache, and without leave to measure the answer is
    // -1. A caller must check for it before using the value as a height.
    EXPECT_EQ(MQViewLayoutTableViewCell::estimatedTableRowHeightLoadingIfNecessary(false, factory),
              -1);
    EXPECT_EQ(MQViewLayoutTableViewCell::estimatedTableRowHeight(factory), 72);
    EXPECT_EQ(made, 2);
    // A new cell starts at the estimate.
    EXPECT_EQ(base::make<MQViewLayoutTableViewCell>(base::make<BoxLayout>(), "x")->frame().height(),
              72);

    ui::Screen::main()->updateSystemTraits(
        ui::TraitCollection::withPreferredContentSizeCategory(gfx::ContentSizeCategory::Small));
    base::RunLoop::main().runUntilIdle();
    // The cache was emptied again just before, so the factory is asked. It gives no cell to
    // measure, and the estimate falls back to 60.
    EXPECT_EQ(MQViewLayoutTableViewCell::estimatedTableRowHeight([] { return nullptr; }), 60);
    ui::Screen::main()->setSystemTraits(before);
    base::RunLoop::main().runUntilIdle();
}

TEST_F(KitTest, DebuggingMarksAndLogsAmbiguousViewsOncePerKind) {
    auto defaults = base::UserDefaults::standardUserDefaults();
    // A pass stores the Show switch it read, which shows when a pass ran.
    // With both switches off a pass schedules nothing.
    mq_runAutolayoutDebuggingPass();
    defaults->setBool(true, "MQTestDebugAutolayout_Show");
    // Longer than the 1.5 s between passes. The switch was turned on after the pass, so it would
    // show up here if another pass had been scheduled.
    advance(2);
    EXPECT_FALSE(MQAmbigousLayoutView::showSwitch());
    defaults->setBool(false, "MQTestDebugAutolayout_Show");

    auto atZero = mq_autolayoutView(base::make<ui::View>());
    window->addSubview(atZero);
    ui::LayoutConstraint::activateConstraints({
        atZero->leadingAnchor()->constraintEqualToAnchor(window->leadingAnchor()),
        atZero->topAnchor()->constraintEqualToAnchor(window->topAnchor(), 100),
        atZero->widthAnchor()->constraintEqualToConstant(50),
    });
    window->layoutIfNeeded();
    // Leading, top and width are fixed and nothing sets the height, so the height is the one open
    // variable.
    EXPECT_EQ(atZero->ambiguousLayoutVariables(),
              (std::vector<ui::LayoutVariableKind>{ui::LayoutVariableKind::Height}));
    auto views = mq_descendantsWithAmbiguousLayout(*window);
    ASSERT_TRUE(views);
    // Only the last entry is checked, so the test does not depend on whether the window reports
    // other views as well.
    EXPECT_EQ(views->back(), atZero);

    MQAmbigousLayoutView::setShowSwitch(true);
    MQAmbigousLayoutView::installOnView(atZero, ui::LayoutVariableKind::Height);
    MQAmbigousLayoutView::installOnView(atZero, ui::LayoutVariableKind::Height);
    auto markers = MQAmbigousLayoutView::markersOfView(*atZero);
    // Installing the same kind twice leaves one marker, so repeated passes do not pile markers up
    // on a view.
    ASSERT_EQ(markers.size(), 1u);
    // The view starts at x 0 and is 50 wide, so its height marker stands to its right, one point
    // clear of the edge, at 51.
    EXPECT_EQ(markers[0]->frame().minX(), atZero->bounds().width() + 1);
    EXPECT_EQ(markers[0]->superview(), atZero);
    MQAmbigousLayoutView::installOnView(atZero, std::nullopt);
    // An unknown kind counts as a kind of its own and gets its own marker beside the one for the
    // height.
    EXPECT_EQ(MQAmbigousLayoutView::markersOfView(*atZero).size(), 2u);

    // This view starts at x 30, so its height marker goes to the left instead, at -11. The width
    // marker lies above it, 10 thick with a gap of 1, which also gives -11.
    auto offset = base::make<ui::View>(gfx::Rect{30, 0, 40, 40});
    EXPECT_EQ(MQAmbigousLayoutView::markerFrame(*offset, ui::LayoutVariableKind::Height).minX(),
              -11);
    EXPECT_EQ(MQAmbigousLayoutView::markerFrame(*offset, ui::LayoutVariableKind::Width),
              (gfx::Rect{0, -11, 40, 10}));
    EXPECT_EQ(MQAmbigousLayoutView::markerFrame(*offset, std::nullopt), (gfx::Rect{0, 0, 0, 0}));
    MQAmbigousLayoutView::setShowSwitch(false);

    // With logging on, a pass repeats itself every 1.5 s until both are off.
    defaults->setBool(true, "MQTestDebugAutolayout_Logging");
    // This pass reads Show as off but Logging as on, so it stores false and schedules the next
    // pass. Show is turned on only afterwards, and a stored true can therefore come only from that
    // next pass.
    mq_runAutolayoutDebuggingPass();
    defaults->setBool(true, "MQTestDebugAutolayout_Show");
    advance(1.4);
    EXPECT_FALSE(MQAmbigousLayoutView::showSwitch());
    // Brings the total to 1.6 s, past the interval of 1.5 s, so the second pass has run and stored
    // the new value.
    advance(0.2);
    EXPECT_TRUE(MQAmbigousLayoutView::showSwitch());
    defaults->setBool(false, "MQTestDebugAutolayout_Show");
    defaults->setBool(false, "MQTestDebugAutolayout_Logging");
    // The third pass finds both switches off, stores false and schedules nothing more.
    advance(1.5);
    EXPECT_FALSE(MQAmbigousLayoutView::showSwitch());
    defaults->setBool(true, "MQTestDebugAutolayout_Show");
    // Time for two more passes. The stored value stays false although Show is on again, so none
    // has run.
    advance(3);
    EXPECT_FALSE(MQAmbigousLayoutView::showSwitch()) << "the chain ended";
    defaults->removeObjectForKey("MQTestDebugAutolayout_Show");
    defaults->removeObjectForKey("MQTestDebugAutolayout_Logging");
}
