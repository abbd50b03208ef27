/*
 * Drives touches and direct calls at a collection view with one section, and checks highlighting,
 * selection, hit testing, scrolling by code and the selected background. Touches go in as window
 * points: centerOf() derives them from a live cell, a Finger or tap() sends them, and the outcome
 * is read from the cell's flags, the view's selected paths and the delegate's log. Cells come from
 * layout, so the constructor runs a pass, and tests that reload run another before they ask for a
 * cell.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "collection/CollectionTestSupport.h"
#include "support/Finger.h"

using namespace ui;
using Log = std::vector<std::string>;

namespace {

class SelectionTest : public collection_test::CollectionFixture {
  protected:
    SelectionTest() { layoutNow(); }
    // The centre of an item in window coordinates.
    gfx::Point centerOf(int64_t section, int64_t item) {
        // The item must have a live cell, as the pointer is used unchecked. {50, 50} is the middle
        // of a 100 × 100 cell, and the null view means window coordinates. Item 4 lies at (145,
        // 110) in a view that starts at y 100, so unscrolled its centre is (195, 260).
        auto c = cell(section, item);
        return c->convertPointToView({50, 50}, nullptr);
    }
};

}  // namespace

TEST_F(SelectionTest, ATapHighlightsThenSelectsReplacingTheSelection) {
    {
        testing_support::Finger finger(*window, centerOf(0, 4));
        EXPECT_TRUE(cell(0, 4)->isHighlighted());
        EXPECT_EQ(delegate->log, (Log{"didHighlight [0, 4]"}));
        finger.lift();
    }
    EXPECT_FALSE(cell(0, 4)->isHighlighted());
    EXPECT_TRUE(cell(0, 4)->isSelected());
    tap(centerOf(0, 7));
    // The order matters: the highlight ends before the selection changes, and the old item is
    // deselected before the new one is selected.
    EXPECT_EQ(delegate->log,
              (Log{"didHighlight [0, 4]", "didUnhighlight [0, 4]", "didSelect [0, 4]",
                   "didHighlight [0, 7]", "didUnhighlight [0, 7]", "didDeselect [0, 4]",
                   "didSelect [0, 7]"}));
    EXPECT_FALSE(cell(0, 4)->isSelected());
    EXPECT_EQ(view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 7}}));
}

TEST_F(SelectionTest, MultipleSelectionTogglesAndTheDelegateMayRefuse) {
    view->setAllowsMultipleSelection(true);
    tap(centerOf(0, 1));
    tap(centerOf(0, 2));
    // The second tap on item 1 takes it out again, which leaves item 2 alone.
    tap(centerOf(0, 1));
    EXPECT_EQ(view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 2}}));
    delegate->noSelect = {{0, 5}};
    delegate->noHighlight = {{0, 6}};
    delegate->log.clear();
    tap(centerOf(0, 5));
    tap(centerOf(0, 6));
    // Item 5 may highlight, so it is refused only when the finger lifts. Item 6 is refused at the
    // touch, so it logs nothing and is not selected either.
    EXPECT_EQ(delegate->log, (Log{"didHighlight [0, 5]", "didUnhighlight [0, 5]"}));
    EXPECT_EQ(view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 2}}));
    view->setAllowsSelection(false);
    tap(centerOf(0, 8));
    EXPECT_EQ(view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 2}}));
    // By code, without the delegate hearing.
    view->setAllowsMultipleSelection(false);
    view->selectItemAtIndexPath(IndexPath{0, 9}, false, CollectionViewScrollPositionNone);
    // Selecting by code works although setAllowsSelection(false) still holds, and with multiple
    // selection off it replaces item 2.
    EXPECT_EQ(view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 9}}));
    view->deselectItemAtIndexPath({0, 9}, false);
    EXPECT_TRUE(view->indexPathsForSelectedItems().empty());
    // Still the two entries from item 5: neither the tap on item 8 nor the calls by code added
    // one.
    EXPECT_EQ(delegate->log.size(), 2u);
}

TEST_F(SelectionTest, ADragScrollsInsteadOfSelecting) {
    testing_support::Finger finger(*window, centerOf(0, 4));
    EXPECT_TRUE(cell(0, 4)->isHighlighted());
    for (int i = 1; i <= 5; ++i) {
        clock->advance(0.01);
        // The y counts from 260, where the item's centre was at the touch, up to 210. It is not
        // read from the cell, which moves as the content scrolls and would shift the target.
        finger.moveTo({centerOf(0, 4).x, 260.0 - 10 * i});
    }
    finger.lift();
    EXPECT_EQ(delegate->log, (Log{"didHighlight [0, 4]", "didUnhighlight [0, 4]"}));
    EXPECT_TRUE(view->indexPathsForSelectedItems().empty());
    EXPECT_GT(view->contentOffset().y, 0);
}

TEST_F(SelectionTest, IndexPathAtAPoint) {
    // Columns start at x 0, 145 and 290, rows every 110 points. An item's far edge is not part of
    // it, so x 99.5 hits and x 100 misses. Item 19 is found at y 700 although the view shows just
    // the first 600 points.
    const std::vector<std::pair<gfx::Point, std::optional<IndexPath>>> cases = {
        {{0, 0}, IndexPath{0, 0}},     {{99.5, 99.5}, IndexPath{0, 0}},
        {{100, 50}, std::nullopt},  // the gap
        {{200, 150}, IndexPath{0, 4}}, {{200, 700}, IndexPath{0, 19}},
        {{300, 700}, std::nullopt},  // beyond the last item
        {{-5, 10}, std::nullopt},
    };
    for (const auto& [point, expected] : cases) {
        EXPECT_EQ(view->indexPathForItemAtPoint(point), expected) << point.x << ", " << point.y;
    }
}

TEST_F(SelectionTest, ScrollingToAnItem) {
    *data = collection_test::DataSource({60});
    view->reloadData();
    layoutNow();
    // Item 30 is in the row at 1100…1200; the content is 2190 tall.
    const std::vector<std::pair<CollectionViewScrollPosition, double>> cases = {
        {CollectionViewScrollPositionTop, 1100},
        {CollectionViewScrollPositionCenteredVertically, 850},
        {CollectionViewScrollPositionBottom, 600},
        {CollectionViewScrollPositionNone, 600},  // from the top: as little as shows it
    };
    for (const auto& [position, y] : cases) {
        // Back to the top for each case, since the result for None depends on where the scroll
        // starts. Item 30 gives 1100 for the top, 1150 - 300 = 850 for the centre and 1200 - 600
        // for the bottom.
        view->setContentOffset({0, 0});
        view->scrollToItemAtIndexPath({0, 30}, position, false);
        EXPECT_EQ(view->contentOffset().y, y) << position;
    }
    // Never beyond the end, and animated on the clock.
    view->scrollToItemAtIndexPath({0, 59}, CollectionViewScrollPositionTop, true);
    // Still the offset the last case left, because an animated scroll needs the clock to move.
    EXPECT_EQ(view->contentOffset().y, 600);
    run(1);
    EXPECT_EQ(view->contentOffset().y, 2190 - 600);
    layoutNow();
    EXPECT_TRUE(cell(0, 59));
    view->selectItemAtIndexPath(IndexPath{0, 3}, false, CollectionViewScrollPositionTop);
    EXPECT_EQ(view->contentOffset().y, 110);
}

TEST_F(SelectionTest, TheSelectedBackgroundShowsWhileHighlightedOrSelected) {
    data->configure = [](collection_test::TestCell& cell, const IndexPath&) {
        // A reused cell comes through here again and keeps the views it already has.
        if (!cell.selectedBackgroundView())
            cell.setSelectedBackgroundView(base::make<View>());
        if (!cell.backgroundView())
            cell.setBackgroundView(base::make<View>());
    };
    // The constructor has already laid out cells without these backgrounds, so they must be asked
    // for again.
    view->reloadData();
    layoutNow();
    auto c = cell(0, 4);
    // Being in the cell's hierarchy is the test here, not a hidden flag: the view is taken out
    // when it should not show.
    auto shown = [&](const std::shared_ptr<collection_test::TestCell>& cell) {
        return cell->selectedBackgroundView()->superview() == cell;
    };
    EXPECT_FALSE(shown(c));
    {
        testing_support::Finger finger(*window, centerOf(0, 4));
        EXPECT_TRUE(shown(c));
        finger.lift();
    }
    EXPECT_TRUE(shown(c));
    // Between the background and the content, filling the cell.
    const auto& subs = c->subviews();
    ASSERT_EQ(subs.size(), 3u);
    EXPECT_EQ(subs[0], c->backgroundView());
    EXPECT_EQ(subs[1], c->selectedBackgroundView());
    EXPECT_EQ(subs[2], c->contentView());
    layoutNow();
    EXPECT_EQ(c->selectedBackgroundView()->frame(), c->bounds());
    tap(centerOf(0, 5));
    EXPECT_FALSE(shown(c));
    EXPECT_TRUE(shown(cell(0, 5)));
}
