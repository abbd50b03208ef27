// Editing: swipe-to-delete and trailing actions, editing mode with its delete,
// insert and reorder controls, moving rows by dragging, and the table view
// controller's edit button.

#include <gtest/gtest.h>

#include <string>

#include "input/InputTestSupport.h"
#include "table/TableTestSupport.h"
#include "ui/controllers/TableViewController.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/Button.h"

using namespace ui;
using namespace table_test;
using input_test::Hand;

namespace {

// Drives a table's editing features with synthetic touches on a manual clock, then checks what the
// table shows and what its data source and delegate were told. A test gives a data source its
// editing rules, passes it to show, makes a gesture, and reads the recorded commits or moves. The
// gesture helpers let the clock run on after the finger lifts, so the checks see a settled table.
// A commit comes back through the test's own handler, which must change the data and the table's
// rows together. Later tests cover the controller's edit button and the state changes a cell
// hears.
class TableEditingTest : public TableFixture {
  protected:
    // Rows that can be edited; a committed delete removes the row from the data
    // and from the table.
    void showEditable(int count) {
        auto data = DataSource::rows(count);
        data.canEdit = [](const IndexPath&) { return true; };
        // By the time this runs, the local data has been moved into show, so the handler reaches
        // the rows through the fixture's dataSource and not through the local variable.
        data.onCommit = [this](TableView& t, TableViewCellEditingStyle style, const IndexPath& p) {
            if (style != TableViewCellEditingStyle::Delete)
                return;
            auto& rows = dataSource->sections[static_cast<size_t>(p.section)];
            // The text leaves the data before the table is told to delete the row, so both agree
            // on the row count during the update. Deleting {0, 2} of six rows leaves five in each.
            rows.erase(rows.begin() + p.row);
            t.deleteRowsAtIndexPaths({p}, TableViewRowAnimation::Fade);
        };
        show(std::move(data));
    }
    // A finger that moves from x1 to x2 along a row, in frame steps, and lifts.
    void swipe(const IndexPath& p, double x1, double x2, int steps = 12) {
        gfx::Point start = rowPoint(p, x1);
        Hand hand(*window, clock.clock(), {start});
        // The arithmetic is in doubles, so the steps are equal and the last one lands on x2: 300
        // to 150 in 12 steps is 12.5 points every 16 ms.
        for (int i = 1; i <= steps; ++i)
            hand.moveTo({{x1 + (x2 - x1) * i / steps, start.y}}, 0.016);
        hand.lift(0.016);
        // Time passes after the lift so that the row has finished opening or closing before the
        // caller looks at it.
        advance(1);
    }
    // The revealed buttons, first action first.
    std::vector<std::shared_ptr<Button>> actionButtons() {
        // The buttons sit in a subview of the table, not inside the cell, and that view is found
        // by its class name. The first match ends the search; with no row open the result is
        // empty.
        for (const auto& v : table->subviews()) {
            if (v->className() != "TableViewSwipeActionsView")
                continue;
            std::vector<std::shared_ptr<Button>> buttons;
            for (const auto& sub : v->subviews()) {
                if (auto b = std::dynamic_pointer_cast<Button>(sub))
                    buttons.push_back(b);
            }
            // Laid out from the trailing end.
            std::sort(buttons.begin(), buttons.end(), [](const auto& a, const auto& b) {
                // A larger minX is nearer the trailing edge, so descending order puts the first
                // action at index 0 whatever the order of the subviews.
                return a->frame().minX() > b->frame().minX();
            });
            return buttons;
        }
        return {};
    }
    void tapView(const std::shared_ptr<View>& view) {
        // A null target converts to window coordinates, which the tap needs because the touch is
        // given to the window.
        gfx::Rect r = view->convertRectToView(view->bounds(), nullptr);
        input_test::tap(*window, clock.clock(), r.center());
        advance(1);
    }
    // Drags a row's reorder control by dy points, in frame steps.
    void dragReorderControl(const IndexPath& p, double dy) {
        auto control = table->cellForRowAtIndexPath(p)->reorderControl();
        // A fatal assertion returns from this helper alone, so the calling test would carry on
        // with no drag made.
        ASSERT_TRUE(control);
        gfx::Point start = control->convertPointToView(
            {control->bounds().width() / 2, control->bounds().height() / 2}, nullptr);
        Hand hand(*window, clock.clock(), {start});
        int steps = 20;
        // Small steps carry the row over the middle of each neighbour in turn: 94 points in 20
        // steps is 4.7 points a step.
        for (int i = 1; i <= steps; ++i)
            hand.moveTo({{start.x, start.y + dy * i / steps}}, 0.016);
        hand.lift(0.016);
        advance(1);
    }
};

// A swipe of 150 points only opens the row. The commit needs a second act, the tap on the button,
// and the checks between the two show that nothing has been committed yet.
TEST_F(TableEditingTest, SwipeToDeleteCommitsTheDeleteStyle) {
    showEditable(6);
    // Fetched before the swipe, so the checks below look at the very cell object that was swiped.
    auto cell = table->cellForRowAtIndexPath({0, 2});
    swipe({0, 2}, 300, 150);
    ASSERT_EQ(table->indexPathForSwipedRow(), (IndexPath{0, 2}));
    EXPECT_TRUE(cell->showingDeleteConfirmation());
    auto buttons = actionButtons();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->currentTitle(), "Delete");
    // The row's content moved aside by the button's width.
    double revealed = buttons[0]->frame().width();
    EXPECT_GE(revealed, 74);
    // The cell's whole frame shifts left, not just its content view, and by exactly the width of
    // the buttons.
    EXPECT_EQ(cell->frame().minX(), -revealed);
    EXPECT_TRUE(dataSource->commits.empty());

