// The application shell: a launch URL's stock is checked, fetched and kept
// transient until the user adds it (saves, syncs and the watch skip it, and
// it goes when the app resigns active); hand-offs and the search quick
// action; bad input changes nothing.

#include <gtest/gtest.h>

#include "StocksListView.h"
#include "base/Make.h"
#include "stocks/Stock.h"
#include "stocks/StockManager.h"
#include "stocks/StocksPreferences.h"
#include "stocks/StocksWatchPreferences.h"
#include "support/ZuroziAppFixture.h"
#include "ui/app/ShortcutItem.h"
#include "ui/app/UserActivity.h"
#include "ui/controllers/AlertController.h"
#include "ui/controls/AlertAction.h"
#include "watch/Session.h"

namespace {

using zurozi_testing::ZuroziAppTest;

class ShellTest : public ZuroziAppTest {
  protected:
    // Opens a URL as the system would. The assertion inside leaves only this helper, not the
    // calling test. The app is expected to return true even for a URL whose symbol it refuses, so
    // the result says nothing about the stock.
    void open(const std::string& url) {
        auto parsed = base::URL::parse(url);
        ASSERT_TRUE(parsed) << url;
        EXPECT_TRUE(app->openURL(*app, *parsed, {}));
    }
    // Null both when nothing is presented and when the presented controller is not an alert, so
    // tests can poll it while waiting for the dialog.
    std::shared_ptr<ui::AlertController> alert() const {
        return std::dynamic_pointer_cast<ui::AlertController>(
            controller()->presentedViewController());
    }
    // Reads the list through a new manager instead of the shared one, so the result is what was
    // saved. A transient stock sits in the shared manager's list but must not turn up here.
    std::vector<std::string> storedSymbols() const {
        std::vector<std::string> out;
        auto reader = base::make<StockManager>();
        for (const auto& s : reader->stocksList())
            out.push_back(s->symbol());
        return out;
    }
    std::string selected() const {
        return controller()->selectedStock() ? controller()->selectedStock()->symbol() : "";
    }
};

TEST_F(ShellTest, ANewStockFromAURLStaysTransientUntilAdded) {
    setWatch("2.0");
    launch({"ALPH", "BRVO"});
    // Stores the two launched stocks before the watch peer connects. The peer is later expected to
    // have received no list message at all, so this save has to come first.
    StockManager::sharedManager().saveListChanges();
    auto peer = connectPeer();
    // The symbol is given in lower case and the stock is then found as ECHO, so the case is
    // changed on the way in.
    open("zurozi://?symbol=echo");
    // The dialog appears after the quote has been fetched, which is why the price can be checked
    // as soon as the alert exists.
    ASSERT_TRUE(runUntil([&] { return alert() != nullptr; }));
    auto echo = StockManager::sharedManager().stockWithSymbol("ECHO");
    ASSERT_TRUE(echo);
    EXPECT_TRUE(echo->isTransient());
    EXPECT_DOUBLE_EQ(echo->price(), 312.80);
    ASSERT_TRUE(runUntil([&] { return selected() == "ECHO"; }));
    EXPECT_EQ(alert()->title(), "Add ECHO to your stocks?");
    // The order of the buttons matters to these tests, which choose by index: 0 declines and 1
    // adds.
    ASSERT_EQ(alert()->actions().size(), 2u);
    EXPECT_EQ(alert()->actions()[0]->title(), "Not Now");
    EXPECT_EQ(alert()->actions()[1]->title(), "Add ECHO");

    // Nothing of it leaves the process: not the store, the watch or the selection.
    StockManager::sharedManager().saveListChanges();
    // The save ran while ECHO was in the shared list, yet reading the store back gives the two
    // original symbols.
    EXPECT_EQ(storedSymbols(), (std::vector<std::string>{"ALPH", "BRVO"}));
    EXPECT_NE(StocksPreferences::sharedPreferences().selectedSymbol(), "ECHO");
    EXPECT_FALSE(controller()->queuedStockListChangeUpdate());
    EXPECT_EQ(peer->received("userInfo").size(), 0u) << "no list ping for a transient stock";
    EXPECT_NE(watch::Session::defaultSession()->applicationContext()["symbol"].asString(), "ECHO");

    // Add: kept, saved and selected for good.
    alert()->chooseAction(alert()->actions()[1]);
    env.clock->advance(1);  // the dismissal, then the handler
    ASSERT_TRUE(runUntil([&] { return !echo->isTransient(); }));
    // Once added, the stock is in the store at the end of the list, without the test calling save
    // again.
    EXPECT_EQ(storedSymbols(), (std::vector<std::string>{"ALPH", "BRVO", "ECHO"}));
    ASSERT_TRUE(runUntil(
        [&] { return StocksPreferences::sharedPreferences().selectedSymbol() == "ECHO"; }));
}

TEST_F(ShellTest, ACancelledTransientStockLeavesWhenTheAppResignsActive) {
    launch({"ALPH"});
    // Here the symbol stands in the host position of the URL instead of the symbol parameter; both
    // forms are accepted.
    open("zurozi://DLTA");
    ASSERT_TRUE(runUntil([&] { return alert() != nullptr; }));
    alert()->chooseAction(alert()->actions()[0]);
    env.clock->advance(1);
    base::RunLoop::main().runUntilIdle();
    // Declining does not remove the stock. It stays in the manager, still transient, until the app
    // resigns active, and the selection then falls back to ALPH.
    ASSERT_TRUE(StockManager::sharedManager().stockWithSymbol("DLTA"));
    EXPECT_TRUE(StockManager::sharedManager().stockWithSymbol("DLTA")->isTransient());
    app->willResignActive(*app);
    EXPECT_FALSE(StockManager::sharedManager().stockWithSymbol("DLTA"));
    EXPECT_EQ(selected(), "ALPH");
}

TEST_F(ShellTest, AListedStockIsSelectedWithoutADialog) {
    launch({"ALPH", "BRVO"});
    open("zurozi://?symbol=BRVO");
    ASSERT_TRUE(runUntil([&] { return selected() == "BRVO"; }));
    // BRVO is already in the list, so there is nothing to add and no alert is presented; the list
    // scrolls to the row instead.
    EXPECT_FALSE(alert());
    EXPECT_GE(controller()->stocksListView()->scrollToSelectionCount(), 1);
    EXPECT_EQ(env.server.lastQuery("quotes").find("BRVO&"), std::string::npos);
}

TEST_F(ShellTest, BadSymbolsNeverReachTheService) {
    launch({"ALPH"});
    // Once decoded, the first two symbols are A&B and ../etc. The third URL has no symbol, and the
    // last has one of 26 letters. An ampersand passed on unescaped would start a new parameter in
    // the service's query.
    for (const char* url : {"zurozi://?symbol=A%26B", "zurozi://?symbol=..%2Fetc",
                            "zurozi:", "zurozi://?symbol=ABCDEFGHIJKLMNOPQRSTUVWXYZ"})
        open(url);
    // An unknown symbol is asked for, found missing, and changes nothing.
    open("zurozi://?symbol=NOPE");
    // Searches the whole history of quote queries, not just the last one, so a bad symbol is found
    // even if other requests followed it.
    auto asked = [&](const std::string& text) {
        for (const auto& q : env.server.queries("quotes"))
            if (q.find(text) != std::string::npos)
                return true;
        return false;
    };
    // NOPE is well formed and was opened last. Waiting for its request gives the earlier URLs time
    // to show up at the server if they had led to one.
    ASSERT_TRUE(runUntil([&] { return asked("symbols=NOPE"); }));
    ASSERT_TRUE(runUntil([&] { return !app->stockFetcher() || !controller()->isLoading(); }));
    base::RunLoop::main().runUntilIdle();
    // The ten letters would also match the long symbol cut short, and the percent sign would match
    // a symbol sent on still encoded.
    for (const char* text : {"A&B", "..", "ABCDEFGHIJ", "%"})
        EXPECT_FALSE(asked(text)) << text;
    EXPECT_EQ(StockManager::sharedManager().stocksList().size(), 1u);
    EXPECT_FALSE(alert());
}

TEST_F(ShellTest, HandOffSelectsAListedStockAndIgnoresAnythingElse) {
    launch({"ALPH", "BRVO"});
    // Wraps the value under the Stock key of a browsing activity. The app must report the activity
    // as handled whether or not the value is usable.
    auto continueWith = [&](base::Value stockValue) {
        auto activity = base::make<ui::UserActivity>("com.quenvar.stocks.browsing");
        activity->setUserInfo(base::Value::dictionary({{"Stock", stockValue}}));
        EXPECT_TRUE(app->continueUserActivity(*app, activity, nullptr));
    };
    // Three values that must not move the selection: a number, an array that merely contains a
    // listed symbol, and a string that names no listed stock.
    continueWith(base::Value(int64_t(7)));
    continueWith(base::Value::array({base::Value("BRVO")}));
    continueWith(base::Value("ZZZZ"));
    EXPECT_EQ(selected(), "ALPH");
    continueWith(base::Value("BRVO"));
    // Checked without running the loop, so the selection changes within the call itself.
    EXPECT_EQ(selected(), "BRVO");
    EXPECT_TRUE(app->willContinueUserActivity(*app, "anything"));
}

TEST_F(ShellTest, TheSearchQuickActionOpensTheStockPicker) {
    launch({"ALPH"});
    // Starts empty, so the checks below also prove that the handler was called. An unknown action
    // must still answer, with false, before the call returns.
    std::optional<bool> handled;
    app->performActionForShortcutItem(*app, ui::ShortcutItem("com.quenvar.stocks.other", "Other"),
                                      [&](bool h) { handled = h; });
    EXPECT_EQ(handled, false);
    EXPECT_FALSE(controller()->showingBackside());
    app->performActionForShortcutItem(*app, ui::ShortcutItem("com.quenvar.stocks.search", "Search"),
                                      [&](bool h) { handled = h; });
    EXPECT_EQ(handled, true);
    EXPECT_TRUE(controller()->showingBackside());
    EXPECT_TRUE(controller()->backSideNavigationController());
}

}  // namespace
