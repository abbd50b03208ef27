// The navigation controller: the push and pop slide on the clock, the bar and
// what it shows, the safe area it gives its children, the palette, the
// delegate, and the interactive pop by an edge pan, finished and cancelled.

#include <gtest/gtest.h>

#include "controllers/ControllerTestSupport.h"
#include "support/Finger.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/TransitionCoordinator.h"
#include "ui/controllers/ViewControllerTransitioning.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/NavigationBar.h"
#include "ui/controls/NavigationItem.h"
#include "ui/lists/ScrollView.h"
#include "ui/text/Label.h"
#include "ui/views/View.h"

using namespace ui;
using controller_test::ControllerTest;
using controller_test::Recorder;
using Log = std::vector<std::string>;

namespace {

// Runs a navigation controller in a window on a manual clock and checks its geometry part way
// through transitions, then the callbacks, bar contents and safe-area insets it leaves. The stack
// starts with A; show() puts it in the window, lays it out and clears the log, so anything needed
// from the start is set before it. advance() stops a slide at a chosen moment, where
// presentationFrame() tells what is drawn and frame() where it will end. Simulated fingers supply
// the taps, edge pans and drags. The fixed numbers assume a 390-point-wide window with a top inset
// of 47.
class NavigationTest : public ControllerTest {
  protected:
    std::shared_ptr<Recorder> a = recorder("A");
    std::shared_ptr<NavigationController> nav = base::make<NavigationController>(a);

    void show() {
        window->setRootViewController(nav);
        window->layoutIfNeeded();
        log->take();
    }
    // A tap at the centre of a view.
    void tap(const View& view) {
        // Converting to a null view gives window coordinates, which is what the finger expects.
        // The view must therefore be in the window and laid out before it is tapped.
        gfx::Point p = view.convertPointToView(view.bounds().center(), nullptr);
        testing_support::Finger finger(*window, p);
        finger.lift();
    }
    double width() const { return window->bounds().width(); }
};

}  // namespace

TEST_F(NavigationTest, PushAndPopSlideOnTheClock) {
    show();
    auto b = recorder("B");
    nav->pushViewController(b, true);
    EXPECT_TRUE(nav->isTransitioning());
    EXPECT_EQ(b->view()->presentationFrame().minX(), width()) << "starts off the trailing edge";

    // Half way on the symmetric curve the incoming view is half in, the
    // outgoing one has moved a little the same way.
    advance(NavigationController::TransitionDuration / 2);
    // Half the time on a symmetric curve is half the distance: x = 195 in a window 390 wide.
    EXPECT_NEAR(b->view()->presentationFrame().minX(), width() / 2, 0.5);
    // The outgoing view travels only 0.3 of the width, 117 points to the left in all, so it stands
    // at -58.5 half way.
    EXPECT_NEAR(a->view()->presentationFrame().minX(), -width() * 0.3 / 2, 0.5);
    EXPECT_EQ(b->view()->frame().minX(), 0) << "the model is already at the end";

    // Together with the first half this makes one and a half durations, safely past the end, so
    // the covered view has left the hierarchy.
    advance(NavigationController::TransitionDuration);
    EXPECT_FALSE(nav->isTransitioning());
    EXPECT_EQ(b->view()->presentationFrame(), nav->contentView()->bounds());
    EXPECT_EQ(a->view()->superview(), nullptr);

    nav->popViewControllerAnimated(true);
    advance(NavigationController::TransitionDuration / 2);
    // The pop runs the same path backwards, so its half-way positions equal those of the push.
    EXPECT_NEAR(b->view()->presentationFrame().minX(), width() / 2, 0.5);
    EXPECT_NEAR(a->view()->presentationFrame().minX(), -width() * 0.3 / 2, 0.5);
    settle();
    EXPECT_EQ(a->view()->frame(), nav->contentView()->bounds());
    EXPECT_EQ(b->view()->superview(), nullptr);
}

