// Size and trait transitions (a rotation through the application), custom
// presentations with an interaction controller, and who decides the status bar.

#include <gtest/gtest.h>

#include "controllers/ControllerTestSupport.h"
#include "ui/app/Application.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/PresentationController.h"
#include "ui/controllers/TabBarController.h"
#include "ui/controllers/TransitionCoordinator.h"
#include "ui/controllers/ViewControllerTransitioning.h"
#include "ui/controls/NavigationBar.h"
#include "ui/views/Screen.h"
#include "ui/views/View.h"

using namespace ui;
using controller_test::ControllerTest;
using controller_test::Recorder;
using Log = std::vector<std::string>;

namespace {

// Records the transitions it hears and animates a marker alongside the rotation.
class SizeRecorder : public ViewController {
  public:
    std::vector<gfx::Size> sizes;
    std::vector<TraitCollection> willTraits;
    std::vector<TraitCollection> didTraits;
    // Stays outside the view tree; its alpha alone shows whether the alongside block was animated.
    std::shared_ptr<View> marker = base::make<View>(gfx::Rect{0, 0, 10, 10});
    // Empty until a size transition is heard, which keeps "not called" apart from a duration of
    // zero.
    std::optional<double> duration;
    bool completed = false;
    bool animateAlongside = false;

    // Passes the call to the base class before recording. The coordinator's duration is read at
    // once, while the transition is being set up, and the alongside blocks are registered only
    // when the test has asked for them.
    void viewWillTransitionToSize(
        gfx::Size size,
        const std::shared_ptr<TransitionCoordinator>& coordinator) override {
        ViewController::viewWillTransitionToSize(size, coordinator);
        sizes.push_back(size);
        duration = coordinator->transitionDuration();
        if (!animateAlongside)
            return;
        // The animation block holds its own reference to the marker. The completion captures this
        // instead, so the controller must stay alive until the transition ends, as root does in
        // the rotation test.
        auto m = marker;
        coordinator->animateAlongsideTransition(
            [m](TransitionCoordinator&) { m->setAlpha(0); },
            [this](TransitionCoordinator& context) { completed = !context.isCancelled(); });
    }
    void willTransitionToTraitCollection(
        const TraitCollection& traits,
        const std::shared_ptr<TransitionCoordinator>& coordinator) override {
        ViewController::willTransitionToTraitCollection(traits, coordinator);
        willTraits.push_back(traits);
    }
    // Records the traits now in force and not the previous ones passed in, so the last entry is
    // what the controller ended up with.
    void traitCollectionDidChange(const std::optional<TraitCollection>& previous) override {
        (void)previous;
        didTraits.push_back(traitCollection());
    }
};

class TransitionsTest : public ControllerTest {
  protected:
    // The main screen is global state. The base fixture is built first, so window already exists
    // here, and the old screen must be saved before it is replaced.
    TransitionsTest() {
        previousMain_ = Screen::main();
        Screen::setMain(window->screen());
    }
    // Puts the former main screen back, so that later tests in the same process do not see this
    // fixture's screen.
    ~TransitionsTest() override { Screen::setMain(previousMain_); }

  private:
    std::shared_ptr<Screen> previousMain_;
};

}  // namespace

TEST_F(TransitionsTest, ARotationRunsTheAlongsideAnimationInTheResizeAndThenTheCompletion) {
    auto root = base::make<SizeRecorder>();
    root->animateAlongside = true;
    auto child = base::make<SizeRecorder>();
    // The containment steps go in order: the child is added, its view is placed in the parent's,
    // and didMoveToParentViewController closes the exchange.
    root->addChildViewController(child);
    root->view()->addSubview(child->view());
    child->didMoveToParentViewController(root);
    window->setRootViewController(root);
    window->layoutIfNeeded();

    // The window turns from 390 by 844 to 844 by 390.
    ASSERT_TRUE(
        Application::shared()->rotateToInterfaceOrientation(InterfaceOrientation::LandscapeRight));
    // These checks hold before the clock has moved. The model frame takes its final size within
    // the call, while the presentation values further down are still on their way.
    EXPECT_EQ(root->sizes, (std::vector<gfx::Size>{{844, 390}}));
    EXPECT_EQ(child->sizes, (std::vector<gfx::Size>{{844, 390}})) << "passed on to children";
    EXPECT_EQ(root->duration, Application::RotationDuration);
    EXPECT_EQ(root->view()->frame().size, gfx::Size(844, 390));

    // The marker fades from 1 to 0, so half the duration leaves about 0.5. The width must lie
    // strictly between 390 and 844, which shows that the resize is under way at the same moment.
    advance(Application::RotationDuration / 2);
    EXPECT_NEAR(root->marker->presentationAlpha(), 0.5, 0.01) << "animated with the resize";
    gfx::Size midway = root->view()->presentationFrame().size;
    EXPECT_GT(midway.width, 390);
    EXPECT_LT(midway.width, 844);
    EXPECT_FALSE(root->completed);
    // The clock now stands at one and a half durations, past the end, so the completion has run
    // and found the transition not cancelled.
    advance(Application::RotationDuration);
    EXPECT_TRUE(root->completed);
    EXPECT_EQ(root->marker->presentationAlpha(), 0);
}

