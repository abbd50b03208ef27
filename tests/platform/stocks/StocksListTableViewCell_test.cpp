// The list row: what the value box shows for each row data type, the fade of
// its contents, its rectangle and colour, and when rows stack.

#include <gtest/gtest.h>

#include <memory>

#include "base/Make.h"
#include "gfx/Color.h"
#include "stocks/Stock.h"
#include "stocks/StocksListTableViewCell.h"
#include "stocks/StocksUtilities.h"
#include "ui/text/Label.h"

namespace {

// Builds list rows from hand-made quotes, with no server or shared list, and reads back their
// labels, colours, alpha and rectangles. quoted() makes a stock whose figures agree with each
// other, and cellFor() sizes a cell, gives it the stock and lays it out, so the tests see a
// finished row. The stacking test needs no cell: it passes whole lists to static functions.
std::shared_ptr<Stock> quoted(const std::string& symbol, double price, double change) {
    auto stock = std::make_shared<Stock>(symbol);
    StockQuote quote;
    quote.symbol = symbol;
    quote.price = price;
    quote.change = change;
    // The percentage is relative to the price before the change: 100 after -2 gives -2 / 102 *
    // 100, about -1.96. price and change must differ, or the divisor is zero.
    quote.changePercent = change / (price - change) * 100;
    quote.marketCap = 2.5e12;
    quote.time = base::Date(1000);
    stock->applyQuote(quote);
    return stock;
}

// A null stock is allowed and gives a filler row. The 390 width set here is what the margin test
// counts on.
std::shared_ptr<StocksListTableViewCell> cellFor(std::shared_ptr<Stock> stock) {
    auto cell =
        base::make<StocksListTableViewCell>(ui::TableViewCellStyle::Default, std::string("SLTVC"));
    cell->setFrame(gfx::Rect(0, 0, 390, StocksListTableViewCell::cellHeightForStackStatus(false)));
    cell->setStock(std::move(stock));
    cell->layoutIfNeeded();
    return cell;
}

TEST(StocksListTableViewCell, TheBoxShowsTheRowDataType) {
    // The types show the percentage, the change and the market value in turn. The minus goes into
    // a label of its own, so the value is unsigned, and the market value has no sign at all.
    struct Case {
        int64_t type;
        const char* sign;
        const char* value;
    } cases[] = {{0, "-", "1.96%"}, {1, "-", "2.00"}, {2, "", "2.5T"}};
    auto cell = cellFor(quoted("ABC", 100, -2));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        cell->setRowDataType(c.type);
        EXPECT_EQ(cell->signLabel()->text(), c.sign);
        EXPECT_EQ(cell->valueLabel()->text(), c.value);
        EXPECT_EQ(cell->priceLabel()->text(), "100.00");
    }
}

TEST(StocksListTableViewCell, TheBoxIsColouredByTheSignAndFillerRowsShowNothing) {
    EXPECT_EQ(cellFor(quoted("UP", 10, 0.5))->valueBox()->backgroundColor(),
              gfx::Color::systemGreen());
    EXPECT_EQ(cellFor(quoted("DN", 10, -0.5))->valueBox()->backgroundColor(),
              gfx::Color::systemRed());
    auto filler = cellFor(nullptr);
    EXPECT_TRUE(filler->valueBox()->isHidden());
    EXPECT_TRUE(filler->symbolLabel()->isHidden());
}

TEST(StocksListTableViewCell, TheFadeLeavesTheSignAloneUnlessAsked) {
    auto cell = cellFor(quoted("ABC", 100, 1));
    cell->setBoxContentsAlpha(0.2, false);
    EXPECT_DOUBLE_EQ(cell->valueLabel()->alpha(), 0.2);
    EXPECT_DOUBLE_EQ(cell->signLabel()->alpha(), 1);
    cell->setBoxContentsAlpha(0, true);
    EXPECT_DOUBLE_EQ(cell->signLabel()->alpha(), 0);
    // A reused row must not start out faded, so both alphas go back to 1, the sign's included.
    cell->prepareForReuse();
    EXPECT_DOUBLE_EQ(cell->valueLabel()->alpha(), 1);
    EXPECT_DOUBLE_EQ(cell->signLabel()->alpha(), 1);
}

TEST(StocksListTableViewCell, TheChangeButtonIsThePixelRoundedBoxAtTheRightMargin) {
    auto cell = cellFor(quoted("ABC", 100, 1));
    auto rect = cell->changeButtonRect();
    EXPECT_DOUBLE_EQ(rect.width(), RoundToPixel(93, 1));
    EXPECT_DOUBLE_EQ(rect.maxX(), 390 - StocksListTableViewCell::kSideMargin);
    EXPECT_GT(rect.minY(), 0);
    EXPECT_LT(rect.maxY(), cell->bounds().height());
}

TEST(StocksListTableViewCell, LongTextsAndLargeSizesStackTheRow) {
    std::vector<std::shared_ptr<Stock>> shortList{quoted("ABC", 100, 1)};
    // Both the symbol and the price are long, so this case does not tell which of them forces the
    // stacking.
    std::vector<std::shared_ptr<Stock>> longList{quoted("ABCDEFGHIJKLMN", 123456789.5, 1)};
    double box = RoundToPixel(93, 3);
    EXPECT_FALSE(StocksListTableViewCell::shouldStackCellContentsForStocks(shortList, 390, box));
    EXPECT_TRUE(StocksListTableViewCell::shouldStackCellContentsForStocks(longList, 390, box));
    // The short list that fits above stacks as well once the text size is at its largest.
    EXPECT_TRUE(StocksListTableViewCell::shouldStackCellContentsForStocks(
        shortList, 390, box, gfx::ContentSizeCategory::AccessibilityExtraExtraExtraLarge));
    EXPECT_DOUBLE_EQ(StocksListTableViewCell::cellHeightForStackStatus(false), 50);
    EXPECT_GT(StocksListTableViewCell::cellHeightForStackStatus(true), 50);
}

}  // namespace