TEST_F(NavigationTest, TheBarShowsTheTopItemAndTheBackTitle) {
    show();
    // The bar starts below the 47-point inset and is 44 high, so it ends at y = 91, where the
    // palette begins in a later test.
    EXPECT_EQ(nav->navigationBar()->frame(), gfx::Rect(0, 47, 390, 44));
    ASSERT_TRUE(nav->navigationBar()->titleLabel());
    EXPECT_EQ(nav->navigationBar()->titleLabel()->text(), "A");
    EXPECT_FALSE(nav->navigationBar()->backButton()) << "no back button on the root";

    auto b = recorder("B");
    nav->pushViewController(b, false);
    window->layoutIfNeeded();
    EXPECT_EQ(nav->navigationBar()->titleLabel()->text(), "B");
    EXPECT_EQ(nav->navigationBar()->backButtonTitle(), "A");

    // A previous title too long for the room left falls back to "Back".
    a->setTitle("A rather long title that cannot fit beside the other one");
    auto c = recorder("C");
    c->setTitle("Settings of the application");
    nav->pushViewController(c, false);
    nav->popViewControllerAnimated(false);
    nav->popViewControllerAnimated(false);
    // With B between them the back title would come from B. The two pops and this call put C
    // directly above A, so A's long title is the one that has to fit.
    nav->setViewControllers({a, c}, false);
    window->layoutIfNeeded();
    EXPECT_EQ(nav->navigationBar()->backButtonTitle(), "Back");

    // The previous item's back item names the button.
    a->navigationItem()->setBackBarButtonItem(
        base::make<BarButtonItem>("Home", BarButtonItemStyle::Plain));
    window->layoutIfNeeded();
    EXPECT_EQ(nav->navigationBar()->backButtonTitle(), "Home");

    // Tapping the back button pops.
    tap(*nav->navigationBar()->backButton());
    settle();
    EXPECT_EQ(nav->topViewController(), a);
}

TEST_F(NavigationTest, BarButtonItemsShowTheirTitlesAndRunTheirActionsOnce) {
    int done = 0;
    auto doneItem =
        base::make<BarButtonItem>(BarButtonSystemItem::Done, [&](BarButtonItem&) { ++done; });
    auto addItem = base::make<BarButtonItem>(BarButtonSystemItem::Add);
    // Set before show(), so the bar builds the buttons in its first layout and each item's view()
    // can be read right afterwards.
    a->navigationItem()->setRightBarButtonItems({doneItem, addItem});
    a->navigationItem()->setLeftBarButtonItem(a->editButtonItem());
    show();

    auto doneButton = std::dynamic_pointer_cast<Button>(doneItem->view());
    ASSERT_TRUE(doneButton);
    EXPECT_EQ(doneButton->dumpText(), "Done");
    EXPECT_EQ(doneButton->titleLabel()->font().namedWeight(), gfx::FontWeight::Semibold);
    auto addButton = std::dynamic_pointer_cast<Button>(addItem->view());
    ASSERT_TRUE(addButton);
    EXPECT_TRUE(addButton->currentImage()) << "a glyph, not a title";
    // Right items run inwards from the trailing edge.
    gfx::Rect doneFrame = doneButton->convertRectToView(doneButton->bounds(), nullptr);
    gfx::Rect addFrame = addButton->convertRectToView(addButton->bounds(), nullptr);
    // The first item in the array is the outermost: it ends 16 points from the edge, at x = 374,
    // and the add button lies to its left.
    EXPECT_NEAR(doneFrame.maxX(), 390 - 16, 0.5);
    EXPECT_LT(addFrame.maxX(), doneFrame.minX());

    tap(*doneButton);
    EXPECT_EQ(done, 1);
    // Disabling the item has to reach the button already on screen, since the tap below goes to
    // that same button and not to a new one.
    doneItem->setEnabled(false);
    tap(*doneButton);
    EXPECT_EQ(done, 1) << "a disabled item does nothing";

    // The edit button toggles editing and its title.
    auto edit = std::dynamic_pointer_cast<Button>(a->editButtonItem()->view());
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->dumpText(), "Edit");
    tap(*edit);
    EXPECT_TRUE(a->isEditing());
    EXPECT_EQ(a->editButtonItem()->title(), "Done");
    EXPECT_EQ(a->editButtonItem()->style(), BarButtonItemStyle::Done);
}