    tapView(buttons[0]);
    ASSERT_EQ(dataSource->commits.size(), 1u);
    EXPECT_EQ(dataSource->commits[0].style, TableViewCellEditingStyle::Delete);
    EXPECT_EQ(dataSource->commits[0].indexPath, (IndexPath{0, 2}));
    EXPECT_EQ(table->indexPathForSwipedRow(), std::nullopt);
    EXPECT_TRUE(actionButtons().empty());
    EXPECT_EQ(visibleTexts(),
              (std::vector<std::string>{"Row 0", "Row 1", "Row 3", "Row 4", "Row 5"}));
    // Counts views rather than rows: the deleted row's cell must have left the table once its fade
    // is over, not merely be missing from the visible texts.
    EXPECT_EQ(cellSubviews(), 5u);
    EXPECT_TRUE(delegate->log.empty()) << "nothing was selected";
}

// Distance decides the outcome on the same row: a swipe of 20 points falls back to x 0, one of 150
// stays open, and neither commits anything.
TEST_F(TableEditingTest, AShortSwipeClosesAgainAndATapElsewhereClosesAnOpenRow) {
    showEditable(6);
    swipe({0, 1}, 300, 280);
    EXPECT_EQ(table->indexPathForSwipedRow(), std::nullopt);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->frame().minX(), 0);

    swipe({0, 1}, 300, 150);
    ASSERT_EQ(table->indexPathForSwipedRow(), (IndexPath{0, 1}));
    input_test::tap(*window, clock.clock(), rowPoint({0, 4}));
    advance(1);
    EXPECT_EQ(table->indexPathForSwipedRow(), std::nullopt);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->frame().minX(), 0);
    EXPECT_TRUE(delegate->log.empty()) << "the closing tap selects nothing";
    EXPECT_TRUE(dataSource->commits.empty());
}

