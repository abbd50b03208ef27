// The reorderable table driven by real touches through a window on the
// manual clock: the delegate's order of calls, the target rows, the scroll
// steps near the edges and their limits, the snapshot's slack below the
// content, presses that lift nothing, a table that empties mid-drag, and
// pictures of a drag for a person to look at.
#include "ViewControllers/GeneralUIElements/VLReorderableTableViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "gfx/Image.h"
#include "support/Finger.h"
#include "support/TempDir.h"
#include "ui/gestures/LongPressGestureRecognizer.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

// These tests drag rows of a reorderable table with a simulated finger and check what the
// delegate, the model, the snapshot and the scroll position do. show() builds a window with a Rows
// table of the wanted length, and hold() presses until a row lifts. The controller then tells the
// RecordingDelegate about each move, the delegate changes the Rows model, and new cells are read
// from that model. Time passes only through settle() and the finger's own moves, so drops and
// scroll steps can be followed frame by frame.
constexpr double kRowHeight = 44;
// One frame at 60 per second. settle(kFrame) therefore gives the automatic scrolling a single
// step.
constexpr double kFrame = 1.0 / 60;

// Writes the row alone, which is enough because these tests only use section 0.
std::string str(const ui::IndexPath& p) {
    return std::to_string(p.row);
}

// Keeps the model in the order the delegate was told, and logs each call.
class RecordingDelegate : public VLReorderableTableViewControllerDelegate {
  public:
    // Borrowed from the controller, which owns the list. show() has to set it before a move
    // arrives, as the move callback uses it without a check.
    std::vector<std::string>* items = nullptr;
    std::vector<std::string> log;

    void tableViewControllerReorderingDidBeginAtIndexPath(VLReorderableTableViewController&,
                                                          const ui::IndexPath& p) override {
        log.push_back("begin " + str(p));
    }
    void tableViewControllerRowDidMoveFromIndexPath(VLReorderableTableViewController&,
                                                    const ui::IndexPath& from,
                                                    const ui::IndexPath& to) override {
        log.push_back("move " + str(from) + " " + str(to));
        // The item is copied out before the erase, and the target index counts in the shortened
        // list. Moving 2 to 3 in 0 1 2 3 4 takes out the 2 and puts it back at index 3, giving 0 1
        // 3 2 4.
        auto item = (*items)[from.row];
        items->erase(items->begin() + from.row);
        items->insert(items->begin() + to.row, item);
    }
    void reorderingDidFinishForTableViewController(VLReorderableTableViewController&) override {
        log.push_back("finish");
    }
};

class Rows : public VLReorderableTableViewController {
  public:
    explicit Rows(int count) {
        for (int i = 0; i < count; ++i)
            items.push_back("Item " + std::to_string(i));
    }
    std::vector<std::string> items;
    std::vector<std::string> hooks;
    // Each row asked for, with the model's item there at that moment.
    std::vector<std::string> fetched;

    int64_t numberOfRowsInSection(ui::TableView&, int64_t) override {
        return static_cast<int64_t>(items.size());
    }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&,
                                                             const ui::IndexPath& p) override {
        // at() throws when a row lies outside the model, so a table asking for a row that is gone
        // fails the test. An entry such as "5 Item 2" says that Item 2 already stood at row 5 when
        // the cell was asked for.
        fetched.push_back(std::to_string(p.row) + " " + items.at(p.row));
        // A new cell for each request, never a reused one, so the gap's label is truly empty and
        // cannot show text left over from another row.
        auto cell = base::make<ui::TableViewCell>();
        // The lifted row leaves a gap where it would drop.
        if (!(isReordering() && currentIndexPath() == p))
            cell->textLabel()->setText(items.at(p.row));
        return cell;
    }
    // All rows are equally high, which lets the tests work out positions: row n runs from 44n to
    // 44n + 44, and its middle is at (n + 0.5) * 44.
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return kRowHeight;
    }
    void willBeginReordering() override { hooks.push_back("will begin"); }
    void didEndReordering() override { hooks.push_back("did end"); }
};