// A screen that sets its bar items while it slides in (a load that came
// back early) shows them once the push ends.
TEST_F(NavigationTest, ItemsSetDuringThePushShowWhenItEnds) {
    show();
    auto b = recorder("B");
    nav->pushViewController(b, true);
    advance(NavigationController::TransitionDuration / 2);
    // Half way through the push the bar is itself in transition, so the new item must not be lost
    // when the bar settles on its final content.
    b->navigationItem()->setRightBarButtonItem(b->editButtonItem());
    advance(NavigationController::TransitionDuration);
    window->layoutIfNeeded();
    auto edit = std::dynamic_pointer_cast<Button>(b->editButtonItem()->view());
    ASSERT_TRUE(edit);
    // Having a view is not enough: the button must sit inside the bar, or the item would exist
    // without being shown.
    EXPECT_TRUE(edit->isDescendantOfView(nav->navigationBar().get()));
    EXPECT_EQ(edit->dumpText(), "Edit");
}

TEST_F(NavigationTest, ChildrenGetTheBarAndThePaletteInTheirSafeArea) {
    show();
    EXPECT_EQ(a->view()->frame(), window->bounds()) << "content runs under the bar";
    // The view fills the window, so the bar reaches the content only as an inset: 47 + 44 = 91.
    EXPECT_EQ(a->view()->safeAreaInsets().top, 47 + 44);

    auto strip = base::make<View>();
    nav->setPalette(strip, 40);
    window->layoutIfNeeded();
    auto palette = nav->existingPaletteForEdge(NavigationBarPalette::Edge::Bottom);
    ASSERT_TRUE(palette);
    // The palette sits right under the bar, at 47 + 44 = 91, and adds its 40 points to the inset,
    // making 131. The strip's own frame starts at 0 because it is measured inside the palette.
    EXPECT_EQ(palette->frame(), gfx::Rect(0, 91, 390, 40));
    EXPECT_EQ(strip->frame(), gfx::Rect(0, 0, 390, 40));
    EXPECT_EQ(a->view()->safeAreaInsets().top, 47 + 44 + 40);

    // Growing the palette moves the content.
    palette->setFrame({0, 91, 390, 70}, false);
    window->layoutIfNeeded();
    EXPECT_EQ(a->view()->safeAreaInsets().top, 47 + 44 + 70);
    nav->detachPalette(palette);
    window->layoutIfNeeded();
    EXPECT_EQ(a->view()->safeAreaInsets().top, 47 + 44);

    // Large titles make the bar taller; an item that never wants one keeps it short.
    nav->navigationBar()->setPrefersLargeTitles(true);
    window->layoutIfNeeded();
    EXPECT_EQ(nav->navigationBar()->frame().height(), 96);
    ASSERT_TRUE(nav->navigationBar()->largeTitleLabel());
    EXPECT_EQ(nav->navigationBar()->largeTitleLabel()->text(), "A");
    EXPECT_EQ(a->view()->safeAreaInsets().top, 47 + 96);
    auto b = recorder("B");
    // The display mode belongs to the item, so the bar shrinks to 44 when B becomes the top,
    // although the bar itself still prefers large titles.
    b->navigationItem()->setLargeTitleDisplayMode(NavigationItemLargeTitleDisplayMode::Never);
    nav->pushViewController(b, false);
    window->layoutIfNeeded();
    EXPECT_EQ(nav->navigationBar()->frame().height(), 44);
    EXPECT_FALSE(nav->navigationBar()->largeTitleLabel());

    // A prompt adds its row above the title.
    b->navigationItem()->setPrompt("Choose one");
    window->layoutIfNeeded();
    EXPECT_EQ(nav->navigationBar()->frame().height(), 44 + 30);
    ASSERT_TRUE(nav->navigationBar()->promptLabel());
    EXPECT_EQ(nav->navigationBar()->promptLabel()->text(), "Choose one");
}

