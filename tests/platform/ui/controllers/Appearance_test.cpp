// Appearance and containment callbacks: their order across push, pop and modal
// presentation, the reason flags inside them, and forwarding to children.

#include <gtest/gtest.h>

#include "controllers/ControllerTestSupport.h"
#include "ui/controllers/NavigationController.h"
#include "ui/views/View.h"

using namespace ui;
using controller_test::ControllerTest;
using Log = std::vector<std::string>;

namespace {

// Puts controllers on screen through window roots, navigation stacks and modal presentations, and
// compares the callbacks they log with exact sequences. They all write to one shared log, and
// taking its entries also empties it, so each comparison covers only what happened since the
// previous take; a take whose result is dropped discards setup entries. An animated change logs in
// two halves: the "will" entries during the call, the "did" entries once settle() has moved the
// manual clock on two seconds and drained the run loop. Changes without animation log both halves
// before the call returns.
class AppearanceTest : public ControllerTest {};

}  // namespace

TEST_F(AppearanceTest, RootViewControllerLoadsOnceAndAppearsWithTheWindow) {
    auto root = recorder("R");
    // Asking whether the view is loaded must not itself load it; creation waits until the window
    // needs the view.
    EXPECT_FALSE(root->isViewLoaded());
    window->setRootViewController(root);
    EXPECT_EQ(log->take(), (Log{"R.viewDidLoad", "R.willAppear", "R.didAppear"}));
    EXPECT_TRUE(root->isViewLoaded());
    EXPECT_EQ(root->view()->frame(), window->bounds());
    EXPECT_EQ(root->view()->superview(), window);
    EXPECT_EQ(ViewController::viewControllerForView(*root->view()), root);
    EXPECT_EQ(root->view()->nextResponder(), root);
    EXPECT_EQ(root->nextResponder(), window);

    // Replacing the root: the old one disappears, the new one appears.
    auto next = recorder("N");
    window->setRootViewController(next);
    EXPECT_EQ(log->take(), (Log{"R.willDisappear", "R.didDisappear", "N.viewDidLoad",
                                "N.willAppear", "N.didAppear"}));
    // R's view stays loaded after R is replaced, so viewIfLoaded() can be dereferenced here; it
    // has merely left the window.
    EXPECT_FALSE(root->viewIfLoaded()->window());
}

TEST_F(AppearanceTest, PushAndPopCallInThePlatformOrderWithTheirReasons) {
    auto a = recorder("A");
    auto nav = base::make<NavigationController>(a);
    nav->setTitle("Nav");
    // The stack is in no window yet, so its root gets only the containment callbacks and loads no
    // view. The entries carry the class name because the constructor made them before setTitle()
    // ran; the later ones say "Nav".
    EXPECT_EQ(log->take(),
              (Log{"A.willMove(NavigationController)", "A.didMove(NavigationController)"}));
    window->setRootViewController(nav);
    EXPECT_EQ(log->take(), (Log{"A.viewDidLoad", "A.willAppear", "A.didAppear"}));

    auto b = recorder("B");
    nav->pushViewController(b, true);
    EXPECT_EQ(nav->topViewController(), b) << "the stack changes at once";
    // The incoming view is loaded before either side hears of the appearance change, and the
    // outgoing controller hears first. Only B carries a reason flag: A is covered but stays a
    // child of the stack.
    EXPECT_EQ(log->take(), (Log{"B.willMove(Nav)", "B.viewDidLoad", "A.willDisappear",
                                "B.willAppear+toParent"}));
    settle();
    EXPECT_EQ(log->take(), (Log{"A.didDisappear", "B.didAppear+toParent", "B.didMove(Nav)"}));
    EXPECT_EQ(b->parentViewController(), nav);
    EXPECT_EQ(b->navigationController(), nav);
    EXPECT_FALSE(b->isMovingToParentViewController()) << "only during the transition";

    EXPECT_EQ(nav->popViewControllerAnimated(true), b);
    // willMove(nil) comes before the disappearance, which is why B's entries already carry
    // +fromParent. A was a child all along, so it reappears without a flag.
    EXPECT_EQ(log->take(), (Log{"B.willMove(nil)", "B.willDisappear+fromParent", "A.willAppear"}));
    settle();
    EXPECT_EQ(log->take(), (Log{"B.didDisappear+fromParent", "A.didAppear", "B.didMove(nil)"}));
    EXPECT_EQ(b->parentViewController(), nullptr);
    EXPECT_EQ(nav->childViewControllers().size(), 1u);
    // The pop puts A's view back into the content view; B's view is left with no superview at all.
    EXPECT_EQ(a->view()->superview(), nav->contentView());
    EXPECT_EQ(b->view()->superview(), nullptr);
}

