// The front side's stock list: filler rows, the value column cycled by a tap
// on a box and its stored type, the separators around the selection, the
// window of rows kept across syncs, the restore point and the divider.

#include <gtest/gtest.h>

#include <atomic>

#include "StocksListView.h"
#include "StocksMainController.h"
#include "StocksTapDownAndUpGestureRecognizer.h"
#include "StocksViewController.h"
#include "base/CrossProcessNotification.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "stocks/Stock.h"
#include "stocks/StockManager.h"
#include "stocks/StocksListTableViewCell.h"
#include "stocks/StocksPreferences.h"
#include "stocks/StocksUtilities.h"
#include "support/Finger.h"
#include "support/ZuroziAppFixture.h"
#include "ui/text/Label.h"
#include "ui/views/Window.h"

namespace {

using zurozi_testing::ZuroziAppTest;

// Makes S100, S101 and so on, so a stock's row is its number less 100: S110 is in row 10. Starting
// at 100 keeps the symbols the same length for the counts used here.
std::vector<std::string> symbols(size_t count) {
    std::vector<std::string> out;
    for (size_t i = 0; i < count; ++i)
        out.push_back("S" + std::to_string(100 + i));
    return out;
}

// Helpers for driving the list by touch and reading back what is on screen. Taps go through the
// window and time through the fixture's clock, so fades and scrolls move on when a test calls
// pass().
class StockListTest : public ZuroziAppTest {
  protected:
    // Fixes the screen size before launch, because how many rows are visible depends on it.
    void SetUp() override { useDevice("390x844"); }
    std::shared_ptr<StocksListView> list() const { return controller()->stocksListView(); }
    // Null when the table has no cell of this type for the row. The helpers below use the result
    // unchecked, so they need a row that is on screen.
    std::shared_ptr<StocksListTableViewCell> cell(size_t row) const {
        return std::dynamic_pointer_cast<StocksListTableViewCell>(
            list()->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, int64_t(row))));
    }
    gfx::Point boxCentre(size_t row) const {
        auto c = cell(row);
        // The null target view asks for window coordinates, which is what the simulated fingers
        // take.
        auto rect = c->convertRectToView(c->changeButtonRect(), nullptr);
        return gfx::Point(rect.midX(), rect.midY());
    }
    void tapBox(size_t row) {
        testing_support::tap(*app->window(), env.clock.clock(), boxCentre(row));
    }
    std::optional<int64_t> storedType() const {
        auto value = StocksPreferences::sharedPreferences().objectForKey(RowDataTypeKey);
        // Empty both when nothing is stored and when the stored value is not an integer.
        return value ? value->getInt64() : std::nullopt;
    }
    // Another process saves this list; the shared list follows with a sync.
    void sync(const std::vector<std::string>& list) {
        // A second manager plays the other process: it reads the same store, is emptied from the
        // front, refilled and saved.
        auto other = base::make<StockManager>();
        while (!other->stocksList().empty())
            other->removeStock(other->stocksList().front());
        for (const auto& s : list)
            other->addStock(std::make_shared<Stock>(s));
        ASSERT_TRUE(other->saveListChanges());
        // Compares just the length and the first symbol. A new list that matched the old one in
        // both would end the wait before the sync arrived, so callers change at least one: two
        // rows in front, other symbols, or three rows instead of twenty.
        ASSERT_TRUE(runUntil([&] {
            const auto& shared = StockManager::sharedManager().stocksList();
            return shared.size() == list.size() &&
                   (list.empty() || shared.front()->symbol() == list.front());
        }));
    }
    void scrollTo(double y) {
        list()->tableView()->setContentOffset(gfx::Point(0, y));
        pass(0);
    }
    // Screen positions of the visible stock rows, by symbol.
    std::map<std::string, double> positions() const {
        std::map<std::string, double> out;
        auto table = list()->tableView();
        // Row tops are in content coordinates, so the scroll offset is taken off: a row at 440
        // with the list scrolled to 400 shows at 40. Rows past the end of the stock list are
        // fillers without a symbol and are skipped.
        for (const auto& row : list()->visibleRows()) {
            const auto& stocks = StockManager::sharedManager().stocksList();
            if (row.row < stocks.size())
                out[stocks[row.row]->symbol()] = row.top - table->contentOffset().y;
        }
        return out;
    }
};