// The swipe covers 200 points, while 150 is enough to open an editable row, so the row stays shut
// because canEdit answers false for row 3.
TEST_F(TableEditingTest, RowsThatCannotBeEditedDoNotSwipe) {
    auto data = DataSource::rows(6);
    data.canEdit = [](const IndexPath& p) { return p.row != 3; };
    show(std::move(data));
    swipe({0, 3}, 300, 100);
    EXPECT_EQ(table->indexPathForSwipedRow(), std::nullopt);
    EXPECT_TRUE(actionButtons().empty());
}

// The finger travels 360 points across a 390-point row, and the commit arrives without a tap on
// the button. A 150-point swipe on such a row only reveals it.
TEST_F(TableEditingTest, AFullSwipePerformsTheFirstAction) {
    showEditable(6);
    swipe({0, 0}, 380, 20, 20);
    ASSERT_EQ(dataSource->commits.size(), 1u);
    EXPECT_EQ(dataSource->commits[0].indexPath, (IndexPath{0, 0}));
    EXPECT_EQ(visibleTexts().front(), "Row 1");
}

TEST_F(TableEditingTest, TrailingActionsShowInOrderAndTheirHandlersRun) {
    showEditable(6);
    std::vector<std::string> ran;
    // Capturing by reference works because the handlers run inside this test, while ran is still
    // alive.
    delegate->trailingActions = [&](const IndexPath&) {
        auto remove = ContextualAction::contextualActionWithStyle(
            ContextualActionStyle::Destructive, "Remove",
            [&](ContextualAction&, View&, ContextualAction::CompletionHandler done) {
                ran.push_back("remove");
                done(true);
            });
        auto flag = ContextualAction::contextualActionWithStyle(
            ContextualActionStyle::Normal, "Flag",
            [&](ContextualAction&, View& source, ContextualAction::CompletionHandler done) {
                // Records which view the handler is given; the check below expects the tapped
                // button itself.
                ran.push_back("flag from " + source.className());
                done(false);
            });
        flag->setBackgroundColor(gfx::Color::systemOrange());
        auto configuration = SwipeActionsConfiguration::configurationWithActions({remove, flag});
        // With the full swipe turned off, a long pull can only reveal the buttons, so the
        // 200-point swipe below does not run Remove by itself.
        configuration->setPerformsFirstActionWithFullSwipe(false);
        return configuration;
    };
    swipe({0, 1}, 300, 100);
    auto buttons = actionButtons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->currentTitle(), "Remove");
    EXPECT_EQ(buttons[1]->currentTitle(), "Flag");
    // Remove was given no colour, so its red comes from the destructive style. Flag shows the
    // orange set on it above.
    EXPECT_EQ(buttons[0]->backgroundColor(), gfx::Color::systemRed());
    EXPECT_EQ(buttons[1]->backgroundColor(), gfx::Color::systemOrange());
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->frame().minX(),
              -(buttons[0]->frame().width() + buttons[1]->frame().width()));

    tapView(buttons[1]);
    EXPECT_EQ(ran, (std::vector<std::string>{"flag from Button"}));
    // The flag handler finished with false, and the row closes all the same.
    EXPECT_EQ(table->indexPathForSwipedRow(), std::nullopt);
    EXPECT_TRUE(dataSource->commits.empty()) << "custom actions replace the delete button";
}