TEST_F(AppearanceTest, PopToRootSettlesEveryPoppedControllerButOnlyTheTopDisappears) {
    auto a = recorder("A");
    auto nav = base::make<NavigationController>(a);
    nav->setTitle("Nav");
    window->setRootViewController(nav);
    auto b = recorder("B");
    auto c = recorder("C");
    nav->setViewControllers({a, b, c}, false);
    settle();
    // Drops everything logged while the stack of three was set up, so the comparison below starts
    // with the pop.
    log->take();

    auto popped = nav->popToRootViewControllerAnimated(true);
    // The popped controllers come back in stack order, lowest first, not in the order they would
    // be popped one by one.
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<ViewController>>{b, c}));
    settle();
    // B lay under C and was not on screen, so it gets willMove(nil) and didMove(nil) but no
    // disappearance. Both didMove(nil) entries wait until the animation has ended.
    EXPECT_EQ(log->take(), (Log{"B.willMove(nil)", "C.willMove(nil)", "C.willDisappear+fromParent",
                                "A.willAppear", "C.didDisappear+fromParent", "A.didAppear",
                                "B.didMove(nil)", "C.didMove(nil)"}));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(AppearanceTest, PushesAskedDuringATransitionWaitForIt) {
    auto a = recorder("A");
    auto nav = base::make<NavigationController>(a);
    window->setRootViewController(nav);
    auto b = recorder("B");
    auto c = recorder("C");
    nav->pushViewController(b, true);
    // Asked while B is still sliding in, so this push is held back: the top stays B instead of
    // jumping to C.
    nav->pushViewController(c, true);
    EXPECT_EQ(nav->topViewController(), b);
    // Two rounds are needed: the first ends B's push and lets C's begin, and the second gives C's
    // own animation the time to run out.
    settle();
    settle();
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{a, b, c}));
    EXPECT_EQ(c->appearanceState(), ViewController::Appearance::Appeared);
    EXPECT_EQ(b->appearanceState(), ViewController::Appearance::Disappeared);
}

