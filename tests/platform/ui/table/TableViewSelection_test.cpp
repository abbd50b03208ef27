// Selection by touch and by code, highlighting, and scrolling to rows.

#include <gtest/gtest.h>

#include <string>

#include "input/InputTestSupport.h"
#include "table/TableTestSupport.h"

using namespace ui;
using namespace table_test;
using input_test::Hand;
using Log = std::vector<std::string>;

namespace {

// Drives a table in a window with simulated touches and direct calls, then compares three views of
// the result: the cells' highlighted and selected flags, the index paths the table reports, and
// the delegate's log. The log keeps calls in order, so an exact comparison also proves which calls
// were not made. Each test calls `show` first, because the touch points and cells come from rows
// already on screen.
class TableSelectionTest : public TableFixture {
  protected:
    void tap(const IndexPath& p) { input_test::tap(*window, clock.clock(), rowPoint(p)); }
};

TEST_F(TableSelectionTest, ATouchHighlightsAndATapSelects) {
    show(DataSource::rows(30));
    auto cell = table->cellForRowAtIndexPath({0, 2});
    // Creating the hand puts the finger down. The checks before `lift` therefore see a touch in
    // progress, which highlights the row but does not yet select it.
    Hand hand(*window, clock.clock(), {rowPoint({0, 2})});
    EXPECT_TRUE(cell->isHighlighted());
    EXPECT_FALSE(cell->isSelected());
    ASSERT_TRUE(cell->selectedBackgroundView());
    EXPECT_EQ(cell->selectedBackgroundView()->superview(), cell);
    hand.lift();
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_TRUE(cell->isSelected());
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));

    tap({0, 3});
    // The order is part of the contract: the delegate is asked about row 3 while row 2 is still
    // selected, and row 2 is dropped before row 3 is reported as selected.
    EXPECT_EQ(delegate->log, (Log{"willSelect 0.2", "didSelect 0.2", "willSelect 0.3",
                                  "didDeselect 0.2", "didSelect 0.3"}));
    EXPECT_FALSE(cell->isSelected());
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 3}}));
}

TEST_F(TableSelectionTest, ADragScrollsInsteadOfSelecting) {
    show(DataSource::rows(60));
    auto cell = table->cellForRowAtIndexPath({0, 8});
    gfx::Point p = rowPoint({0, 8});
    Hand hand(*window, clock.clock(), {p});
    EXPECT_TRUE(cell->isHighlighted());
    // Ten steps of 15 points carry the finger 150 points up. The offset check below asks for just
    // over 100, so the drag may scroll somewhat less than the finger moved.
    for (int i = 1; i <= 10; ++i)
        hand.moveTo({{p.x, p.y - 15.0 * i}}, 0.016);
    EXPECT_FALSE(cell->isHighlighted());
    hand.lift(0.016);
    EXPECT_TRUE(delegate->log.empty());
    EXPECT_GT(table->contentOffset().y, 100);
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
}

TEST_F(TableSelectionTest, TheDelegateDecidesWhatATapSelects) {
    show(DataSource::rows(10));
    // The answer replaces the tapped row: `nullopt` refuses the selection, another path redirects
    // it. The log shows that row 5 is selected without a second `willSelect` for it.
    delegate->willSelect = [](const IndexPath& p) -> std::optional<IndexPath> {
        if (p.row == 1)
            return std::nullopt;
        if (p.row == 2)
            return IndexPath{0, 5};
        return p;
    };
    tap({0, 1});
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    tap({0, 2});
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 5}));
    EXPECT_EQ(delegate->log, (Log{"willSelect 0.1", "willSelect 0.2", "didSelect 0.5"}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 5})->isSelected());
}

TEST_F(TableSelectionTest, MultipleSelectionTogglesRows) {
    show(DataSource::rows(10));
    table->setAllowsMultipleSelection(true);
    tap({0, 1});
    tap({0, 3});
    // The second tap on row 1 takes it out of the selection and leaves row 3 alone; in single
    // selection the tap on row 3 would have dropped row 1 already.
    tap({0, 1});
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 3}}));
    EXPECT_EQ(delegate->log.back(), "didDeselect 0.1");
}

TEST_F(TableSelectionTest, NoSelectionWhenSelectionIsOffOrTheRowDoesNotHighlight) {
    show(DataSource::rows(10));
    table->setAllowsSelection(false);
    Hand hand(*window, clock.clock(), {rowPoint({0, 1})});
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isHighlighted());
    hand.lift();
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    // An empty log means that `willSelect` was not asked either: the touch is ignored before the
    // delegate comes in.
    EXPECT_TRUE(delegate->log.empty());
}