// The rows get different rights so that one table shows the combinations: row 0 can move but not
// be edited, row 5 can be edited but not moved, row 4 inserts and the other editable rows delete.
TEST_F(TableEditingTest, EditingModeShowsControlsAndTheDeleteControlAsksForConfirmation) {
    auto data = DataSource::rows(6);
    data.canEdit = [](const IndexPath& p) { return p.row != 0; };
    data.canMove = [](const IndexPath& p) { return p.row != 5; };
    data.onCommit = [this](TableView& t, TableViewCellEditingStyle style, const IndexPath& p) {
        auto& rows = dataSource->sections[0];
        if (style == TableViewCellEditingStyle::Insert) {
            rows.insert(rows.begin() + p.row + 1, "Inserted");
            // The new row goes below the one whose control was tapped: a commit at row 3 inserts
            // at index 4, in the data and in the table alike.
            t.insertRowsAtIndexPaths({{p.section, p.row + 1}}, TableViewRowAnimation::Fade);
        } else {
            rows.erase(rows.begin() + p.row);
            t.deleteRowsAtIndexPaths({p}, TableViewRowAnimation::Fade);
        }
    };
    // The style depends on the position and not on the content, which matters once a delete has
    // shifted the rows up.
    delegate->editingStyle = [](const IndexPath& p) {
        return p.row == 4 ? TableViewCellEditingStyle::Insert : TableViewCellEditingStyle::Delete;
    };
    show(std::move(data));
    table->setEditing(true, true);
    advance(1);
    EXPECT_TRUE(table->isEditing());
    auto first = table->cellForRowAtIndexPath({0, 0});
    auto second = table->cellForRowAtIndexPath({0, 1});
    auto last = table->cellForRowAtIndexPath({0, 5});
    // Being editable and being movable are independent: row 0 has no editing control, so its
    // content stays at x 0, yet it still has a reorder control.
    EXPECT_EQ(first->editingControl(), nullptr);
    EXPECT_NE(first->reorderControl(), nullptr);
    ASSERT_NE(second->editingControl(), nullptr);
    EXPECT_EQ(second->editingControl()->className(), "TableViewCellEditControl");
    EXPECT_EQ(last->reorderControl(), nullptr);
    EXPECT_EQ(second->contentView()->frame().minX(), TableViewCell::EditingControlWidth);
    EXPECT_EQ(first->contentView()->frame().minX(), 0);
    EXPECT_EQ(second->editingStyle(), TableViewCellEditingStyle::Delete);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 4})->editingStyle(),
              TableViewCellEditingStyle::Insert);
    // Swiping does nothing while editing.
    swipe({0, 2}, 300, 100);
    EXPECT_EQ(table->indexPathForSwipedRow(), std::nullopt);

    // The minus control shows the delete button; the button commits.
    tapView(second->editingControl());
    // The minus control leads to the same state as a swipe outside editing: the row is reported as
    // swiped and its button is found in the same actions view.
    ASSERT_EQ(table->indexPathForSwipedRow(), (IndexPath{0, 1}));
    auto buttons = actionButtons();
    ASSERT_EQ(buttons.size(), 1u);
    tapView(buttons[0]);
    ASSERT_EQ(dataSource->commits.size(), 1u);
    EXPECT_EQ(dataSource->commits[0].style, TableViewCellEditingStyle::Delete);
    EXPECT_EQ(dataSource->commits[0].indexPath, (IndexPath{0, 1}));
    // The plus control commits the insert style at once.
    tapView(table->cellForRowAtIndexPath({0, 3})->editingControl());
    // Deleting row 1 moved the insert row from index 4 to index 3. Its cell keeps the style it was
    // given at index 4, although the delegate would answer Delete for index 3.
    ASSERT_EQ(dataSource->commits.size(), 2u);
    EXPECT_EQ(dataSource->commits[1].style, TableViewCellEditingStyle::Insert);
    EXPECT_EQ(dataSource->commits[1].indexPath, (IndexPath{0, 3}));
    EXPECT_EQ(visibleTexts(),
              (std::vector<std::string>{"Row 0", "Row 2", "Row 3", "Row 4", "Inserted", "Row 5"}));

    // Not animated, so the controls must be gone at once with no clock step in between, also from
    // the row inserted during editing.
    table->setEditing(false, false);
    for (const auto& cell : table->visibleCells()) {
        EXPECT_EQ(cell->editingControl(), nullptr);
        EXPECT_EQ(cell->reorderControl(), nullptr);
        EXPECT_EQ(cell->contentView()->frame().minX(), 0);
    }
}