TEST_F(TransitionsTest, TraitTransitionsReachChildrenWithTheirOverrides) {
    auto root = base::make<SizeRecorder>();
    auto child = base::make<SizeRecorder>();
    root->addChildViewController(child);
    // The parent keeps the override for this one child. It is set while neither view has been
    // asked for, so the next check cannot be met by traits coming down through the view tree.
    root->setOverrideTraitCollection(
        TraitCollection::withHorizontalSizeClass(UserInterfaceSizeClass::Regular), child);
    EXPECT_EQ(child->traitCollection().horizontalSizeClass(), UserInterfaceSizeClass::Regular)
        << "before its view is loaded";
    root->view()->addSubview(child->view());
    child->didMoveToParentViewController(root);
    window->setRootViewController(root);
    window->layoutIfNeeded();
    // Joining a window brings in the window's own traits, which are compact in width. The override
    // must survive that, and the parent must not be touched by it.
    EXPECT_EQ(child->traitCollection().horizontalSizeClass(), UserInterfaceSizeClass::Regular);
    EXPECT_EQ(root->traitCollection().horizontalSizeClass(), UserInterfaceSizeClass::Compact);
    EXPECT_EQ(root->overrideTraitCollectionForChildViewController(child)->horizontalSizeClass(),
              UserInterfaceSizeClass::Regular);
    // Entering the window may have reported changes already, so both records are emptied to leave
    // just those of the rotation.
    root->didTraits.clear();
    child->didTraits.clear();

    // A phone turned to landscape becomes compact in height.
    Application::shared()->rotateToInterfaceOrientation(InterfaceOrientation::LandscapeRight);
    // The "will" calls arrive during the rotation call itself, exactly one for each controller, so
    // they can be counted before settling.
    ASSERT_EQ(root->willTraits.size(), 1u);
    EXPECT_EQ(root->willTraits[0].verticalSizeClass(), UserInterfaceSizeClass::Compact);
    EXPECT_EQ(root->willTraits[0].horizontalSizeClass(), UserInterfaceSizeClass::Compact);
    ASSERT_EQ(child->willTraits.size(), 1u);
    // The two traits have different sources: compact height comes from the rotation, regular width
    // from the override. The parent's width stays compact throughout.
    EXPECT_EQ(child->willTraits[0].verticalSizeClass(), UserInterfaceSizeClass::Compact);
    EXPECT_EQ(child->willTraits[0].horizontalSizeClass(), UserInterfaceSizeClass::Regular)
        << "the override is laid over the new traits";
    settle();
    // The number of "did" calls is left open; what counts is the last one, which holds the final
    // traits.
    ASSERT_FALSE(child->didTraits.empty());
    EXPECT_EQ(child->didTraits.back().verticalSizeClass(), UserInterfaceSizeClass::Compact);
    EXPECT_EQ(child->didTraits.back().horizontalSizeClass(), UserInterfaceSizeClass::Regular);
    ASSERT_FALSE(root->didTraits.empty());

    // Removing the override: the child hears the change at once.
    child->didTraits.clear();
    // Passing nullopt removes the override, and the child falls back to its parent's compact
    // width.
    root->setOverrideTraitCollection(std::nullopt, child);
    ASSERT_EQ(child->didTraits.size(), 1u);
    EXPECT_EQ(child->didTraits[0].horizontalSizeClass(), UserInterfaceSizeClass::Compact);
}