TEST_F(StockListTest, FillerRowsFillTheRequiredCountAndNeverHighlightOrCycle) {
    launch({"ALPH", "BRVO", "CRLN"});
    pass(0);
    // With three stocks and eight rows required, rows 3 to 7 are fillers.
    list()->setRequiredRowCount(8);
    auto& table = *list()->tableView();
    EXPECT_EQ(table.numberOfRowsInSection(0), 8);
    for (int64_t row = 3; row < 8; ++row) {
        EXPECT_FALSE(list()->shouldHighlightRowAtIndexPath(table, ui::IndexPath(0, row)));
        ASSERT_TRUE(cell(size_t(row)));
        EXPECT_TRUE(cell(size_t(row))->valueBox()->isHidden());
    }
    int64_t type = list()->rowDataType();
    // Row 5 is a filler. The tap must neither change the type nor store one, and the second that
    // follows leaves time for a cycle to show if it had begun.
    tapBox(5);
    pass(1);
    EXPECT_EQ(list()->rowDataType(), type);
    EXPECT_FALSE(storedType());
}

TEST_F(StockListTest, TapsOnABoxCycleTheColumnStoreItAndAnnounceItAfterTheFadeIn) {
    // Stored before launch so that the cycle starts from a known type. The loop then takes it from
    // 0 to 1, to 2 and back round to 0.
    StocksPreferences::sharedPreferences().setObject(base::Value(int64_t(0)), RowDataTypeKey);
    launch({"ALPH", "BRVO"});
    pass(0);
    std::atomic<int> posts = 0;
    auto token =
        base::CrossProcessNotification::addObserver(StocksListView::kRowDataTypeChangedNotification,
                                                    nullptr, [&](const std::string&) { ++posts; });
    ASSERT_TRUE(token);
    for (int64_t expected : {1, 2, 0}) {
        SCOPED_TRACE(expected);
        int before = posts;
        testing_support::Finger finger(*app->window(), env.clock.clock(), boxCentre(0));
        // The value dims as soon as the finger is down; the type does not change until it has been
        // lifted and the fade-out has ended.
        EXPECT_DOUBLE_EQ(cell(0)->valueLabel()->alpha(), 0.2);
        finger.lift();
        // Goes just past the end of the fade-out, the moment at which the new type is set, stored
        // and shown.
        pass(StocksListView::kFadeOutDuration + 0.01);
        EXPECT_EQ(list()->rowDataType(), expected);
        EXPECT_EQ(storedType(), expected);
        // Row 1 was not touched, so this shows that a tap on one box changes the whole column.
        EXPECT_EQ(cell(1)->rowDataType(), expected);
        EXPECT_EQ(posts, before) << "not before the fade-in";
        pass(StocksListView::kFadeInDuration + 0.01);
        ASSERT_TRUE(runUntil([&] { return posts == before + 1; }));
        pass(StocksListView::kFadeInDuration + 0.01);
        EXPECT_DOUBLE_EQ(cell(1)->valueLabel()->alpha(), 1);
    }
}

TEST_F(StockListTest, AMoveOrASecondFingerRestoresEveryBoxAtOnce) {
    launch({"ALPH", "BRVO"});
    pass(0);
    int64_t type = list()->rowDataType();
    {
        testing_support::Finger finger(*app->window(), env.clock.clock(), boxCentre(0));
        EXPECT_DOUBLE_EQ(cell(0)->valueLabel()->alpha(), 0.2);
        // Six points of movement are enough to cancel the tap. The box is back at full strength
        // while the finger is still down, and lifting it afterwards must not cycle the column.
        finger.moveBy(6, 0, 2);
        EXPECT_DOUBLE_EQ(cell(0)->valueLabel()->alpha(), 1);
        EXPECT_DOUBLE_EQ(cell(0)->signLabel()->alpha(), 1);
        finger.lift();
    }
    {
        testing_support::Finger first(*app->window(), env.clock.clock(), boxCentre(0));
        // The second finger lands on another row's box, yet the first row's box is restored as
        // well.
        testing_support::Finger second(*app->window(), env.clock.clock(), boxCentre(1));
        EXPECT_DOUBLE_EQ(cell(0)->valueLabel()->alpha(), 1);
        second.lift();
        first.lift();
    }
    // Leaves time for a fade and a change of type to run, so an unwanted cycle from any of the
    // lifts would show in the check below.
    pass(1);
    EXPECT_EQ(list()->rowDataType(), type);
}