TEST_F(TableEditingTest, DraggingARowElsewhereCallsTheMoveWithBothIndexPaths) {
    auto data = DataSource::rows(6);
    data.canMove = [](const IndexPath&) { return true; };
    show(std::move(data));
    table->setEditing(true, false);
    layout();
    auto dragged = table->cellForRowAtIndexPath({0, 1});
    // Row 1's centre (66) passes the middles of rows 2 (110) and 3 (154).
    dragReorderControl({0, 1}, 94);
    // The dragged centre ends at 66 + 94 = 160, short of row 4's middle at 198. Two rows are
    // passed, but the data source hears a single move from start to end.
    ASSERT_EQ(dataSource->moves.size(), 1u);
    EXPECT_EQ(dataSource->moves[0].first, (IndexPath{0, 1}));
    EXPECT_EQ(dataSource->moves[0].second, (IndexPath{0, 3}));
    // The same cell object sits at the new index path, so the move did not replace the cell.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 3}), dragged);
    EXPECT_EQ(dragged->frame(), table->rectForRowAtIndexPath({0, 3}));
    EXPECT_EQ(visibleTexts(),
              (std::vector<std::string>{"Row 0", "Row 2", "Row 3", "Row 1", "Row 4", "Row 5"}));
    EXPECT_EQ(table->indexPathForReorderingRow(), std::nullopt);
    EXPECT_EQ(table->contentOffset().y, 0) << "the drag moved the row, not the content";
}

TEST_F(TableEditingTest, TheDelegateRetargetsAMove) {
    auto data = DataSource::rows(6);
    data.canMove = [](const IndexPath&) { return true; };
    show(std::move(data));
    // Rows never go below row 2.
    delegate->targetForMove = [](const IndexPath&, const IndexPath& proposed) {
        // Row 0's centre goes from 22 to 222, past row 4's middle at 198 but not row 5's at 242.
        // Row 4 is therefore proposed, and min(4, 2) gives 2. Proposals of 2 or less pass
        // unchanged.
        return IndexPath{0, std::min<int64_t>(proposed.row, 2)};
    };
    table->setEditing(true, false);
    layout();
    dragReorderControl({0, 0}, 200);
    ASSERT_EQ(dataSource->moves.size(), 1u);
    EXPECT_EQ(dataSource->moves[0].first, (IndexPath{0, 0}));
    EXPECT_EQ(dataSource->moves[0].second, (IndexPath{0, 2}));
    EXPECT_EQ(visibleTexts(),
              (std::vector<std::string>{"Row 1", "Row 2", "Row 0", "Row 3", "Row 4", "Row 5"}));
    // A drag that ends where it started moves nothing.
    dragReorderControl({0, 3}, 5);
    // Row 3's centre goes from 154 to 159, far from row 4's middle at 198, so the count stays at
    // the one move made before.
    EXPECT_EQ(dataSource->moves.size(), 1u);
}

// A table screen with three rows.
class ListController : public TableViewController {
  public:
    using TableViewController::TableViewController;
    int64_t numberOfRowsInSection(TableView&, int64_t) override { return 3; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table,
                                                         const IndexPath& p) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        // No cell class is registered for this identifier, so the dequeue can come back empty. The
        // new cell carries the same identifier, which lets it be reused later.
        if (!cell)
            cell = base::make<TableViewCell>(TableViewCellStyle::Default, std::string("row"));
        // Set on new and reused cells alike; otherwise a reused cell would keep the text of its
        // former row.
        cell->textLabel()->setText("Item " + std::to_string(p.row));
        return cell;
    }
    bool canEditRowAtIndexPath(TableView&, const IndexPath&) override { return true; }
};