namespace {

// Slides the presented view in from the trailing edge, linearly.
class SlideInAnimator : public ViewControllerAnimatedTransitioning {
  public:
    // Must match the 0.4 given to View::animate below. The percent-driven interaction reports this
    // value as its duration, and the times and positions in the tests are worked out from it.
    double transitionDuration(const ContextTransitioningPtr&) override { return 0.4; }
    void animateTransition(const ContextTransitioningPtr& context) override {
        // Lets a test reach the running context, which it has no other way to get at.
        lastContext = context;
        auto container = context->containerView();
        auto toVC = context->viewControllerForKey(TransitionContextViewControllerKey::To);
        // One animator serves both directions, so it has to find out which one is running. In a
        // dismissal the To controller is the one being returned to. That one may itself have been
        // presented earlier and so have a presenting controller, which is why isBeingPresented()
        // is needed as well.
        bool presenting = toVC->presentingViewController() != nullptr &&
                          !toVC->isBeingDismissed() && toVC->isBeingPresented();
        double width = container->bounds().width();
        if (presenting) {
            auto view = context->viewForKey(TransitionContextViewKey::To);
            gfx::Rect final = context->finalFrameForViewController(*toVC);
            // The view starts one container width to the right of its final place, 390 points in
            // these tests. This is set outside the animation block, so that the slide has a
            // starting point.
            view->setFrame(final.offsetBy(width, 0));
            container->addSubview(view);
            // The linear curve makes the position follow the progress directly, and the tests rely
            // on that: half way through, 195 of the 390 points remain.
            View::animate(
                0.4, 0, ViewAnimationOptionCurveLinear, [=] { view->setFrame(final); },
                [context](bool) {
                    // The transition is not over until this is called, and false reports that it
                    // was cancelled. The block's copy of the context keeps it alive until then, as
                    // lastContext does not.
                    context->completeTransition(!context->transitionWasCancelled());
                });
        } else {
            // A dismissal moves the From view out by the same width and must report its end in the
            // same way.
            auto view = context->viewForKey(TransitionContextViewKey::From);
            View::animate(
                0.4, 0, ViewAnimationOptionCurveLinear,
                [=] { view->setFrame(view->frame().offsetBy(width, 0)); },
                [context](bool) {
                    context->completeTransition(!context->transitionWasCancelled());
                });
        }
    }
    // Weak: the context holds this animator while the transition runs.
    std::weak_ptr<ViewControllerContextTransitioning> lastContext;
};

// Hands out the same animator for presenting and dismissing. No interaction controller is supplied
// here for a dismissal, so that question goes to the base class.
class Transitioning : public ViewControllerTransitioningDelegate {
  public:
    std::shared_ptr<SlideInAnimator> animator = std::make_shared<SlideInAnimator>();
    // Null leaves the presentation to run on the clock. A test that wants to scrub puts a new one
    // here before it presents.
    std::shared_ptr<PercentDrivenInteractiveTransition> interaction;
    std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForPresentedController(
        const std::shared_ptr<ViewController>&,
        const std::shared_ptr<ViewController>&,
        const std::shared_ptr<ViewController>&) override {
        return animator;
    }
    std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForDismissedController(
        const std::shared_ptr<ViewController>&) override {
        return animator;
    }
    std::shared_ptr<ViewControllerInteractiveTransitioning> interactionControllerForPresentation(
        const std::shared_ptr<ViewControllerAnimatedTransitioning>&) override {
        return interaction;
    }
};

}  // namespace

