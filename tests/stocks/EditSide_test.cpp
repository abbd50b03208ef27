// The edit side: its layout of whole rows and equal gaps, deleting and moving
// rows with the selection following, the value-column control, the scroll
// handed back to the front list, the empty list, and the orientations.

#include <gtest/gtest.h>

#include <atomic>

#include "StockPickerViewController.h"
#include "StocksBackSideNavigationController.h"
#include "StocksBackSideViewController.h"
#include "StocksBacksideView.h"
#include "StocksListView.h"
#include "StocksMainController.h"
#include "base/CrossProcessNotification.h"
#include "stocks/Stock.h"
#include "stocks/StockManager.h"
#include "stocks/StocksListTableViewCell.h"
#include "stocks/StocksPreferences.h"
#include "stocks/StocksUtilities.h"
#include "support/ZuroziAppFixture.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationItem.h"
#include "ui/controls/SegmentedControl.h"
#include "ui/lists/TableView.h"

namespace {

using zurozi_testing::ZuroziAppTest;

// Checks the frame arithmetic of the edit side as a plain function, then works the edit side
// inside a launched app. The EditSideTest cases call the table's delegate methods directly, as the
// table itself would, and read the outcome from the shared StockManager, the controller's
// selection and the front list. Apart from the empty list, which brings the edit side up by
// itself, a test has to call flip() before it uses back() or table(). Presentations and row
// animations run on the manual clock, and pass(1) gives them time to end.
TEST(StocksBacksideViewLayout, WholeRowsAndThreeEqualGaps) {
    auto frames = StocksBacksideView::layoutFrames({390, 600}, {100, 20}, 29, 0, 3);
    // The control is 29 high and the logo 20, so a 500 point table leaves 600 - 500 - 29 - 20 = 51
    // points, shared out as three gaps of 17.
    EXPECT_DOUBLE_EQ(frames.table.height(), 500);
    EXPECT_DOUBLE_EQ(frames.control.minY() - frames.table.maxY(), 17);
    EXPECT_DOUBLE_EQ(frames.logo.minY() - frames.control.maxY(), 17);
    EXPECT_DOUBLE_EQ(600 - frames.logo.maxY(), 17);
    EXPECT_DOUBLE_EQ(frames.control.minX(), 16);
    EXPECT_DOUBLE_EQ(frames.control.width(), 390 - 32);
    // Centred: (390 - 100) / 2 = 145.
    EXPECT_DOUBLE_EQ(frames.logo.minX(), 145);
    // A top inset counts inside the table, which still ends on a whole row.
    auto inset = StocksBacksideView::layoutFrames({390, 600}, {100, 20}, 29, 44, 3);
    // Keeping 500 points of rows under the inset would make the table 544 high and leave 600 - 544
    // - 49 = 7 points for three gaps. With 450 points of rows it is 494 high, and 57 points
    // remain.
    EXPECT_DOUBLE_EQ(inset.table.height(), 450 + 44);
}

class EditSideTest : public ZuroziAppTest {
  protected:
    void SetUp() override { useDevice("390x844"); }
    // The pass lets the presentation end before the table is touched. A failed ASSERT returns from
    // this helper only, and the calling test carries on.
    void flip() {
        controller()->setShowingBackside(true);
        pass(1);
        ASSERT_TRUE(back() && back()->isShowing());
    }
    std::shared_ptr<StocksBackSideViewController> back() const {
        return controller()->backSideViewController();
    }
    // Dereferences back() unchecked, so it may be used only while the edit side exists.
    ui::TableView& table() const { return *back()->backsideView()->tableView(); }
    std::shared_ptr<Stock> stock(const std::string& symbol) const {
        return StockManager::sharedManager().stockWithSymbol(symbol);
    }
    std::string selected() const {
        return controller()->selectedStock() ? controller()->selectedStock()->symbol() : "";
    }
    // Hands the edit side the same call a confirmed delete makes, then lets the row animation
    // finish so that the table's row count can be compared with the list.
    void deleteRow(int64_t row) {
        back()->commitEditingStyle(table(), ui::TableViewCellEditingStyle::Delete,
                                   ui::IndexPath(0, row));
        pass(1);
    }
};

// With four stocks: the selected last goes and the third is selected; then
// the selected second goes and the (new) third is selected; an unselected
// row leaves the selection alone.
TEST_F(EditSideTest, DeletingTheSelectedStockSelectsItsNeighbour) {
    launch({"ALPH", "BRVO", "CRLN", "DLTA"});
    flip();
    struct Case {
        const char* selected;
        int64_t row;
        const char* expected;
    } cases[] = {{"DLTA", 3, "CRLN"}, {"BRVO", 1, "CRLN"}, {"CRLN", 0, "CRLN"}};
    size_t count = 4;
    // The cases share one shrinking list, so their row numbers hold only in this order. DLTA
    // leaves from row 3; BRVO leaves from row 1 and CRLN moves up into that row; then ALPH leaves
    // from row 0 while CRLN stays selected.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        controller()->setSelectedStock(stock(c.selected));
        deleteRow(c.row);
        EXPECT_EQ(selected(), c.expected);
        // The count goes down here, once per case, and the next check relies on the lowered value.
        EXPECT_EQ(StockManager::sharedManager().stocksList().size(), --count);
        EXPECT_EQ(table().numberOfRowsInSection(0), int64_t(count));
    }
}

