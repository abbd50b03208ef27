// Symbol search: the debounced search, the prompts, picking a listed or a
// new symbol, and the stock row's exchange label.

#include <gtest/gtest.h>

#include "StockPickerViewController.h"
#include "StocksBackSideNavigationController.h"
#include "StocksBackSideViewController.h"
#include "StocksBacksideTableViewCell.h"
#include "StocksMainController.h"
#include "base/Make.h"
#include "stocks/Stock.h"
#include "stocks/StockManager.h"
#include "support/ZuroziAppFixture.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/NavigationItem.h"
#include "ui/text/Label.h"
#include "ui/text/TextField.h"
#include "ui/views/Window.h"

namespace {

using zurozi_testing::ZuroziAppTest;

// Each test starts with the picker open over a list that holds just ALPH, and with the search
// field already taking key input.
class SymbolSearchTest : public ZuroziAppTest {
  protected:
    void SetUp() override {
        useDevice("390x844");
        launch({"ALPH"});
        // The launch's own loads are answered first, so none of them is still running when a test
        // starts counting or waiting.
        settleLoads();
        controller()->setShowingBackside(true);
        pass(1);
        controller()->backSideViewController()->showStockPickerAnimated(false);
        pass(1);
        picker = controller()->backSideViewController()->pickerViewController();
        ASSERT_TRUE(picker->searchBar()->searchTextField()->isFirstResponder());
    }
    // Letters go in one at a time, so the picker sees a change for each, as with real keys. The
    // split is by byte, so the text must be ASCII.
    void type(const std::string& text) {
        for (char c : text)
            picker->searchBar()->searchTextField()->insertText(std::string(1, c));
    }
    // A missing prompt reads as an empty string.
    std::string prompt() const { return picker->navigationItem()->prompt().value_or(""); }
    // Two kinds of time are involved: the manual clock has to pass the delay before the search is
    // sent, and only then can the run loop wait for the server's answer. The last pass(0) runs
    // what the answer queued and lays the window out.
    void waitForResults() {
        pass(StockPickerViewController::kValidationDelay);
        ASSERT_TRUE(runUntil([&] { return !picker->isLoading(); }));
        pass(0);
    }
    std::shared_ptr<StockPickerViewController> picker;
};

TEST_F(SymbolSearchTest, QuickLettersSendOneSearchHalfASecondAfterTheLast) {
    // The tests compare against this count, so searches sent earlier don't matter.
    int before = env.server.requestCount("search");
    for (char c : std::string("delt")) {
        type(std::string(1, c));
        pass(0.1);
    }
    EXPECT_TRUE(picker->isLoading());
    // The loop already let 0.1 s go by after the last letter, so this makes 0.49 s: just short of
    // the half second, and no request may have gone out.
    pass(0.39);
    EXPECT_EQ(env.server.requestCount("search"), before);
    waitForResults();
    EXPECT_EQ(env.server.requestCount("search"), before + 1);
    EXPECT_NE(env.server.lastQuery("search").find("query=delt"), std::string::npos);
    ASSERT_EQ(picker->results().size(), 1u);
    EXPECT_EQ(picker->results()[0].symbol, "DLTA");
}

TEST_F(SymbolSearchTest, ThePromptFollowsTheTextAndTheResults) {
    EXPECT_EQ(prompt(), "Type a company name or stock symbol.");
    type("zzzq");
    EXPECT_EQ(prompt(), "Searching…");
    waitForResults();
    EXPECT_EQ(prompt(), "No results found.");
    // The text is set directly here, so the test makes the change callback itself. An empty text
    // has to bring back the first prompt at once, with no delay to wait out.
    picker->searchBar()->setText("");
    picker->textDidChange(*picker->searchBar(), "");
    EXPECT_EQ(prompt(), "Type a company name or stock symbol.");
    EXPECT_FALSE(picker->isLoading());
}

TEST_F(SymbolSearchTest, AListedSymbolIsChosenAndANewOneAdded) {
    auto& manager = StockManager::sharedManager();
    type("alph");
    waitForResults();
    ASSERT_EQ(picker->results().size(), 1u);
    picker->didSelectRowAtIndexPath(*picker->tableView(), ui::IndexPath(0, 0));
    EXPECT_EQ(picker->chosenStock(), manager.stockWithSymbol("ALPH"));
    // Choosing a symbol that is already listed must reuse its stock, so the list stays at one
    // entry.
    EXPECT_EQ(manager.stocksList().size(), 1u);
    // The picker's dismissal needs clock time before nothing is presented any more.
    pass(1);
    EXPECT_FALSE(controller()->backSideNavigationController()->presentedViewController());

    controller()->backSideViewController()->showStockPickerAnimated(false);
    pass(1);
    // The typing still goes through the picker fetched in SetUp, so this part counts on the back
    // side showing that same controller again.
    type("brv");
    waitForResults();
    ASSERT_EQ(picker->results().size(), 1u);
    picker->didSelectRowAtIndexPath(*picker->tableView(), ui::IndexPath(0, 0));
    // Without this check the next comparison would also pass with both sides null.
    ASSERT_TRUE(manager.stockWithSymbol("BRVO"));
    EXPECT_EQ(picker->chosenStock(), manager.stockWithSymbol("BRVO"));
    EXPECT_EQ(manager.stocksList().size(), 2u);
}

TEST_F(SymbolSearchTest, AnIndexShowsNoExchangeAndALongOneIsHidden) {
    // One cell shows all three stocks in turn, so the label's hidden state has to be worked out
    // again for each and not carried over.
    auto cell = base::make<StocksBacksideTableViewCell>(std::string("SBTVC"));
    cell->setFrame(gfx::Rect(0, 0, 390, 60));
    auto index = Stock::stockWithSearchResult({"^NRDX", "Nordvik Composite", "Nordvik", true});
    // The index does have an exchange name, so the label is hidden because of the stock's kind and
    // not for lack of text.
    cell->setStock(index);
    cell->layoutIfNeeded();
    EXPECT_TRUE(cell->exchangeLabel()->isHidden());

    auto plain = Stock::stockWithSearchResult({"ALPH", "Alphane", "Nordvik", false});
    cell->setStock(plain);
    cell->layoutIfNeeded();
    EXPECT_FALSE(cell->exchangeLabel()->isHidden());
    EXPECT_EQ(cell->exchangeLabel()->text(), "Nordvik");

    auto wide = Stock::stockWithSearchResult(
        {"ABCDEFGHIJKLMNOPQRST", "Long", "A Very Long Exchange Name Indeed", false});
    cell->setStock(wide);
    // The 20-letter symbol and the long exchange name now share 200 points instead of 390.
    cell->setFrame(gfx::Rect(0, 0, 200, 60));
    cell->layoutIfNeeded();
    EXPECT_TRUE(cell->exchangeLabel()->isHidden());
}

TEST_F(SymbolSearchTest, TypedTextStillReachesTheFieldAfterARotation) {
    app->window()->rootViewController();
    ui::Screen::main()->rotate();
    pass(1);
    type("ec");
    EXPECT_EQ(picker->searchBar()->text(), "ec");
    ui::Screen::main()->rotate();
    pass(1);
}

}  // namespace