TEST_F(StockListTest, TheStoredTypeIsReadAndTheLegacyKeyMigrated) {
    // A legacy value of true becomes type 0 and false becomes type 1, and the result is stored
    // under the new key. With neither key the type is also 1, but nothing is stored, which is how
    // the last two cases differ.
    struct Case {
        const char* name;
        std::optional<bool> showsPercent;
        int64_t type;
        std::optional<int64_t> stored;
    } cases[] = {
        {"legacy true", true, 0, 0}, {"legacy false", false, 1, 1}, {"neither", {}, 1, {}}};
    launch({"ALPH"});
    pass(0);
    auto& preferences = StocksPreferences::sharedPreferences();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have left a stored type. Removing it makes the load fall back on
        // the legacy key, or on the default.
        preferences.removeObjectForKey(RowDataTypeKey);
        if (c.showsPercent)
            preferences.setObject(base::Value(*c.showsPercent), ShowsPercentKey);
        list()->loadRowDataType();
        EXPECT_EQ(list()->rowDataType(), c.type);
        // Migration happens once: the legacy key is gone after the load.
        EXPECT_FALSE(preferences.objectForKey(ShowsPercentKey));
        EXPECT_EQ(storedType(), c.stored);
        // The next activation reads what was stored.
        list()->setRowDataType(2);
        // The type was just set to 2, which no case expects, so the value found now must come from
        // the load. It also shows that setting the type does not store it.
        list()->loadRowDataType();
        EXPECT_EQ(list()->rowDataType(), c.stored.value_or(1));
    }
}

TEST_F(StockListTest, TheSelectedRowAndTheOneAboveShowNoSeparator) {
    launch({"ALPH", "BRVO", "CRLN", "DLTA"});
    pass(0);
    controller()->setSelectedStock(StockManager::sharedManager().stockWithSymbol("CRLN"));
    pass(0);
    std::vector<bool> shown;
    for (size_t row = 0; row < 4; ++row)
        shown.push_back(cell(row)->showsSeparator());
    // CRLN is row 2, so the separators of rows 1 and 2 are hidden, and those of rows 0 and 3
    // remain.
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(list()->tableView()->indexPathsForSelectedRows(),
              (std::vector<ui::IndexPath>{ui::IndexPath(0, 2)}));
}

TEST_F(StockListTest, ASyncAboveTheWindowKeepsTheRowsInPlaceWithoutAnimation) {
    auto list20 = symbols(20);
    launch(list20);
    pass(0);
    controller()->setSelectedStock(StockManager::sharedManager().stockWithSymbol("S110"));
    // Puts row 8 at the top, which leaves the selected S110 in row 10 among the visible rows.
    scrollTo(8 * list()->rowHeight());
    auto before = positions();
    auto longer = list20;
    // Each old row moves down by two places. For the rows to stay where they are on screen, the
    // offset has to grow by two row heights, from 8 rows to 10.
    longer.insert(longer.begin(), {"NEWA", "NEWB"});
    sync(longer);
    EXPECT_FALSE(list()->tableView()->isScrollAnimating());
    auto after = positions();
    for (const auto& [symbol, y] : before) {
        if (after.count(symbol)) {
            EXPECT_DOUBLE_EQ(after[symbol], y) << symbol;
        }
    }
    // Symbols that have gone out of view are skipped above, so this count keeps the loop from
    // passing with little or nothing compared. At most two rows may be lost.
    EXPECT_GE(after.size(), before.size() - 2);
    EXPECT_EQ(list()->selectedStock()->symbol(), "S110");
}