TEST_F(AppearanceTest, ModalPresentationCallsBothSidesInOrder) {
    auto root = recorder("R");
    window->setRootViewController(root);
    log->take();

    auto presented = recorder("P");
    bool completed = false;
    // The completion writes into the same log as the callbacks, so the comparison after settle()
    // also proves that it runs after P.didAppear, not just that it runs.
    root->presentViewController(presented, true, [&] {
        log->add("completion");
        completed = true;
    });
    EXPECT_EQ(root->presentedViewController(), presented);
    EXPECT_EQ(presented->presentingViewController(), root);
    EXPECT_EQ(log->take(), (Log{"P.viewDidLoad", "R.willDisappear", "P.willAppear+presented"}));
    EXPECT_FALSE(completed);
    settle();
    EXPECT_EQ(log->take(), (Log{"R.didDisappear", "P.didAppear+presented", "completion"}));
    EXPECT_EQ(root->view()->window(), nullptr) << "full screen takes the presenter's view away";
    EXPECT_EQ(presented->view()->frame(), window->bounds());

    // The dismissal is asked of the presented controller itself, with nothing above it, and it is
    // P that goes away. Its completion again comes last, after the presenter has appeared.
    presented->dismissViewControllerAnimated(true, [&] { log->add("dismissed"); });
    EXPECT_EQ(log->take(), (Log{"P.willDisappear+dismissed", "R.willAppear"}));
    settle();
    EXPECT_EQ(log->take(), (Log{"P.didDisappear+dismissed", "R.didAppear", "dismissed"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(presented->presentingViewController(), nullptr);
    EXPECT_EQ(root->view()->window(), window);
    EXPECT_EQ(presented->view()->window(), nullptr);
}

TEST_F(AppearanceTest, SheetsAndOverFullScreenLeaveThePresenterAlone) {
    for (auto style : {ModalPresentationStyle::PageSheet, ModalPresentationStyle::FormSheet,
                       ModalPresentationStyle::OverFullScreen}) {
        // Names the style by its number when a check in the loop fails, since all three rounds run
        // the same lines.
        SCOPED_TRACE(static_cast<int>(style));
        auto root = recorder("R");
        window->setRootViewController(root);
        // Besides R's own loading and appearing, this drops what the previous round's root logged
        // when it was replaced.
        log->take();
        auto sheet = recorder("S");
        sheet->setModalPresentationStyle(style);
        root->presentViewController(sheet, true);
        settle();
        // No entry from R: its view stays in the window behind the sheet, so it neither disappears
        // now nor reappears on dismissal.
        EXPECT_EQ(log->take(),
                  (Log{"S.viewDidLoad", "S.willAppear+presented", "S.didAppear+presented"}));
        EXPECT_EQ(root->view()->window(), window);
        gfx::Rect frame = sheet->view()->frame();
        if (style == ModalPresentationStyle::OverFullScreen) {
            EXPECT_EQ(frame, window->bounds());
        } else {
            // A card below the status bar on a compact phone.
            EXPECT_EQ(frame.minY(), window->safeAreaInsets().top + 10);
            EXPECT_EQ(frame.maxY(), window->bounds().maxY());
        }
        sheet->dismissViewControllerAnimated(true);
        settle();
        EXPECT_EQ(log->take(), (Log{"S.willDisappear+dismissed", "S.didDisappear+dismissed"}));
    }
}

TEST_F(AppearanceTest, PresentationRefusalsLeaveEverythingAsItWas) {
    auto root = recorder("R");
    window->setRootViewController(root);
    auto first = recorder("P");
    root->presentViewController(first, false);
    log->take();

    // The root already presents: a second presentation from it is refused.
    bool called = false;
    // A refused presentation does not run its completion at all, so a caller cannot count on it to
    // learn of the refusal.
    root->presentViewController(recorder("Q"), false, [&] { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(root->presentedViewController(), first);

    // A controller whose view is in no window cannot present.
    auto loose = recorder("L");
    loose->presentViewController(recorder("Z"), false, [&] { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(loose->presentedViewController(), nullptr);

    // Presenting from the presented one stacks on top; dismissing from the root
    // takes both away.
    auto second = recorder("S");
    first->presentViewController(second, false);
    EXPECT_EQ(first->presentedViewController(), second);
    // The root presents P and P presents S, so one call has to unwind two levels; the completion
    // belongs to the whole of it, and both presenting links are cleared.
    root->dismissViewControllerAnimated(true, [&] { called = true; });
    settle();
    EXPECT_TRUE(called);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(first->presentingViewController(), nullptr);
    EXPECT_EQ(second->presentingViewController(), nullptr);
    EXPECT_EQ(root->view()->window(), window);
    EXPECT_EQ(root->appearanceState(), ViewController::Appearance::Appeared);
}

TEST_F(AppearanceTest, DismissAskedWhilePresentingWaitsForThePresentation) {
    auto root = recorder("R");
    window->setRootViewController(root);
    auto presented = recorder("P");
    root->presentViewController(presented, true);
    bool dismissed = false;
    // The presentation is still running, so the request is kept rather than dropped or carried out
    // at once: P is still presented on the next line. The first settle() finishes the
    // presentation, the second the dismissal.
    root->dismissViewControllerAnimated(true, [&] { dismissed = true; });
    EXPECT_EQ(root->presentedViewController(), presented);
    settle();
    settle();
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(presented->appearanceState(), ViewController::Appearance::Disappeared);
}

TEST_F(AppearanceTest, ContainmentCallbacksAndForwarding) {
    auto parent = recorder("Parent");
    window->setRootViewController(parent);
    log->take();

    auto child = recorder("Child");
    // Adding a child sends willMove(Parent) by itself but not didMove(Parent). The caller owes
    // that one, once the child's view is in place.
    parent->addChildViewController(child);
    EXPECT_EQ(log->take(), (Log{"Child.willMove(Parent)"}));
    EXPECT_EQ(child->parentViewController(), parent);
    EXPECT_EQ(parent->childViewControllers().size(), 1u);
    // The parent is already on screen, so adding the view makes the child appear at once. It falls
    // between willMove and didMove, which is what sets +toParent on both entries.
    parent->view()->addSubview(child->view());
    EXPECT_EQ(log->take(),
              (Log{"Child.viewDidLoad", "Child.willAppear+toParent", "Child.didAppear+toParent"}));
    child->didMoveToParentViewController(parent);
    EXPECT_EQ(log->take(), (Log{"Child.didMove(Parent)"}));

    // The parent's appearance reaches the child whose view it holds.
    window->setRootViewController(nullptr);
    // In each phase the parent hears before its child. The child carries no flag, because its
    // place in the parent does not change, only the parent's visibility.
    EXPECT_EQ(log->take(), (Log{"Parent.willDisappear", "Child.willDisappear",
                                "Parent.didDisappear", "Child.didDisappear"}));
    window->setRootViewController(parent);
    EXPECT_EQ(log->take(), (Log{"Parent.willAppear", "Child.willAppear", "Parent.didAppear",
                                "Child.didAppear"}));

    // Removal mirrors adding: here the caller sends willMove(nil), and
    // removeFromParentViewController() sends didMove(nil) without repeating the first. Taking the
    // view out between the two gives the disappearance its +fromParent flag.
    child->willMoveToParentViewController(nullptr);
    child->view()->removeFromSuperview();
    child->removeFromParentViewController();
    EXPECT_EQ(log->take(), (Log{"Child.willMove(nil)", "Child.willDisappear+fromParent",
                                "Child.didDisappear+fromParent", "Child.didMove(nil)"}));
    EXPECT_EQ(child->parentViewController(), nullptr);
    EXPECT_TRUE(parent->childViewControllers().empty());
}

namespace {

// A container that drives its children's appearance itself.
class ManualContainer : public controller_test::Recorder {
  public:
    using Recorder::Recorder;
    // Returning false stops the parent's appearance from being passed on, so a child logs nothing
    // until someone begins and ends a transition on it.
    bool shouldAutomaticallyForwardAppearanceMethods() const override { return false; }
};

}  // namespace

TEST_F(AppearanceTest, ContainersWithoutForwardingCallTheirChildrenThemselves) {
    auto parent = base::make<ManualContainer>("Parent", log);
    auto child = recorder("Child");
    parent->addChildViewController(child);
    // Calling view() loads both views before any window is involved, so no viewDidLoad turns up
    // after the take below.
    parent->view()->addSubview(child->view());
    child->didMoveToParentViewController(parent);
    log->take();

    window->setRootViewController(parent);
    EXPECT_EQ(log->take(), (Log{"Parent.willAppear", "Parent.didAppear"}));
    // True means appearing, false not animated. A second begin in the same direction is absorbed,
    // and a single end closes the transition, giving one willAppear and one didAppear.
    child->beginAppearanceTransition(true, false);
    child->beginAppearanceTransition(true, false);  // repeats nothing
    child->endAppearanceTransition();
    EXPECT_EQ(log->take(), (Log{"Child.willAppear", "Child.didAppear"}));
}

TEST_F(AppearanceTest, NonAnimatedTransitionsCompleteAtOnce) {
    auto a = recorder("A");
    auto nav = base::make<NavigationController>(a);
    window->setRootViewController(nav);
    log->take();
    auto b = recorder("B");
    nav->pushViewController(b, false);
    // The same entries as for an animated push, both halves in one go and with no settle(). The
    // stack has no title here, hence the class name.
    EXPECT_EQ(log->take(), (Log{"B.willMove(NavigationController)", "B.viewDidLoad",
                                "A.willDisappear", "B.willAppear+toParent", "A.didDisappear",
                                "B.didAppear+toParent", "B.didMove(NavigationController)"}));
    auto p = recorder("P");
    // B is asked, but it sits inside a container, so the navigation controller becomes the
    // presenter. B still finds P through its parent.
    b->presentViewController(p, false);
    EXPECT_EQ(nav->presentedViewController(), p) << "presented from the root of the tree";
    EXPECT_EQ(b->presentedViewController(), p);
    EXPECT_EQ(p->presentingViewController(), nav);
    EXPECT_EQ(nav->visibleViewController(), p);
    // The presenting container is not a recorder and logs nothing itself; B's entries show that it
    // passes its own disappearance on to its top child.
    EXPECT_EQ(log->take(), (Log{"P.viewDidLoad", "B.willDisappear", "P.willAppear+presented",
                                "B.didDisappear", "P.didAppear+presented"}));
}