TEST_F(NavigationTest, HidingTheBarAnimatesItOutAndGivesBackTheSpace) {
    show();
    nav->setNavigationBarHidden(true, true);
    advance(NavigationController::HideShowBarDuration / 2);
    // A shown bar has its top at 47, and one moved just off the screen at -44, its own height
    // above the edge. Anything strictly between shows that it is moving and has not jumped.
    double y = nav->navigationBar()->presentationFrame().minY();
    EXPECT_LT(y, 47);
    EXPECT_GT(y, -44);
    settle();
    EXPECT_TRUE(nav->navigationBar()->isHidden());
    // With the bar hidden only the window's own inset is left, so the content gains the 44 points.
    EXPECT_EQ(a->view()->safeAreaInsets().top, 47);
    nav->setNavigationBarHidden(false, false);
    window->layoutIfNeeded();
    EXPECT_FALSE(nav->navigationBar()->isHidden());
    EXPECT_EQ(a->view()->safeAreaInsets().top, 47 + 44);
}

namespace {

// Fades instead of sliding; records what the context offered.
class FadeAnimator : public ViewControllerAnimatedTransitioning {
  public:
    // Must agree with the duration given to View::animate below, since this is what the navigation
    // controller is told about the length.
    double transitionDuration(const ContextTransitioningPtr&) override { return 0.2; }
    // A custom animator has to do the container's work: give the incoming view its final frame,
    // add it to the container view and report the end through completeTransition(). The start
    // values are set before the animation begins, so that alpha runs from 0 to 1.
    void animateTransition(const ContextTransitioningPtr& context) override {
        ++runs;
        auto to = context->viewForKey(TransitionContextViewKey::To);
        auto from = context->viewForKey(TransitionContextViewKey::From);
        auto toVC = context->viewControllerForKey(TransitionContextViewControllerKey::To);
        finalFrame = context->finalFrameForViewController(*toVC);
        to->setFrame(finalFrame);
        to->setAlpha(0);
        context->containerView()->addSubview(to);
        // Both blocks capture by value, which keeps the two views and the context alive until the
        // animation has finished.
        View::animate(
            0.2, 0, ViewAnimationOptionCurveLinear,
            [=] {
                to->setAlpha(1);
                from->setAlpha(0);
            },
            [=](bool) {
                // The outgoing view will be shown again after a pop, so its alpha is put back;
                // otherwise it would return invisible.
                from->setAlpha(1);
                // Reports success only if the transition was not cancelled. The same outcome comes
                // back through animationEnded(), which stores it.
                context->completeTransition(!context->transitionWasCancelled());
            });
    }
    void animationEnded(bool completed) override { ended.push_back(completed); }
    int runs = 0;
    gfx::Rect finalFrame;
    std::vector<bool> ended;
};

class Delegate : public NavigationControllerDelegate {
  public:
    void willShowViewController(NavigationController&,
                                const std::shared_ptr<ViewController>& vc,
                                bool animated) override {
        log.push_back("willShow " + vc->title().value_or("") + (animated ? " animated" : ""));
    }
    void didShowViewController(NavigationController&,
                               const std::shared_ptr<ViewController>& vc,
                               bool animated) override {
        log.push_back("didShow " + vc->title().value_or("") + (animated ? " animated" : ""));
    }
    // Gives the same animator for a push and a pop, so its counters add up over all transitions of
    // the test.
    std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForOperation(
        NavigationController&,
        NavigationControllerOperation operation,
        const std::shared_ptr<ViewController>&,
        const std::shared_ptr<ViewController>&) override {
        operations.push_back(operation);
        return animator;
    }
    std::vector<std::string> log;
    std::vector<NavigationControllerOperation> operations;
    std::shared_ptr<FadeAnimator> animator = std::make_shared<FadeAnimator>();
};

}  // namespace