TEST_F(EditSideTest, TheLastStockGoneLeavesNothingSelectedAndDoneOff) {
    launch({"ALPH"});
    flip();
    // Fetched before the deletion and checked again after it, so the button that is already in the
    // bar has to change state; putting a new one in its place would not satisfy the test.
    auto done = back()->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->isEnabled());
    deleteRow(0);
    EXPECT_EQ(selected(), "");
    EXPECT_FALSE(done->isEnabled());
}

TEST_F(EditSideTest, ADragBelowTheLastRowLandsOnTheLastRow) {
    launch({"ALPH", "BRVO", "CRLN"});
    flip();
    // Row 7 is proposed in a list of three, and the answer is limited to the last index, 2.
    auto target = back()->targetIndexPathForMoveFromRowAtIndexPath(table(), ui::IndexPath(0, 0),
                                                                   ui::IndexPath(0, 7));
    EXPECT_EQ(target, ui::IndexPath(0, 2));
    // The destination counts in the list without the moved row: taking ALPH out leaves BRVO and
    // CRLN, and index 2 then puts it at the end.
    back()->moveRowAtIndexPath(table(), ui::IndexPath(0, 0), ui::IndexPath(0, 2));
    std::vector<std::string> order;
    for (const auto& s : StockManager::sharedManager().stocksList())
        order.push_back(s->symbol());
    EXPECT_EQ(order, (std::vector<std::string>{"BRVO", "CRLN", "ALPH"}));
}

TEST_F(EditSideTest, MarketCapChangesEveryListRowAtOnceStoresAndAnnounces) {
    launch({"ALPH", "BRVO"});
    pass(0);
    std::atomic<int> posts = 0;
    auto token =
        base::CrossProcessNotification::addObserver(StocksListView::kRowDataTypeChangedNotification,
                                                    nullptr, [&](const std::string&) { ++posts; });
    ASSERT_TRUE(token);
    flip();
    auto control = back()->backsideView()->segmentedControl();
    control->setSelectedSegmentIndex(2);
    // The test sets the segment and sends the action itself, the two things a tap would do.
    control->sendActionsForControlEvents(ui::ControlEventValueChanged);
    auto list = controller()->stocksListView();
    EXPECT_EQ(list->rowDataType(), 2);
    // No time passes between the action and these checks, so the cells already on screen must have
    // changed within the action itself.
    for (const auto& cell : list->tableView()->visibleCells()) {
        auto row = std::dynamic_pointer_cast<StocksListTableViewCell>(cell);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->rowDataType(), 2);
    }
    auto stored = StocksPreferences::sharedPreferences().objectForKey(RowDataTypeKey);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->getInt64(), 2);
    // The announcement travels as a cross-process notification, so the test waits for it where the
    // checks above read their values directly.
    EXPECT_TRUE(runUntil([&] { return posts == 1; }));
}