TEST_F(TableSelectionTest, SelectingByCodeScrollsToThePositionWithoutTellingTheDelegate) {
    show(DataSource::rows(100));
    table->selectRowAtIndexPath(IndexPath{0, 50}, false, TableViewScrollPosition::Middle);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 50}));
    // Row 50's centre lies at 50 * 44 + 22 = 2222. Taking off half of the 844-point height puts
    // the offset at 1800.
    EXPECT_EQ(table->contentOffset().y, 50 * 44 + 22 - 422);
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 50})->isSelected());
    EXPECT_TRUE(delegate->log.empty());
    // Selecting another drops the first; deselecting fades the highlight out.
    table->selectRowAtIndexPath(IndexPath{0, 51}, false, TableViewScrollPosition::None);
    // `None` leaves the offset alone because row 51 is already on screen, so row 50 still has a
    // cell whose flag can be read.
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 50})->isSelected());
    auto cell = table->cellForRowAtIndexPath({0, 51});
    // Taken before the deselect, since the view leaves the cell when the fade ends and is examined
    // after that.
    auto background = cell->selectedBackgroundView();
    table->deselectRowAtIndexPath({0, 51}, true);
    EXPECT_FALSE(cell->isSelected());
    clock->advance(TableView::UpdateAnimationDuration / 2);
    // The selected flag drops at once while the fade runs on. Halfway through, the alpha must be
    // clear of both ends, whatever the timing curve.
    EXPECT_GT(background->presentationAlpha(), 0.05);
    EXPECT_LT(background->presentationAlpha(), 0.95);
    advance(1);
    EXPECT_EQ(background->superview(), nullptr);
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
}

TEST_F(TableSelectionTest, ScrollingToARowPutsItAtThePosition) {
    show(DataSource::rows(100));
    struct Case {
        const char* name;
        IndexPath row;
        TableViewScrollPosition position;
        double start;
        double expected;
    };
    double maxOffset = 100 * 44 - 844;
    // `None` scrolls as little as possible. From offset 100, row 10 (440 to 484) is in view and
    // nothing moves; row 40 ends at 1804, so the offset becomes 960; row 2 starts at 88, above
    // offset 500, so it becomes 88. Clamping covers the ends: row 99 at the top would need 4356
    // but gets 3556, and row 1 at the bottom would need -756 but gets 0.
    std::vector<Case> cases = {
        {"top", {0, 30}, TableViewScrollPosition::Top, 0, 30 * 44},
        {"middle", {0, 30}, TableViewScrollPosition::Middle, 0, 30 * 44 + 22 - 422},
        {"bottom", {0, 30}, TableViewScrollPosition::Bottom, 0, 31 * 44 - 844},
        {"none, visible", {0, 10}, TableViewScrollPosition::None, 100, 100},
        {"none, below", {0, 40}, TableViewScrollPosition::None, 0, 41 * 44 - 844},
        {"none, above", {0, 2}, TableViewScrollPosition::None, 500, 2 * 44},
        {"top, clamped at the end", {0, 99}, TableViewScrollPosition::Top, 0, maxOffset},
        {"bottom, clamped at the start", {0, 1}, TableViewScrollPosition::Bottom, 300, 0},
    };
    for (const auto& c : cases) {
        table->setContentOffset({0, c.start});
        layout();
        table->scrollToRowAtIndexPath(c.row, c.position, false);
        EXPECT_EQ(table->contentOffset().y, c.expected) << c.name;
        // No `layout()` comes between the scroll and this lookup, so the target row must have its
        // cell by the time it is asked for.
        EXPECT_TRUE(table->cellForRowAtIndexPath(c.row)) << c.name;
    }
    // Animated: on its way after a while, there at the end.
    table->setContentOffset({0, 0});
    table->scrollToRowAtIndexPath({0, 60}, TableViewScrollPosition::Top, true);
    advance(ScrollView::ScrollAnimationDuration / 2);
    EXPECT_GT(table->contentOffset().y, 10);
    EXPECT_LT(table->contentOffset().y, 60 * 44 - 10);
    advance(1);
    EXPECT_EQ(table->contentOffset().y, 60 * 44);
    EXPECT_EQ(table->indexPathsForVisibleRows().front(), (IndexPath{0, 60}));
}

TEST_F(TableSelectionTest, TheDetailButtonTellsTheDelegateAndDoesNotSelect) {
    show(DataSource::rows(5));
    auto cell = table->cellForRowAtIndexPath({0, 1});
    cell->setAccessoryType(TableViewCellAccessoryType::DetailButton);
    layout();
    auto button = cell->currentAccessoryView();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->className(), "TableViewCellDetailButton");
    // A null target converts to window coordinates, the space in which the tap is given.
    gfx::Rect r = button->convertRectToView(button->bounds(), nullptr);
    EXPECT_GT(r.minX(), 300);
    input_test::tap(*window, clock.clock(), r.center());
    // The exact log rules out a `willSelect` for the row beneath: the button takes the touch for
    // itself.
    EXPECT_EQ(delegate->log, (Log{"accessory 0.1"}));
    // The content makes room for the accessory.
    EXPECT_LE(cell->contentView()->frame().maxX(), button->frame().minX());
}

}  // namespace