TEST_F(NavigationTest, TheDelegateHearsEachShowAndMayAnimateItsOwnWay) {
    auto delegate = std::make_shared<Delegate>();
    nav->setDelegate(delegate);
    show();
    auto b = recorder("B");
    nav->pushViewController(b, true);
    // The delegate was in place before show(), yet the log starts with B: putting the stack in the
    // window announces nothing for its root.
    EXPECT_EQ(delegate->log, (Log{"willShow B animated"}));
    advance(0.1);
    // 0.1 of 0.2 seconds on a linear curve is exactly half, which allows the very small tolerance.
    EXPECT_NEAR(b->view()->presentationAlpha(), 0.5, 1e-6);
    EXPECT_EQ(b->view()->presentationFrame().minX(), 0) << "no slide";
    advance(0.2);
    EXPECT_EQ(delegate->log, (Log{"willShow B animated", "didShow B animated"}));
    EXPECT_EQ(delegate->animator->runs, 1);
    EXPECT_EQ(delegate->animator->finalFrame, nav->contentView()->bounds());
    EXPECT_EQ(delegate->animator->ended, (std::vector<bool>{true}));
    EXPECT_EQ(delegate->operations,
              (std::vector<NavigationControllerOperation>{NavigationControllerOperation::Push}));
    EXPECT_EQ(nav->topViewController(), b);
}

namespace {

class AlongsideRecorder : public Recorder {
  public:
    using Recorder::Recorder;
    // The coordinator can be reached from here because the transition has already been set up when
    // this callback runs. Without one nothing is registered and the fields keep their defaults.
    void viewWillAppear(bool animated) override {
        Recorder::viewWillAppear(animated);
        auto coordinator = transitionCoordinator();
        sawCoordinator = coordinator != nullptr;
        if (!coordinator)
            return;
        duration = coordinator->transitionDuration();
        // The animation block holds the marker view itself through this copy. The completion block
        // captures this instead, so the controller has to outlive the transition, as it does in
        // the test, which keeps it in a local.
        auto marker = marker_;
        coordinator->animateAlongsideTransition(
            [marker](TransitionCoordinator&) { marker->setAlpha(0); },
            [this](TransitionCoordinator& context) { cancelled = context.isCancelled(); });
    }
    std::shared_ptr<View> marker_ = base::make<View>(gfx::Rect{0, 0, 10, 10});
    bool sawCoordinator = false;
    double duration = 0;
    // Empty until the completion has run, which tells "not finished yet" apart from "finished
    // without being cancelled".
    std::optional<bool> cancelled;
};

}  // namespace

TEST_F(NavigationTest, AlongsideAnimationsRunWithThePushAndTheirCompletionsAfterIt) {
    show();
    auto b = base::make<AlongsideRecorder>("B", log);
    nav->pushViewController(b, true);
    EXPECT_TRUE(b->sawCoordinator);
    EXPECT_EQ(b->duration, NavigationController::TransitionDuration);
    advance(NavigationController::TransitionDuration / 2);
    EXPECT_NEAR(b->marker_->presentationAlpha(), 0.5, 0.01);
    EXPECT_FALSE(b->cancelled.has_value());
    settle();
    // Comparing with false also proves that there is a value: an empty optional equals neither
    // true nor false.
    EXPECT_EQ(b->cancelled, false);
    EXPECT_EQ(b->transitionCoordinator(), nullptr) << "only while the transition runs";
}