// The coordinator then picks the row it finds first on screen and pushes it.
TEST_F(StockListTest, ASyncThatMatchesNothingScrollsToTheTopAnimated) {
    // The selected S115 and the scrolled rows have no counterpart in the new list, which runs from
    // T200 to T219, so there is no old row to hold in place.
    launch(symbols(20));
    pass(0);
    controller()->setSelectedStock(StockManager::sharedManager().stockWithSymbol("S115"));
    scrollTo(10 * list()->rowHeight());
    std::vector<std::string> others;
    for (int i = 0; i < 20; ++i)
        others.push_back("T" + std::to_string(200 + i));
    sync(others);
    // The old selection is gone with its stock, so the list and the controller must agree on the
    // new one.
    EXPECT_EQ(list()->selectedStock(), controller()->selectedStock());
    // Checked before the clock moves on, while the scroll is still under way; the second that
    // follows lets it end.
    EXPECT_TRUE(list()->tableView()->isScrollAnimating());
    pass(1);
    EXPECT_LE(list()->tableView()->contentOffset().y, 0);
}

TEST_F(StockListTest, ASyncThatFitsScrollsToTheTopAndKeepsTheHighlight) {
    launch(symbols(20));
    pass(0);
    controller()->setSelectedStock(StockManager::sharedManager().stockWithSymbol("S101"));
    scrollTo(3 * list()->rowHeight());
    // S101 is in row 1 both before and after, and three rows fit on the screen, so the list
    // returns to the top with the same row highlighted.
    sync({"S100", "S101", "S102"});
    EXPECT_TRUE(list()->tableView()->isScrollAnimating());
    pass(1);
    EXPECT_DOUBLE_EQ(list()->tableView()->contentOffset().y, 0);
    EXPECT_EQ(list()->tableView()->indexPathsForSelectedRows(),
              (std::vector<ui::IndexPath>{ui::IndexPath(0, 1)}));
}

TEST_F(StockListTest, ARestorePointWaitsForTheNextInsetsIsClampedAndForgotten) {
    launch(symbols(14));
    pass(0);
    auto table = list()->tableView();
    list()->restoreScrollPoint(10000);
    // The point is only remembered here. It is applied by the next change of insets.
    EXPECT_NE(table->contentOffset().y, 10000);
    list()->setScrollInsets(gfx::EdgeInsets(0, 0, 10, 0));
    // The furthest offset is the content height less the height left above the bottom inset. For
    // example, 700 points of content in a 500 point list with an inset of 10 gives 700 - 490 =
    // 210, and the requested 10000 is cut to that.
    double limit = table->contentSize().height - (list()->bounds().height() - 10);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, limit);
    table->setContentOffset(gfx::Point(0, 0));
    // A second change of insets must leave the list at the top, since the point was used up by the
    // first.
    list()->setScrollInsets(gfx::EdgeInsets(0, 0, 20, 0));
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 0) << "forgotten";
}

TEST_F(StockListTest, TheDividerFadesInAtTwentyPoints) {
    launch(symbols(20));
    pass(0);
    auto divider = list()->statusBarDivider();
    // Half a point short of the threshold. The second that follows would let a fade finish if one
    // had wrongly started.
    scrollTo(19.5);
    pass(1);
    EXPECT_DOUBLE_EQ(divider->alpha(), 0);
    scrollTo(20);
    pass(StocksListView::kDividerFadeDuration / 2);
    // Halfway through, the value on screen is read from the presentation, which lies between the
    // two ends of the fade.
    EXPECT_GT(divider->presentation().alpha, 0);
    EXPECT_LT(divider->presentation().alpha, 1);
    pass(StocksListView::kDividerFadeDuration / 2 + 0.01);
    EXPECT_DOUBLE_EQ(divider->alpha(), 1);
    // Scrolling back under the threshold hides the divider again.
    scrollTo(5);
    pass(1);
    EXPECT_DOUBLE_EQ(divider->alpha(), 0);
}

}  // namespace
