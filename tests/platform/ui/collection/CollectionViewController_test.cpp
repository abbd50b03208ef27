/*
 * Tests a CollectionViewController alone and inside a NavigationController. GridController is its
 * own data source and delegate, so cells and taps pass through it, while AppNavigationDelegate
 * logs the titles of the controllers shown. With the layout-to-layout flag set, a pushed
 * controller borrows the collection view below it and changes its layout, so the tests follow one
 * cell between 100 and 50 points. Animations move only when advance() steps the manual clock,
 * which is why a transition can be inspected half way.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "collection/CollectionTestSupport.h"
#include "scroll/ScrollTestSupport.h"
#include "support/Finger.h"
#include "support/UiTestSupport.h"
#include "ui/controllers/CollectionViewController.h"
#include "ui/controllers/NavigationController.h"
#include "ui/lists/CollectionViewFlowLayout.h"
#include "ui/views/Window.h"

using namespace ui;
using collection_test::expectRect;

namespace {

// Twenty items in one section, from the controller as data source.
class GridController : public CollectionViewController {
  public:
    using CollectionViewController::CollectionViewController;
    // The class has to be registered under the same identifier that cellForItemAtIndexPath
    // dequeues, and before the first layout asks for cells.
    void viewDidLoad() override {
        collectionView()->registerCellClass<collection_test::TestCell>("Cell");
    }
    int64_t numberOfItemsInSection(CollectionView&, int64_t) override { return 20; }
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& view,
                                                               const IndexPath& p) override {
        return view.dequeueReusableCellWithReuseIdentifier("Cell", p);
    }
    void didSelectItemAtIndexPath(CollectionView&, const IndexPath& p) override {
        selected.push_back(p);
    }
    std::vector<IndexPath> selected;
};

class AppNavigationDelegate : public NavigationControllerDelegate {
  public:
    void didShowViewController(NavigationController&,
                               const std::shared_ptr<ViewController>& vc,
                               bool) override {
        // The title is the only thing logged, so a test that reads this list must give its
        // controllers titles; one without shows up as "?".
        shown.push_back(vc->title().value_or("?"));
    }
    std::vector<std::string> shown;
};

std::shared_ptr<CollectionViewFlowLayout> flow(double side) {
    auto layout = base::make<CollectionViewFlowLayout>();
    layout->setItemSize({side, side});
    return layout;
}

class CollectionControllerTest : public ::testing::Test {
  protected:
    // Goes in steps of 0.01 seconds so that animations pass through intermediate frames instead of
    // jumping to the end. The time is rounded up to whole steps, and the main queue is drained
    // once, after the last of them.
    void advance(double seconds) {
        for (double t = 0; t < seconds; t += 0.01)
            clock->advance(0.01);
        base::RunLoop::main().runUntilIdle();
    }

    base::ScopedManualClock clock;
    std::shared_ptr<Window> window = ui_test::makeWindow();
};

}  // namespace

TEST_F(CollectionControllerTest, ItsViewIsACollectionViewItFeeds) {
    auto layout = flow(100);
    auto controller = base::make<GridController>(layout);
    window->setRootViewController(controller);
    window->layoutIfNeeded();
    auto view = controller->collectionView();
    ASSERT_TRUE(view);
    EXPECT_EQ(controller->view(), view);
    EXPECT_EQ(view->collectionViewLayout(), layout);
    // The controller has several base classes, so the cast picks the data source part whose
    // address the view holds.
    EXPECT_EQ(view->dataSource().get(), static_cast<CollectionViewDataSource*>(controller.get()));
    EXPECT_GT(view->visibleCells().size(), 10u);
    auto c = view->cellForItemAtIndexPath({0, 2});
    // The middle of a 100 point cell, converted to window coordinates. Touching down and lifting
    // without a move makes a tap, which must arrive as a selection.
    testing_support::Finger finger(*window, c->convertPointToView({50, 50}, nullptr));
    finger.lift();
    EXPECT_EQ(controller->selected, (std::vector<IndexPath>{{0, 2}}));
}

TEST_F(CollectionControllerTest, LayoutToLayoutPushAndPopChangeTheSharedViewsLayout) {
    auto grid = flow(100);
    auto small = flow(50);
    auto root = base::make<GridController>(grid);
    root->setTitle("grid");
    auto nav = base::make<NavigationController>(root);
    auto appDelegate = std::make_shared<AppNavigationDelegate>();
    nav->setDelegate(appDelegate);
    window->setRootViewController(nav);
    window->layoutIfNeeded();
    advance(0.1);
    auto view = root->collectionView();
    auto cell = view->cellForItemAtIndexPath({0, 4});
    // Kept by value now, while the grid is in use, to compare with the cell's place after the pop.
    gfx::Rect inGrid = grid->layoutAttributesForItemAtIndexPath({0, 4})->frame();
    expectRect(cell->frame(), inGrid);

    // A plain controller with no items of its own: what it shows comes from the root's view and
    // data source. The flag has to be set before the push, which decides by it how to bring the
    // controller in.
    auto detail = base::make<CollectionViewController>(small);
    detail->setTitle("small");
    detail->setUseLayoutToLayoutNavigationTransitions(true);
    nav->pushViewController(detail, true);
    EXPECT_EQ(detail->collectionView(), view);
    advance(CollectionView::LayoutTransitionDuration / 2);
    gfx::Rect inSmall = small->layoutAttributesForItemAtIndexPath({0, 4})->frame();
    gfx::Rect flight = cell->presentationFrame();
    EXPECT_GT(flight.width(), 50);
    // Strictly between the two item sizes, so the cell itself is being resized; a swap of layouts
    // without animation would give exactly 50 or 100.
    EXPECT_LT(flight.width(), 100);
    // The view stays in place: no slide.
    EXPECT_EQ(view->presentationFrame().x(), 0);
    advance(1);
    EXPECT_FALSE(nav->isTransitioning());
    EXPECT_EQ(nav->topViewController(), detail);
    EXPECT_EQ(view->collectionViewLayout(), small);
    // The same cell object survives the change of layout, which shows that the view was not
    // reloaded on the way.
    EXPECT_EQ(view->cellForItemAtIndexPath({0, 4}), cell);
    expectRect(cell->presentationFrame(), inSmall);
    EXPECT_EQ(view->window(), window);
    // The delegate hears of the push although the transition is a special one, and the root's
    // first appearance is not in the list.
    EXPECT_EQ(appDelegate->shown, (std::vector<std::string>{"small"}));

    nav->popViewControllerAnimated(true);
    advance(CollectionView::LayoutTransitionDuration / 2);
    flight = cell->presentationFrame();
    EXPECT_GT(flight.width(), 50);
    EXPECT_LT(flight.width(), 100);
    advance(1);
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_EQ(view->collectionViewLayout(), grid);
    expectRect(cell->presentationFrame(), inGrid);
    // The shared view has to belong to the root again, not to the popped controller that borrowed
    // it.
    EXPECT_EQ(ViewController::viewControllerForView(*view), root);
    // The app's delegate is the navigation controller's own again.
    EXPECT_EQ(nav->delegate(), appDelegate);
    EXPECT_EQ(appDelegate->shown, (std::vector<std::string>{"small", "grid"}));
}

TEST_F(CollectionControllerTest, WithoutTheFlagAPushBringsItsOwnCollectionView) {
    auto root = base::make<GridController>(flow(100));
    auto nav = base::make<NavigationController>(root);
    window->setRootViewController(nav);
    window->layoutIfNeeded();
    advance(0.1);
    // Without the flag there is no view to borrow, so this one has to be a GridController that can
    // feed its own.
    auto detail = base::make<GridController>(flow(50));
    nav->pushViewController(detail, true);
    advance(NavigationController::TransitionDuration / 2);
    EXPECT_NE(detail->collectionView(), root->collectionView());
    EXPECT_GT(detail->collectionView()->presentationFrame().x(), 1);  // sliding in
    advance(1);
    EXPECT_EQ(root->collectionView()->collectionViewLayout(), root->collectionViewLayout());
}

TEST_F(CollectionControllerTest, AnInteractivePopOfALayoutToLayoutPushEndsOnOneLayout) {
    auto grid = flow(100);
    auto small = flow(50);
    auto root = base::make<GridController>(grid);
    auto nav = base::make<NavigationController>(root);
    window->setRootViewController(nav);
    window->layoutIfNeeded();
    advance(0.1);
    auto detail = base::make<CollectionViewController>(small);
    detail->setUseLayoutToLayoutNavigationTransitions(true);
    nav->pushViewController(detail, true);
    advance(1);
    auto view = root->collectionView();
    auto cell = view->cellForItemAtIndexPath({0, 4});

    // Drags from the left edge, where x = 2, to x = to, looks at the cell while the finger is
    // still down, then lifts and lets the transition finish or fall back. The cell is captured
    // once and serves both drags, since it outlives the layout changes.
    auto edgeDrag = [&](double to) {
        testing_support::Finger finger(*window, clock.clock(), {2, 400});
        finger.moveBy(to - 2, 0, 30, 0.03);
        EXPECT_TRUE(nav->isTransitioning());
        // Scrubbed part of the way.
        double width = cell->presentationFrame().width();
        // Half a point clear of both sizes, so a pop that has not begun or has already finished
        // fails here.
        EXPECT_GT(width, 50.5);
        EXPECT_LT(width, 99.5);
        finger.lift(0.03);
        advance(2);
    };
    // A short, slow drag gives up: the small layout stays.
    edgeDrag(60);
    EXPECT_EQ(nav->topViewController(), detail);
    EXPECT_EQ(view->collectionViewLayout(), small);
    window->layoutIfNeeded();
    expectRect(cell->presentationFrame(),
               small->layoutAttributesForItemAtIndexPath({0, 4})->frame());
    // Past half way it pops back to the grid.
    edgeDrag(330);
    // This drag can start only because the first one was given up and left the detail controller
    // on top.
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_EQ(view->collectionViewLayout(), grid);
    window->layoutIfNeeded();
    expectRect(cell->presentationFrame(),
               grid->layoutAttributesForItemAtIndexPath({0, 4})->frame());
}