TEST_F(NavigationTest, AnEdgePanPopsInteractivelyAndCancelsWhenLetGoEarly) {
    show();
    auto b = recorder("B");
    nav->pushViewController(b, false);
    window->layoutIfNeeded();
    log->take();

    // Drag from the leading edge to 40% of the width, pause, let go: cancelled.
    testing_support::Finger finger(*window, {5, 400});
    // Eight moves of 20 points, 16 ms apart, bring the finger from the leading edge to x = 160.
    // The touch began at 5, so the view has been dragged 155 points, just under 40% of 390.
    for (double x = 20; x <= 160; x += 20) {
        advance(0.016);
        finger.moveTo({x, 400});
    }
    ASSERT_TRUE(nav->isTransitioning());
    // An interactive pop sends its "will" callbacks when the drag begins to pop, before anyone
    // knows whether it will finish.
    EXPECT_EQ(log->take(), (Log{"B.willMove(nil)", "B.willDisappear+fromParent", "A.willAppear"}));
    double dragged = 160 - 5;
    EXPECT_NEAR(b->view()->presentationFrame().minX(), dragged, 1) << "follows the finger";
    // The view below moves with the same progress: 0.3 of the 235 points still to go puts it at
    // -70.5.
    EXPECT_NEAR(a->view()->presentationFrame().minX(), -0.3 * width() * (1 - dragged / width()), 1);
    // Holding still lets the finger's speed die away, so that the release is judged by distance
    // alone. Without the pause it could count as a flick and finish the pop.
    advance(0.3);
    finger.lift();
    settle();
    EXPECT_FALSE(nav->isTransitioning());
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(b->parentViewController(), nav);
    // Cancelling undoes the announcements already made: A, which was about to appear, disappears,
    // and B appears again. B's closing didMove names the stack rather than nil, so the earlier
    // willMove(nil) ends with B still a child.
    EXPECT_EQ(log->take(), (Log{"A.willDisappear", "A.didDisappear", "B.willAppear", "B.didAppear",
                                "B.didMove(NavigationController)"}));
    EXPECT_EQ(b->view()->frame(), nav->contentView()->bounds());
    EXPECT_EQ(b->view()->presentationFrame(), nav->contentView()->bounds());
    EXPECT_EQ(a->view()->superview(), nullptr);
    EXPECT_EQ(nav->navigationBar()->titleLabel()->text(), "B") << "the bar went back too";

    // Past half way and let go: the pop finishes.
    testing_support::Finger second(*window, {5, 400});
    // This drag covers 295 of 390 points, about three quarters, so the slow release finishes the
    // pop. The log then matches that of an ordinary animated pop.
    for (double x = 20; x <= 300; x += 20) {
        advance(0.016);
        second.moveTo({x, 400});
    }
    advance(0.3);
    second.lift();
    settle();
    EXPECT_EQ(nav->topViewController(), a);
    EXPECT_EQ(b->parentViewController(), nullptr);
    EXPECT_EQ(log->take(), (Log{"B.willMove(nil)", "B.willDisappear+fromParent", "A.willAppear",
                                "B.didDisappear+fromParent", "A.didAppear", "B.didMove(nil)"}));
    EXPECT_EQ(a->view()->frame(), nav->contentView()->bounds());
    EXPECT_EQ(nav->navigationBar()->titleLabel()->text(), "A");
}

TEST_F(NavigationTest, AFlickFinishesAShortPopAndTheRootCannotBePopped) {
    show();
    // On the root the edge pan does nothing.
    {
        testing_support::Finger finger(*window, {5, 400});
        // The drag covers 195 points, half the width, so it is the missing screen below and not a
        // short pull that keeps a pop from starting.
        for (double x = 20; x <= 200; x += 20) {
            advance(0.016);
            finger.moveTo({x, 400});
        }
        EXPECT_FALSE(nav->isTransitioning());
        finger.lift();
    }
    auto b = recorder("B");
    nav->pushViewController(b, false);
    testing_support::Finger finger(*window, {5, 400});
    // The finger moves only 95 points, under a quarter of the width, and is lifted without a
    // pause. At 20 points every 16 ms its speed decides, where the distance alone would cancel.
    for (double x = 20; x <= 100; x += 20) {
        advance(0.016);
        finger.moveTo({x, 400});
    }
    finger.lift();  // fast: about 1,250 points per second
    settle();
    EXPECT_EQ(nav->topViewController(), a);
}