TEST_F(TransitionsTest, ACustomAnimatorPresentsInTheContextItIsGiven) {
    auto root = recorder("R");
    window->setRootViewController(root);
    auto transitioning = std::make_shared<Transitioning>();
    auto presented = recorder("P");
    presented->setTransitioningDelegate(transitioning);
    bool completed = false;
    root->presentViewController(presented, true, [&] { completed = true; });

    // The animator holds the context weakly, so a successful lock shows that something else keeps
    // it alive while the transition runs.
    auto context = transitioning->animator->lastContext.lock();
    ASSERT_TRUE(context);
    EXPECT_EQ(context->viewControllerForKey(TransitionContextViewControllerKey::From), root);
    EXPECT_EQ(context->viewControllerForKey(TransitionContextViewControllerKey::To), presented);
    EXPECT_EQ(context->containerView()->superview(), window);
    EXPECT_EQ(context->finalFrameForViewController(*presented), window->bounds());
    EXPECT_TRUE(context->isAnimated());
    // The delegate's interaction is null in this test, so the transition is animated but not
    // interactive.
    EXPECT_FALSE(context->isInteractive());
    // The test sets no style; full screen is what the default comes to.
    EXPECT_EQ(context->presentationStyle(), ModalPresentationStyle::FullScreen);
    EXPECT_EQ(presented->presentationController()->containerView(), context->containerView());

    // Half of 0.4 seconds on a linear curve leaves half of the 390 points to go, so the left edge
    // is at 195.
    advance(0.2);
    EXPECT_NEAR(presented->view()->presentationFrame().minX(), 195, 0.5);
    // This brings the clock to 0.5 seconds, past the 0.4 the slide takes, so the completion must
    // have run.
    advance(0.3);
    EXPECT_TRUE(completed);
    EXPECT_EQ(presented->view()->frame(), window->bounds());
}

TEST_F(TransitionsTest, APercentDrivenPresentationScrubsAndCancelsOrFinishes) {
    auto root = recorder("R");
    window->setRootViewController(root);
    // Drops the events of R's own first appearance, which are not part of the sequences compared
    // below.
    log->take();
    auto transitioning = std::make_shared<Transitioning>();
    auto presented = recorder("P");
    presented->setTransitioningDelegate(transitioning);

    // Cancelled half way: nothing is presented and the appearances go back.
    transitioning->interaction = std::make_shared<PercentDrivenInteractiveTransition>();
    bool completed = false;
    root->presentViewController(presented, true, [&] { completed = true; });
    auto context = transitioning->animator->lastContext.lock();
    ASSERT_TRUE(context);
    EXPECT_TRUE(context->isInteractive());
    // Gives up the test's strong reference, so that the test does not keep the context alive
    // beyond its transition.
    context.reset();
    // The interaction has taken its duration from the animator.
    EXPECT_EQ(transitioning->interaction->duration(), 0.4);
    // Half of the way leaves the edge at 390 * 0.5 = 195. A whole second then passes, more than
    // twice the duration, and must change nothing.
    transitioning->interaction->updateInteractiveTransition(0.5);
    advance(1);
    EXPECT_NEAR(presented->view()->presentationFrame().minX(), 195, 0.5)
        << "held where the interaction put it, whatever the clock does";
    // Progress may also go backwards: at a quarter, three quarters of the way remain, 390 * 0.75 =
    // 292.5.
    transitioning->interaction->updateInteractiveTransition(0.25);
    EXPECT_NEAR(presented->view()->presentationFrame().minX(), 292.5, 0.5);
    transitioning->interaction->cancelInteractiveTransition();
    // A cancelled slide returns over time and does not jump, so a short step shows the edge on its
    // way from 292.5 towards 390.
    advance(0.05);
    double x = presented->view()->presentationFrame().minX();
    EXPECT_GT(x, 292.5) << "runs back";
    settle();
    // The caller's completion is not run for a presentation that was cancelled.
    EXPECT_FALSE(completed);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(presented->presentingViewController(), nullptr);
    EXPECT_EQ(presented->view()->window(), nullptr);
    EXPECT_EQ(root->view()->window(), window);
    // Each controller first hears the start of its change and then the start of the opposite one.
    // P never gets didAppear and R never gets didDisappear, since neither change was completed;
    // the "did" events report the state they went back to.
    EXPECT_EQ(log->take(),
              (Log{"P.viewDidLoad", "R.willDisappear", "P.willAppear+presented", "P.willDisappear",
                   "R.willAppear", "P.didDisappear", "R.didAppear"}));

    // Finished from 30%: it is presented and the completion runs.
    transitioning->interaction = std::make_shared<PercentDrivenInteractiveTransition>();
    // The same controller can be presented again after a cancelled attempt. Its view is still
    // loaded, so viewDidLoad is absent from the second log.
    root->presentViewController(presented, true, [&] { completed = true; });
    transitioning->interaction->updateInteractiveTransition(0.3);
    transitioning->interaction->finishInteractiveTransition();
    // Finishing lets the rest of the slide run on the clock; it does not end the transition on the
    // spot.
    EXPECT_FALSE(completed);
    // From 30% on, 0.7 of the 0.4 seconds remain, 0.28 in all. After half of that the edge must be
    // left of 390 * 0.7 = 273, where the interaction let go.
    advance(0.4 * 0.7 / 2);
    EXPECT_LT(presented->view()->presentationFrame().minX(), 390 * 0.7);
    settle();
    EXPECT_TRUE(completed);
    EXPECT_EQ(root->presentedViewController(), presented);
    EXPECT_EQ(presented->view()->frame(), window->bounds());
    EXPECT_EQ(log->take(), (Log{"R.willDisappear", "P.willAppear+presented", "R.didDisappear",
                                "P.didAppear+presented"}));
}