TEST_F(EditSideTest, ComingBackAfterScrollingMovesTheFrontListByWholeRows) {
    std::vector<std::string> symbols;
    for (int i = 0; i < 30; ++i)
        symbols.push_back("S" + std::to_string(100 + i));
    launch(symbols);
    pass(0);
    auto list = controller()->stocksListView();
    flip();
    auto visible = table().indexPathsForVisibleRows();
    ASSERT_FALSE(visible.empty());
    double r = table().rectForRowAtIndexPath(visible.front()).height();
    // One point beyond three whole edit rows. The front list must move by three of its own rows,
    // whose height may differ, and the extra point is dropped.
    table().setContentOffset(gfx::Point(0, 3 * r + 1));
    controller()->backSideDone();
    pass(1);
    EXPECT_DOUBLE_EQ(list->tableView()->contentOffset().y, 3 * list->rowHeight());
}

TEST_F(EditSideTest, TheScrollBackStopsWhereTheFrontListEnds) {
    std::vector<std::string> symbols;
    for (int i = 0; i < 12; ++i)
        symbols.push_back("S" + std::to_string(100 + i));
    launch(symbols);
    pass(0);
    auto list = controller()->stocksListView();
    size_t required = list->requiredRowCount();
    // These two bounds make the test meaningful: the front list has more stocks than it shows at
    // once, so its scroll range has an end to stop at.
    ASSERT_GT(required, 0u);
    ASSERT_LT(required, 12u);
    flip();
    double r = table().rectForRowAtIndexPath(ui::IndexPath(0, 0)).height();
    // Eleven edit rows are asked for, but the front list can scroll by only 12 - required rows. If
    // it showed 5 rows, it would stop at 7.
    table().setContentOffset(gfx::Point(0, 11 * r));
    controller()->backSideDone();
    pass(1);
    EXPECT_DOUBLE_EQ(list->tableView()->contentOffset().y,
                     double(12 - required) * list->rowHeight());
}

TEST_F(EditSideTest, AnEmptyListOpensThePickerAndDisablesDone) {
    launch({});
    // There is no flip() here: an empty list switches sides by itself, and this second covers the
    // delay and the presentations.
    pass(1);
    ASSERT_TRUE(back());
    EXPECT_FALSE(back()->navigationItem()->rightBarButtonItem()->isEnabled());
    auto host = controller()->backSideNavigationController();
    ASSERT_TRUE(host->presentedViewController());
    // The picker is wrapped in a navigation controller of its own, so the presented controller is
    // that wrapper and the picker is found on top of it.
    auto picker =
        std::dynamic_pointer_cast<ui::NavigationController>(host->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->topViewController(), back()->pickerViewController());
}

TEST_F(EditSideTest, OnlyScreens736TallTurnToLandscape) {
    struct Case {
        const char* device;
        bool landscape;
    } cases[] = {{"414x736", true}, {"390x844", false}, {"375x667", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        useDevice(c.device);
        // Built round a plain view controller without launching the app, and after the device is
        // set, so the mask can be compared for each screen size.
        auto host =
            base::make<StocksBackSideNavigationController>(base::make<ui::ViewController>());
        auto mask = host->supportedInterfaceOrientations();
        EXPECT_TRUE(mask & ui::InterfaceOrientationMaskPortrait);
        // The cast turns the masked bit into true or false; compared as it is, a set bit would not
        // have to equal true.
        EXPECT_EQ(bool(mask & ui::InterfaceOrientationMaskLandscapeLeft), c.landscape);
        EXPECT_FALSE(mask & ui::InterfaceOrientationMaskPortraitUpsideDown);
    }
}

}  // namespace