// A large title too long for one line: cut short on one line unless the item
// asks for two, when the bar grows by the second line.
TEST_F(NavigationTest, TwoLineLargeTitlesWrapAndGrowTheBar) {
    nav->navigationBar()->setPrefersLargeTitles(true);
    a->setTitle(std::string("Measurements of the Whole Body and Its Parts"));
    show();
    auto bar = nav->navigationBar();
    const double oneLine = NavigationBar::DefaultHeight + NavigationBar::LargeTitleHeight;
    EXPECT_EQ(bar->preferredHeight(), oneLine);
    ASSERT_TRUE(bar->largeTitleLabel());
    EXPECT_EQ(bar->largeTitleLabel()->numberOfLines(), 1);

    // The two-line mode is an opt-in of the item: up to here the same long title was cut to one
    // line and the bar stayed at 44 + 52 = 96.
    a->navigationItem()->setLargeTitleTwoLineMode(true);
    window->layoutIfNeeded();
    // Asked for again after the layout instead of being kept from before, so the checks read the
    // label that the bar shows now.
    auto label = bar->largeTitleLabel();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->numberOfLines(), 2);
    // Given a zero size the label answers with the height of a single line, though it may use two;
    // the expected heights are built from that.
    const double lineHeight = label->sizeThatFits({0, 0}).height;
    EXPECT_NEAR(bar->preferredHeight(), oneLine + lineHeight, 1) << "one line more";
    EXPECT_NEAR(label->frame().height(), 2 * lineHeight, 1);
    EXPECT_NEAR(a->view()->safeAreaInsets().top, 47 + bar->preferredHeight(), 1)
        << "the content moves down with the bar";

    // The two-line mode is still on, but the bar grows by the lines the title really needs and not
    // by the number allowed.
    a->setTitle(std::string("Short"));
    window->layoutIfNeeded();
    EXPECT_EQ(bar->preferredHeight(), oneLine) << "a short title keeps one line";
}

namespace {

// A screen whose view is a scroll view of tall content.
class ScrollingScreen : public ViewController {
  public:
    std::string className() const override { return "ScrollingScreen"; }
    // Installs the scroll view as the controller's own view. Its content, 3000 points high, is far
    // taller than the 844-point frame, so the offsets used in the tests are within reach.
    void loadView() override {
        auto scroll = base::make<ScrollView>(gfx::Rect{0, 0, 390, 844});
        scroll->setContentSize({390, 3000});
        setView(scroll);
    }
    std::shared_ptr<ScrollView> scrollView() {
        // The cast relies on loadView() having made the view; view() loads it first if it is not
        // there yet.
        return std::static_pointer_cast<ScrollView>(view());
    }
    // Scrolled up by `points` from its top.
    void scrollBy(double points) {
        auto scroll = scrollView();
        // At rest the offset is minus the top inset, because the content starts below the bar.
        // With an inset of 143, scrolling by 30 gives -113, and a negative number of points pulls
        // the content down past its top.
        scroll->setContentOffset({0, -scroll->adjustedContentInset().top + points});
    }
};

}  // namespace

// Content scrolled up under a large title collapses it into the standard
// row; the content's inset stays that of the expanded bar.
TEST_F(NavigationTest, ScrollingUnderALargeTitleCollapsesIt) {
    auto screen = base::make<ScrollingScreen>();
    screen->setTitle(std::string("Long List"));
    nav->navigationBar()->setPrefersLargeTitles(true);
    nav->setViewControllers({screen}, false);
    show();
    auto bar = nav->navigationBar();
    ASSERT_TRUE(bar->largeTitleLabel());
    // Not being hidden is not enough: a collapsing title can slide out of the view that holds it,
    // so its rectangle must also meet its superview's bounds. Both are compared in window
    // coordinates.
    auto visibleOnScreen = [&](const std::shared_ptr<Label>& label) {
        gfx::Rect r = label->convertRectToView(label->bounds(), nullptr);
        gfx::Rect clip =
            label->superview()->convertRectToView(label->superview()->bounds(), nullptr);
        return !label->isHidden() && !label->superview()->isHidden() && r.intersects(clip);
    };
    struct Case {
        const char* name;
        double scrolled;
        double barHeight;
        bool largeShows;
        bool titleShows;
    };
    // The bar gives up one point of height for each point scrolled, between 96 and 44: 30 scrolled
    // gives 66, 200 stops at 44, and pulling down adds nothing. The last case returns to the top
    // to show that the collapse is undone.
    for (const Case& c :
         {Case{"at the top", 0, 96, true, false}, Case{"pulled down", -40, 96, true, false},
          Case{"part way", 30, 66, true, false}, Case{"past the large title", 200, 44, false, true},
          Case{"back at the top", 0, 96, true, false}}) {
        screen->scrollBy(c.scrolled);
        window->layoutIfNeeded();
        EXPECT_EQ(bar->frame().height(), c.barHeight) << c.name;
        EXPECT_EQ(visibleOnScreen(bar->largeTitleLabel()), c.largeShows) << c.name;
        EXPECT_EQ(!bar->titleLabel()->isHidden(), c.titleShows) << c.name;
        // The inset stays at 143 while the bar shrinks. If it followed the bar, the content would
        // move by itself during the scroll that causes the collapse.
        EXPECT_EQ(screen->view()->safeAreaInsets().top, 47 + 96) << c.name;
        if (c.largeShows) {
            // The large title stays below the standard row and ends at the bar's bottom.
            gfx::Rect title = bar->largeTitleLabel()->convertRectToView(
                bar->largeTitleLabel()->bounds(), bar.get());
            // The title rides up with the bar's bottom edge, 3 points above it: at 93 when
            // expanded and at 63 in the part-way case.
            EXPECT_NEAR(title.maxY(), c.barHeight - 3, 0.5) << c.name;
        }
    }

    // Only the top screen's scrolling counts.
    screen->scrollBy(200);
    auto next = recorder("B");
    nav->pushViewController(next, false);
    window->layoutIfNeeded();
    EXPECT_EQ(bar->frame().height(), 96);
    // The covered screen can still be scrolled from code, so the bar must take its height from the
    // top screen alone.
    screen->scrollBy(100);
    window->layoutIfNeeded();
    EXPECT_EQ(bar->frame().height(), 96);
    nav->popViewControllerAnimated(false);
    window->layoutIfNeeded();
    // The screen was left 100 points down, more than the 52 of the large title, so the bar comes
    // back collapsed at once.
    EXPECT_EQ(bar->frame().height(), 44) << "the screen shown again is still scrolled";
}

