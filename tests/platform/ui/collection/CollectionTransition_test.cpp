/*
 * Checks how a collection view changes from one flow layout to another: driven by progress,
 * animated, or at once. In the interactive case a transition layout stands in as the view's
 * layout, its progress places the cells between the two, and finishing or cancelling installs one
 * of them and animates the rest. The tests tell the model frame from the presentation frame: the
 * first is set by layout, the second follows the manual clock. Completion blocks write to locals
 * of the test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "collection/CollectionTestSupport.h"
#include "ui/lists/CollectionViewFlowLayout.h"
#include "ui/lists/CollectionViewTransitionLayout.h"

using namespace ui;
using collection_test::expectRect;

namespace {

// Adds no behaviour; it inherits the constructor that takes the two layouts, so the delegate can
// hand out a layout of its own making.
class CountingTransitionLayout : public CollectionViewTransitionLayout {
  public:
    using CollectionViewTransitionLayout::CollectionViewTransitionLayout;
};

class TransitionDelegate : public collection_test::Delegate {
  public:
    std::shared_ptr<CollectionViewTransitionLayout> transitionLayoutForOldLayout(
        CollectionView&,
        const std::shared_ptr<CollectionViewLayout>& from,
        const std::shared_ptr<CollectionViewLayout>& to) override {
        // On null the view uses a transition layout of its own, which the tests that leave
        // `custom` off rely on.
        if (!custom)
            return nullptr;
        // Kept so that a test can check the view uses this very object.
        made = base::make<CountingTransitionLayout>(from, to);
        return made;
    }
    std::optional<IndexPath> pivotIndexPathForLayoutTransition(
        CollectionView&,
        const std::shared_ptr<CollectionViewLayout>&,
        const std::shared_ptr<CollectionViewLayout>&) override {
        return pivot;
    }
    bool custom = false;
    std::shared_ptr<CollectionViewTransitionLayout> made;
    std::optional<IndexPath> pivot;
};

// From the fixture's 100-point grid to one of 50-point items, six a line.
class TransitionTest : public collection_test::CollectionFixture {
  protected:
    // Replaces the fixture's delegate, so `delegate->log` stays empty in these tests. Six 50-point
    // items leave 90 points for five gaps of 18, so columns are 68 apart and item 4 starts at 4 ×
    // 68 = 272.
    TransitionTest() {
        small->setItemSize({50, 50});
        view->setDelegate(transitionDelegate);
        layoutNow();
    }
    // Blends size and centre linearly. Halfway from inGrid to inSmall the side is 75 and the
    // centre (246, 92.5), which gives {208.5, 55, 75, 75}.
    gfx::Rect midway(const gfx::Rect& a, const gfx::Rect& b, double t) {
        auto lerp = [t](double x, double y) { return x + (y - x) * t; };
        double w = lerp(a.width(), b.width()), h = lerp(a.height(), b.height());
        double cx = lerp(a.midX(), b.midX()), cy = lerp(a.midY(), b.midY());
        return {cx - w / 2, cy - h / 2, w, h};
    }

    std::shared_ptr<CollectionViewFlowLayout> small = base::make<CollectionViewFlowLayout>();
    std::shared_ptr<TransitionDelegate> transitionDelegate = std::make_shared<TransitionDelegate>();
    const gfx::Rect inGrid = {145, 110, 100, 100};  // item 4 in the fixture's layout
    const gfx::Rect inSmall = {272, 0, 50, 50};     // and in the small one
};

}  // namespace

TEST_F(TransitionTest, InteractiveHalfwayIsMidwayAndCancellingPutsItBack) {
    auto moving = cell(0, 4);
    expectRect(moving->frame(), inGrid);
    int calls = 0;
    bool completed = true, finished = false;
    auto transition =
        view->startInteractiveTransitionToCollectionViewLayout(small, [&](bool c, bool f) {
            ++calls;
            completed = c;
            finished = f;
        });
    ASSERT_TRUE(transition);
    // While the transition lasts the view's layout is the transition layout itself. At progress 0
    // it still gives the old frames, although the new layout is already prepared.
    EXPECT_EQ(view->collectionViewLayout(), transition);
    EXPECT_TRUE(view->isInteractivelyTransitioning());
    layoutNow();
    expectRect(moving->frame(), inGrid);
    expectRect(small->layoutAttributesForItemAtIndexPath({0, 4})->frame(), inSmall);

    transition->setTransitionProgress(0.5);
    layoutNow();
    EXPECT_EQ(cell(0, 4), moving);
    expectRect(moving->frame(), midway(inGrid, inSmall, 0.5));
    // The same as the model frame: progress moves cells directly, without an animation.
    expectRect(moving->presentationFrame(), midway(inGrid, inSmall, 0.5));
    // Items only the small layout shows in view are there too, on their way.
    ASSERT_TRUE(cell(0, 19));

    transition->setTransitionProgress(0.8);
    layoutNow();
    expectRect(moving->frame(), midway(inGrid, inSmall, 0.8));

    view->cancelInteractiveTransition();
    EXPECT_FALSE(view->isInteractivelyTransitioning());
    // The old layout is back at once, while the cells still have to travel.
    EXPECT_EQ(view->collectionViewLayout(), layout);
    run(CollectionView::LayoutTransitionDuration / 2);
    gfx::Rect flight = moving->presentationFrame();
    // Halfway through, the cell is strictly between where progress 0.8 left it, a middle of 276.6,
    // and the grid's 195.
    EXPECT_GT(flight.midX(), inGrid.midX() + 1);
    EXPECT_LT(flight.midX(), midway(inGrid, inSmall, 0.8).midX() - 1);
    EXPECT_EQ(calls, 0);
    // With the half already run this goes past the end, and the completion block fires once.
    run(CollectionView::LayoutTransitionDuration);
    expectRect(moving->presentationFrame(), inGrid);
    expectRect(frameOf(0, 4), inGrid);
    EXPECT_EQ(calls, 1);
    // The first flag tells whether the new layout was taken, the second whether the animation ran
    // to its end.
    EXPECT_FALSE(completed);
    EXPECT_TRUE(finished);
    // Neither the abandoned layout nor the transition layout stays attached to the view.
    EXPECT_EQ(small->collectionView(), nullptr);
    EXPECT_EQ(transition->collectionView(), nullptr);
    // Item 19 starts at y 660 in the grid, below the 600-point view, so its cell goes away again.
    EXPECT_FALSE(cell(0, 19));
    EXPECT_EQ(liveCells(), 18);
}

TEST_F(TransitionTest, FinishingLandsOnTheNewLayoutWithTheDelegatesTransitionLayout) {
    transitionDelegate->custom = true;
    auto moving = cell(0, 4);
    bool completed = false, finished = false;
    auto transition =
        view->startInteractiveTransitionToCollectionViewLayout(small, [&](bool c, bool f) {
            completed = c;
            finished = f;
        });
    EXPECT_EQ(transition, transitionDelegate->made);
    transition->setTransitionProgress(0.3);
    layoutNow();
    view->finishInteractiveTransition();
    EXPECT_EQ(view->collectionViewLayout(), small);
    run(CollectionView::LayoutTransitionDuration / 2);
    gfx::Rect flight = moving->presentationFrame();
    // The flight starts at progress 0.3, a middle of 225.6, and not back at the grid.
    EXPECT_GT(flight.midX(), midway(inGrid, inSmall, 0.3).midX() + 1);
    EXPECT_LT(flight.midX(), inSmall.midX() - 1);
    run(CollectionView::LayoutTransitionDuration);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(finished);
    expectRect(moving->presentationFrame(), inSmall);
    EXPECT_EQ(layout->collectionView(), nullptr);
    EXPECT_EQ(view->contentSize(), (gfx::Size{390, 230}));  // 20 items, six a line
    EXPECT_EQ(liveCells(), 20);
}

TEST_F(TransitionTest, AnAnimatedChangeMovesEveryCellOnTheClock) {
    *data = collection_test::DataSource({40});
    view->reloadData();
    layoutNow();
    view->setContentOffset({0, 220});  // rows 2… of the grid
    layoutNow();
    auto moving = cell(0, 10);
    ASSERT_TRUE(moving);
    std::vector<bool> results;
    view->setCollectionViewLayout(small, true, [&](bool f) { results.push_back(f); });
    // The small layout fits every item: its content is shorter than the view.
    EXPECT_EQ(view->contentOffset(), (gfx::Point{0, 0}));
    // An item that was out of view starts where the grid had it.
    auto appearing = cell(0, 0);
    ASSERT_TRUE(appearing);
    expectRect(appearing->presentationFrame(), {0, 0, 100, 100});
    run(CollectionView::LayoutTransitionDuration / 2);
    gfx::Rect flight = moving->presentationFrame();
    // Checked by width, which goes from 100 to 50 whichever way the cell travels.
    EXPECT_GT(flight.width(), 50);
    EXPECT_LT(flight.width(), 100);
    EXPECT_TRUE(results.empty());
    run(CollectionView::LayoutTransitionDuration);
    EXPECT_EQ(results, (std::vector<bool>{true}));
    expectRect(moving->presentationFrame(),
               small->layoutAttributesForItemAtIndexPath({0, 10})->frame());
    EXPECT_EQ(liveCells(), 40);

    // Without animation it is there at once.
    view->setCollectionViewLayout(layout, false, [&](bool f) { results.push_back(f); });
    expectRect(moving->frame(), {145, 330, 100, 100});
    // A little time is allowed for the completion block, which need not run before the call
    // returns.
    run(0.05);
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
}

TEST_F(TransitionTest, UpdatesDuringAnInteractiveTransitionReachBothLayouts) {
    auto transition = view->startInteractiveTransitionToCollectionViewLayout(small);
    transition->setTransitionProgress(0.5);
    layoutNow();
    data->items[0].erase(data->items[0].begin(), data->items[0].begin() + 5);
    // The paths all refer to positions before the deletion and match the five items just erased
    // from the data.
    view->deleteItemsAtIndexPaths({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}});
    run(1);
    layoutNow();
    EXPECT_EQ(liveCells(), 15);
    // Each cell carries the string it was given when made, so this shows that the cells followed
    // their items to the new indexes.
    for (const auto& p : view->indexPathsForVisibleItems())
        EXPECT_EQ(cell(p.section, p.item())->item, data->items[0][p.item()]);
    view->finishInteractiveTransition();
    run(1);
    // The small layout was not the view's layout during the deletion, yet it now ends at item 14.
    expectRect(frameOf(0, 14), small->layoutAttributesForItemAtIndexPath({0, 14})->frame());
    EXPECT_EQ(small->layoutAttributesForItemAtIndexPath({0, 15}), nullptr);
}

TEST_F(TransitionTest, ThePivotItemKeepsItsPlaceOnScreen) {
    view->setCollectionViewLayout(small, false);
    layoutNow();
    ASSERT_EQ(view->contentOffset(), (gfx::Point{0, 0}));
    // Without a pivot the grid keeps the offset; with one, item 5 stays put.
    for (bool withPivot : {false, true}) {
        SCOPED_TRACE(withPivot ? "pivot" : "no pivot");
        // The second round has to return from the grid. The pivot is still unset here, so it
        // affects just the change measured below.
        view->setCollectionViewLayout(small, false);
        view->setContentOffset({0, 0});
        layoutNow();
        transitionDelegate->pivot = withPivot ? std::optional<IndexPath>({0, 5}) : std::nullopt;
        // Item 5 is in the first line of the small layout, at 0, and in the grid's second line, at
        // 110. To keep its place the view has to scroll to 110, within the 760 - 600 = 160 the
        // grid allows.
        double onScreenBefore = frameOf(0, 5).y() - view->contentOffset().y;
        view->setCollectionViewLayout(layout, false);
        layoutNow();
        if (!withPivot) {
            EXPECT_EQ(view->contentOffset(), (gfx::Point{0, 0}));
            continue;
        }
        ASSERT_TRUE(cell(0, 5));
        EXPECT_GT(view->contentOffset().y, 0);
        EXPECT_NEAR(frameOf(0, 5).y() - view->contentOffset().y, onScreenBefore, 1e-6);
    }
}