TEST(TableViewControllerTest, TheControllerFeedsItsTableAndItsEditButtonTogglesEditing) {
    // Declared before the window, so the manual clock is in place when the window is made and is
    // destroyed after it.
    base::ScopedManualClock clock;
    auto window = ui_test::makeWindow();
    auto controller = base::make<ListController>(TableViewStyle::Grouped);
    window->setRootViewController(controller);
    window->layoutIfNeeded();
    auto table = controller->tableView();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->style(), TableViewStyle::Grouped);
    EXPECT_EQ(table->frame(), window->bounds());
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    ASSERT_EQ(table->visibleCells().size(), 3u);
    EXPECT_EQ(table->visibleCells()[2]->textLabel()->text(), "Item 2");

    auto button = controller->editButtonItem();
    EXPECT_EQ(button->title(), "Edit");
    // One press passes from the button through the controller to the table and its cells, and the
    // title changes to match. The second press takes the same path back.
    button->performAction();
    EXPECT_TRUE(controller->isEditing());
    EXPECT_TRUE(table->isEditing());
    EXPECT_EQ(button->title(), "Done");
    EXPECT_TRUE(table->visibleCells()[0]->isEditing());
    button->performAction();
    EXPECT_FALSE(table->isEditing());

    // Appearing again clears the selection.
    table->selectRowAtIndexPath(IndexPath{0, 1}, false, TableViewScrollPosition::None);
    // The screen first disappears completely and then begins to appear. The selection is read
    // before that appearance ends, so it must already be cleared when the appearance begins.
    controller->beginAppearanceTransition(false, false);
    controller->endAppearanceTransition();
    controller->beginAppearanceTransition(true, false);
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    controller->endAppearanceTransition();
}

}  // namespace

namespace {

// Logs the state transitions the table puts a cell through.
class TransitionCell : public CountedCell {
  public:
    using CountedCell::CountedCell;
    // In the entries 0 is a plain cell, 1 is editing, 2 is an open delete button and 3 is both at
    // once, 1 + 2.
    std::vector<std::string> log;
    // The mask is read inside the call, so an entry also shows when it changes: at "will" the cell
    // still has the old state, at "did" it has the new one.
    void willTransitionToState(TableViewCellStateMask state) override {
        log.push_back("will " + std::to_string(state) + " from " + std::to_string(stateMask()));
    }
    void didTransitionToState(TableViewCellStateMask state) override {
        log.push_back("did " + std::to_string(state) + " at " + std::to_string(stateMask()));
    }
};

}  // namespace

TEST_F(TableEditingTest, CellsHearTheirStateTransitionsAroundSwipesAndEditing) {
    table->registerCellClass<TransitionCell>("transitions");
    auto data = DataSource::rows(4);
    // Must match the registered identifier, or the table would show another kind of cell and the
    // cast below would give null.
    data.identifier = "transitions";
    data.canEdit = [](const IndexPath&) { return true; };
    show(std::move(data));
    auto cell = std::dynamic_pointer_cast<TransitionCell>(table->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(cell);

    swipe({0, 1}, 300, 150);
    EXPECT_EQ(cell->log, (std::vector<std::string>{"will 2 from 0", "did 2 at 2"}));
    cell->log.clear();
    tapView(table->cellForRowAtIndexPath({0, 3}));  // a tap elsewhere closes the row
    EXPECT_EQ(cell->log, (std::vector<std::string>{"will 0 from 2", "did 0 at 0"}));

    cell->log.clear();
    // Without animation both calls have arrived by the time setEditing returns, so the log can be
    // read with no clock step.
    table->setEditing(true, false);
    EXPECT_EQ(cell->log, (std::vector<std::string>{"will 1 from 0", "did 1 at 1"}));
    cell->log.clear();
    tapView(cell->editingControl());
    EXPECT_EQ(cell->log, (std::vector<std::string>{"will 3 from 1", "did 3 at 3"}));
    cell->log.clear();
    // Leaving editing closes the delete button first.
    table->setEditing(false, false);
    // The way from 3 to 0 is two complete transitions by way of 1: the first one's "did" comes
    // before the second one's "will".
    EXPECT_EQ(cell->log, (std::vector<std::string>{"will 1 from 3", "did 1 at 1", "will 0 from 1",
                                                   "did 0 at 0"}));
}