// A drag released with the large title part way collapsed comes to rest with
// it expanded or collapsed, whichever is nearer.
TEST_F(NavigationTest, ALargeTitleNeverRestsHalfCollapsed) {
    auto screen = base::make<ScrollingScreen>();
    screen->setTitle(std::string("Long List"));
    nav->navigationBar()->setPrefersLargeTitles(true);
    nav->setViewControllers({screen}, false);
    show();
    auto bar = nav->navigationBar();
    auto scroll = screen->scrollView();
    // Measured after show(), when the bar and its insets are in place; each distance below is
    // counted from this offset.
    const double top = scroll->minimumContentOffset().y;
    // Drags the content up by dy points, holds still and lifts (no flick).
    auto dragAndRest = [&](double dy) {
        // The finger gets the manual clock, so its moves take up time there. The five moves by
        // nothing are the pause that takes away the speed; a lift right after the drag would be a
        // flick and carry the content on.
        testing_support::Finger finger(*window, clock.clock(), {195, 500});
        finger.moveBy(0, -dy, 20, 0.016);
        for (int i = 0; i < 5; ++i)
            finger.moveBy(0, 0, 1, 0.05);
        finger.lift();
        settle();
    };
    struct Case {
        const char* name;
        double drag;  // from the top
        double rest;  // how far from the top it rests
    };
    // The title collapses over 96 - 44 = 52 points, so the middle lies at 26: a drag of 20 goes
    // back to 0 and one of 45 goes on to 52. The -1 marks a case with no exact resting place,
    // checked only for being beyond 52.
    for (const Case& c : {Case{"a little", 20, 0}, Case{"most of the way", 45, 52},
                          Case{"well past it", 200, -1}}) {
        // Each case starts from the top again, since the one before has left the content wherever
        // it came to rest.
        scroll->setContentOffset({0, top});
        window->layoutIfNeeded();
        dragAndRest(c.drag);
        double rest = scroll->contentOffset().y - top;
        if (c.rest >= 0) {
            EXPECT_NEAR(rest, c.rest, 0.5) << c.name;
            EXPECT_NEAR(bar->frame().height(), 96 - c.rest, 0.5) << c.name;
        } else {
            EXPECT_GT(rest, 52) << c.name << ": beyond the title it rests where it ends";
            EXPECT_EQ(bar->frame().height(), 44) << c.name;
        }
    }
}