class ReorderableTable : public ::testing::Test {
  protected:
    // May run more than once in a test. Each call replaces the window, the controller and the
    // cached table, while the delegate and its log stay, so a test that loops has to clear the log
    // itself.
    void show(int rows) {
        auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
        window = base::make<ui::Window>(screen);
        window->makeKeyAndVisible();
        controller = base::make<Rows>(rows);
        // Pointed at the new model before the delegate is attached, so a move can never reach the
        // list of an earlier controller.
        delegate->items = &controller->items;
        controller->setDelegate(delegate);
        window->setRootViewController(controller);
        settle(1);
        table = controller->tableView();
    }
    // Moves the clock in one jump, then runs the queued work, and lays out last so that changes
    // made by that work are in place when a test reads the cells.
    void settle(double seconds) {
        clock->advance(seconds);
        base::RunLoop::main().runUntilIdle();
        window->layoutIfNeeded();
    }
    // A window point at a content position of the table.
    gfx::Point at(double contentY) const {
        // 195 is the middle of the 390 point wide screen. The result depends on the scroll
        // position at the time of the call, so a point has to be worked out again once the table
        // has scrolled.
        return table->convertPointToView({195, contentY}, nullptr);
    }
    // Down and held past the press duration.
    std::unique_ptr<testing_support::Finger> hold(gfx::Point p) {
        // The finger is still down when this returns. The caller owns it and decides when to move
        // and lift it.
        auto finger = std::make_unique<testing_support::Finger>(*window, clock.clock(), p);
        finger->moveTo(p, 0.6);
        base::RunLoop::main().runUntilIdle();
        return finger;
    }
    // Gives an empty text both for a blank label and for a row without a cell at the moment, so
    // ask only about rows on screen.
    std::string cellText(int64_t row) {
        auto cell = table->cellForRowAtIndexPath(ui::IndexPath(0, row));
        return cell ? cell->textLabel()->text() : "";
    }

    base::ScopedManualClock clock;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<Rows> controller;
    std::shared_ptr<ui::TableView> table;
    // One delegate for the whole test, shared by the controllers that repeated show() calls
    // create.
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(ReorderableTable, TheDelegateHearsBeginEachMoveBeforeTheTableAndFinish) {
    show(30);
    // 2.5 * 44 is 110, the middle of row 2, which runs from 88 to 132.
    auto finger = hold(at(2.5 * kRowHeight));
    EXPECT_TRUE(controller->isReordering());
    ASSERT_TRUE(controller->draggingView());
    EXPECT_EQ(controller->draggingView()->superview(), table);
    EXPECT_EQ(controller->currentIndexPath(), ui::IndexPath(0, 2));
    EXPECT_EQ(delegate->log, std::vector<std::string>{"begin 2"});
    EXPECT_EQ(controller->hooks, std::vector<std::string>{"will begin"});
    settle(0.25);
    // A quarter of a second is enough for the lift to finish, with the snapshot 5 percent larger
    // than the row.
    EXPECT_NEAR(controller->draggingView()->transform().a, 1.05, 1e-9);

    // Three rows down in small steps: one move per row passed.
    controller->fetched.clear();
    // 132 points in 12 steps is 11 points a step, a quarter of a row, so no row is jumped over.
    // The finger goes from 110 to 242, the middle of row 5.
    finger->moveBy(0, 3 * kRowHeight, 12);
    EXPECT_EQ(delegate->log,
              (std::vector<std::string>{"begin 2", "move 2 3", "move 3 4", "move 4 5"}));
    window->layoutIfNeeded();
    // Had the table moved first, row 5 would have been asked for while Item 5 still stood there.
    // "5 Item 2" can only be logged once the delegate has changed the model.
    EXPECT_NE(std::find(controller->fetched.begin(), controller->fetched.end(), "5 Item 2"),
              controller->fetched.end())
        << "the model moved before the table did";
    EXPECT_EQ(cellText(5), "") << "the lifted row's place is left empty";
    EXPECT_EQ(cellText(2), "Item 3");
    EXPECT_NEAR(controller->draggingView()->center().y, 5.5 * kRowHeight, 0.5);

    finger->lift();
    EXPECT_FALSE(controller->isReordering());
    EXPECT_EQ(controller->hooks, (std::vector<std::string>{"will begin", "did end"}));
    EXPECT_EQ(delegate->log.back(), "move 4 5") << "finish waits for the drop";
    // Kept by the test because the controller gives up its own reference when the drop ends, and
    // the snapshot's final place is checked after that.
    auto snapshot = controller->draggingView();
    // By now the drop is over: finish is logged, and the controller has let go of the row and the
    // snapshot. The snapshot view itself has to be out of the table only after the further 0.2
    // seconds below.
    settle(0.31);
    EXPECT_EQ(delegate->log.back(), "finish");
    EXPECT_FALSE(controller->currentIndexPath());
    EXPECT_FALSE(controller->draggingView());
    EXPECT_EQ(snapshot->frame().origin, table->rectForRowAtIndexPath({0, 5}).origin);
    settle(0.2);
    EXPECT_FALSE(snapshot->superview());
}

TEST_F(ReorderableTable, TheTargetIsTheRowUnderTheFingerHeldToTheFirstAndLast) {
    show(30);
    struct Row {
        double y;
        int64_t row;
    };
    // The content ends at 30 * 44 = 1320, so -100 and 5000 lie outside it and are held to rows 0
    // and 29. The border belongs to the upper row: 44 still gives row 0, and 45 gives row 1.
    const Row rows[] = {{-100, 0}, {0, 0}, {44, 0}, {45, 1}, {30 * 44 - 1, 29}, {5000, 29}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.y);
        EXPECT_EQ(controller->_targetIndexPathWithHeight(kRowHeight, row.y),
                  ui::IndexPath(0, row.row));
    }
    // A shorter dragged row takes a row once its own height is passed into it.
    EXPECT_EQ(controller->_targetIndexPathWithHeight(20, 64), ui::IndexPath(0, 1));
    EXPECT_EQ(controller->_targetIndexPathWithHeight(20, 65), ui::IndexPath(0, 2));
}