namespace {

// Lets a test choose both status bar answers. Writing to a field tells nobody, so a change to a
// controller already on screen has to be followed by setNeedsStatusBarAppearanceUpdate().
class StyledController : public ViewController {
  public:
    StatusBarStyle style = StatusBarStyle::Default;
    bool hidden = false;
    StatusBarStyle preferredStatusBarStyle() const override { return style; }
    bool prefersStatusBarHidden() const override { return hidden; }
};

}  // namespace

TEST_F(TransitionsTest, TheStatusBarFollowsTheControllerThatGovernsIt) {
    auto app = Application::shared();
    auto top = base::make<StyledController>();
    top->style = StatusBarStyle::LightContent;
    auto nav = base::make<NavigationController>(top);
    auto other = base::make<StyledController>();
    auto tabs = base::make<TabBarController>();
    tabs->setViewControllers({nav, other});
    window->setRootViewController(tabs);

    // A visible bar speaks for its controller: the default bar gives the default style.
    EXPECT_EQ(app->statusBarStyle(), StatusBarStyle::Default);
    // The top controller prefers light content but was not heard while the default bar showed. A
    // black bar asks for light content on its own account.
    nav->navigationBar()->setBarStyle(BarStyle::Black);
    top->setNeedsStatusBarAppearanceUpdate();
    EXPECT_EQ(app->statusBarStyle(), StatusBarStyle::LightContent);
    // Back to the default bar, so that the light content checked next can come only from the top
    // controller.
    nav->navigationBar()->setBarStyle(BarStyle::Default);
    // A hidden bar hands the question to the top controller.
    nav->setNavigationBarHidden(true, false);
    EXPECT_EQ(app->statusBarStyle(), StatusBarStyle::LightContent);
    // With the bar still hidden, the top controller also decides whether the status bar is shown
    // at all.
    top->hidden = true;
    top->setNeedsStatusBarAppearanceUpdate();
    EXPECT_TRUE(app->isStatusBarHidden());

    // The selected tab decides.
    tabs->setSelectedIndex(1);
    EXPECT_EQ(app->statusBarStyle(), StatusBarStyle::Default);
    EXPECT_FALSE(app->isStatusBarHidden());

    // A full-screen presentation takes over; a sheet does not, unless it captures.
    auto cover = base::make<StyledController>();
    cover->style = StatusBarStyle::DarkContent;
    other->presentViewController(cover, false);
    EXPECT_EQ(app->statusBarStyle(), StatusBarStyle::DarkContent);
    // Once the cover is gone, the tab beneath it governs again, here with the default style.
    cover->dismissViewControllerAnimated(false);
    EXPECT_EQ(app->statusBarStyle(), StatusBarStyle::Default);
    auto sheet = base::make<StyledController>();
    sheet->style = StatusBarStyle::LightContent;
    // As a page sheet its light style goes unheard at first, and the presenting side keeps the
    // default.
    sheet->setModalPresentationStyle(ModalPresentationStyle::PageSheet);
    other->presentViewController(sheet, false);
    EXPECT_EQ(app->statusBarStyle(), StatusBarStyle::Default);
    // The flag is set while the sheet is already up, so an update is requested before its light
    // style is expected to show.
    sheet->setModalPresentationCapturesStatusBarAppearance(true);
    sheet->setNeedsStatusBarAppearanceUpdate();
    EXPECT_EQ(app->statusBarStyle(), StatusBarStyle::LightContent);
}