TEST_F(ReorderableTable, TheEdgeBandsScrollFasterTowardsTheEdgeWithinTheContent) {
    show(30);
    // The resting offset is measured and not taken as zero, since insets may shift it. Later
    // checks compare with this value.
    const double top = table->contentOffset().y;
    const double visible = table->bounds().height();
    // Each band takes a fifth of the visible height. On a table as high as the 844 point screen
    // that is 168.8 points, which leaves the press at 300 in the quiet middle.
    const double band = 0.2 * visible;
    auto finger = hold(at(top + 300));
    ASSERT_TRUE(controller->currentIndexPath());
    // Remembered by its text, because its row number changes while the table scrolls beneath the
    // finger.
    const std::string lifted = controller->items.at(controller->currentIndexPath()->row);
    EXPECT_EQ(controller->scrollSpeed(), 0);
    EXPECT_FALSE(controller->isAutoScrolling());

    struct Row {
        const char* name;
        double y;  // in the visible area, from its top
        double speed;
    };
    // Speeds are points per frame, negative towards the top. A twentieth of the way into a band
    // gives 1, and the edge itself gives 15.
    const Row rows[] = {{"just inside the bottom band", visible - band + band / 20, 1},
                        {"at the bottom edge", visible - 0.01, 15},
                        {"just inside the top band", band - band / 20, -1},
                        {"at the top edge", 0.01, -15},
                        {"in the middle", visible / 2, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The place is added to the present offset, as it is meant within the visible area. The
        // move takes no time, so the speed is read before a frame can scroll the table.
        finger->moveTo(at(table->contentOffset().y + row.y), 0);
        EXPECT_NEAR(controller->scrollSpeed(), row.speed, 0.01);
        EXPECT_EQ(controller->isAutoScrolling(), row.speed != 0);
    }
    // At the top edge the table never shows space above its inset.
    finger->moveTo(at(table->contentOffset().y + 0.01), 0);
    settle(kFrame);
    EXPECT_EQ(table->contentOffset().y, top);

    // At the bottom edge each frame scrolls 15 points, up to the content's end.
    finger->moveTo(at(table->contentOffset().y + visible - 0.01), 0);
    settle(kFrame);
    EXPECT_NEAR(table->contentOffset().y, top + 15, 0.5);
    // 200 frames of 15 points would cover 3000, more than twice the 1320 points of content, so the
    // limit is certain to be reached.
    for (int i = 0; i < 200; ++i)
        settle(kFrame);
    // The largest offset allowed: the content's height plus the bottom inset, less what is visible
    // at once.
    const double end = table->contentSize().height + table->adjustedContentInset().bottom - visible;
    EXPECT_EQ(table->contentOffset().y, end);
    // The lifted row followed the scrolling to the last row.
    EXPECT_EQ(controller->currentIndexPath(), ui::IndexPath(0, 29));
    finger->lift();
    settle(0.5);
    EXPECT_FALSE(controller->isAutoScrolling());
    EXPECT_EQ(controller->scrollSpeed(), 0);
    // The delegate's moves must have carried the same item to the end of the model, not just some
    // row to the end of the table.
    EXPECT_EQ(controller->items.back(), lifted);
}

TEST_F(ReorderableTable, AShortTableNeverScrollsAndTheSnapshotStopsFollowingPastItsSlack) {
    // Five rows make 220 points, far less than the screen, so there is nowhere to scroll.
    show(5);
    const double top = table->contentOffset().y;
    auto finger = hold(at(top + 1.5 * kRowHeight));
    ASSERT_TRUE(controller->draggingView());
    // 49 points below the content the snapshot still follows.
    finger->moveTo(at(5 * kRowHeight + 49), 0);
    EXPECT_NEAR(controller->draggingView()->center().y, 5 * kRowHeight + 49, 0.01);
    // At the bottom of the screen it stays, while the target and the speed go on.
    finger->moveTo(at(table->contentOffset().y + table->bounds().height() - 0.01), 0);
    EXPECT_NEAR(controller->draggingView()->center().y, 5 * kRowHeight + 49, 0.01);
    EXPECT_EQ(controller->currentIndexPath(), ui::IndexPath(0, 4));
    EXPECT_NEAR(controller->scrollSpeed(), 15, 0.01);
    // Ten frames at speed 15 would move the table by 150 points if the content's limit did not
    // hold it.
    for (int i = 0; i < 10; ++i)
        settle(kFrame);
    EXPECT_EQ(table->contentOffset().y, top);
    finger->lift();
    settle(0.5);
}

TEST_F(ReorderableTable, APressOnNoRowLiftsNothingAndTellsNoOne) {
    struct Row {
        const char* name;
        int rows;
    };
    for (const Row row : {Row{"below the last row", 3}, Row{"on an empty table", 0}}) {
        SCOPED_TRACE(row.name);
        show(row.rows);
        // Three rows end at 132, so a press 600 points down has no row under it, and the empty
        // table has none anywhere.
        auto finger = hold(at(table->contentOffset().y + 600));
        // The finger travels on with the press still held and ends 300 points down, below the
        // rows. A press that lifted nothing must not start a drag later either.
        finger->moveBy(0, -300, 5);
        finger->lift();
        settle(1);
        EXPECT_TRUE(controller->hooks.empty());
        EXPECT_TRUE(delegate->log.empty());
        EXPECT_FALSE(controller->draggingView());
        EXPECT_FALSE(controller->isAutoScrolling());
    }
}

TEST_F(ReorderableTable, ATableEmptiedMidDragStillDropsAndStopsScrolling) {
    struct Row {
        const char* name;
        bool fingerMoves;  // else the display link finds the empty table
    };
    for (const Row row : {Row{"the finger moves", true}, Row{"the table scrolls", false}}) {
        SCOPED_TRACE(row.name);
        // The delegate is shared by both rounds, so the first round's entries have to go before
        // the second.
        delegate->log.clear();
        show(30);
        auto finger = hold(at(table->contentOffset().y + 100));
        // One point above the bottom edge, so the table is scrolling by itself when its rows
        // disappear.
        finger->moveTo(at(table->contentOffset().y + table->bounds().height() - 1), 0);
        ASSERT_TRUE(controller->isAutoScrolling());
        // The controller is not told. It still holds a lifted row while the table has none, and
        // must find that out at the next finger move or the next frame.
        controller->items.clear();
        table->reloadData();
        if (row.fingerMoves)
            finger->moveBy(0, -20, 2);
        else
            settle(kFrame);
        EXPECT_FALSE(controller->isAutoScrolling());
        EXPECT_FALSE(controller->isReordering());
        settle(0.5);
        EXPECT_EQ(delegate->log.back(), "finish");
        EXPECT_FALSE(controller->draggingView());
        // The finger is still down during these frames, and neither they nor the lift that follows
        // may start the drag or the scrolling again.
        for (int i = 0; i < 5; ++i)
            settle(kFrame);
        finger->lift();
        settle(0.5);
        // "did end" must be there once only: the drag ended when the table was found empty, so the
        // real lift has nothing left to end.
        EXPECT_EQ(controller->hooks, (std::vector<std::string>{"will begin", "did end"}));
    }
}

// A drag in mid-flight, light and dark, for a person to look at.
TEST_F(ReorderableTable, PicturesOfADrag) {
    const std::filesystem::path folder =
        testing_support::binaryDir() / "test-output" / "VLReorderableTableViewController";
    std::filesystem::create_directories(folder);
    for (bool dark : {false, true}) {
        show(30);
        window->setOverrideTraitCollection(ui::TraitCollection::withUserInterfaceStyle(
            dark ? ui::UserInterfaceStyle::Dark : ui::UserInterfaceStyle::Light));
        controller->setDraggingViewOpacity(0.8);
        auto finger = hold(at(table->contentOffset().y + 3.5 * kRowHeight));
        // From 3.5 rows down by 2.6 rows ends at 6.1 * 44 = 268.4, only just inside row 6, so the
        // snapshot is pictured out of line with the rows.
        finger->moveBy(0, 2.6 * kRowHeight, 10);
        settle(0.3);
        auto image = window->snapshotImage(3);
        // 390 points at three pixels each.
        ASSERT_EQ(image->pixelWidth(), 1170);
        // A result that counts as true means the picture could not be written.
        EXPECT_FALSE(image->writePNG(
            (folder / (std::string("drag-") + (dark ? "dark" : "light") + ".png")).string()));
        finger->lift();
        settle(0.5);
    }
}

}  // namespace
