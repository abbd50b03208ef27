// The coordinator's refresh interval and timers, and where a list sync
// leaves the selection (a shortened list never leaves it past the end).

#include <gtest/gtest.h>

#include "StocksListView.h"
#include "base/Make.h"
#include "base/Notification.h"
#include "base/Reachability.h"
#include "base/Timer.h"
#include "stocks/ChartUpdater.h"
#include "stocks/NetPreferences.h"
#include "stocks/Stock.h"
#include "stocks/StockChartView.h"
#include "stocks/StockManager.h"
#include "stocks/StockUpdateManager.h"
#include "stocks/StocksPreferences.h"
#include "support/ZuroziAppFixture.h"

namespace {

using stocks_testing::LogCapture;
using zurozi_testing::ZuroziAppTest;

using CoordinatorTest = ZuroziAppTest;

// Runs the stocks controller on the manual clock against the test quote server, then reads back
// its timers, the server's request counts and the selected symbol. The tests set exchanges on the
// shared manager's stocks and call the controller's callbacks by hand, so the moment of each step
// is chosen by the test. Waits use runUntil where an answer has to come through the run loop, and
// env.clock->advance where a timer has to fire. The SyncSelectionTest cases scroll the list first,
// then save a different list through a second StockManager and look at what the controller
// selects.
TEST_F(CoordinatorTest, RefreshIntervalFollowsMarketsAndStreamingExchanges) {
    launch({"ALPH", "BRVO"});
    struct Case {
        const char* name;
        bool open;
        double firstStream, secondStream;
        double interval;
    } cases[] = {
        {"all closed, no streaming", false, 0, 0, 300},
        {"a market open", true, 0, 0, 60},
        {"an exchange streams every 15 s", true, 15, 0, 15},
        {"streaming while closed", false, 15, 30, 15},
        {"a stream slower than the default", true, 400, 0, 60},
        {"slow stream while closed", false, 400, 0, 300},
        {"negative stream ignored", true, -5, 0, 60},
    };
    // The exchanges are set on the manager's own stocks because minimumStockStreamInterval() takes
    // no argument and has to find them there.
    const auto& list = StockManager::sharedManager().stocksList();
    for (const auto& c : cases) {
        list[0]->setExchange({"Nordvik", c.open, c.firstStream});
        list[1]->setExchange({"Halvern", false, c.secondStream});
        // A fresh capture in each pass keeps the count of one below from including lines logged
        // for earlier cases.
        LogCapture log;
        // The expected value is the smaller of the default, 60 with a market open or 300 with all
        // closed, and the shortest positive stream interval. Open with a 400 s stream gives
        // min(60, 400) = 60, while closed with 15 and 30 gives min(300, 15) = 15. Zero and -5 do
        // not take part.
        EXPECT_EQ(controller()->minimumStockStreamInterval(), c.interval) << c.name;
        // The cast to int makes the text end in "15s"; std::to_string on the double would give
        // "15.000000s" and never match.
        EXPECT_EQ(log.count("#Exchange Minimum update interval: " +
                            std::to_string(static_cast<int>(c.interval)) + "s"),
                  1u)
            << c.name;
    }
}

TEST_F(CoordinatorTest, QuoteTimerRestartsWhenTheIntervalChangesAndRearmsAfterItsRefresh) {
    launch({"ALPH"});
    auto stock = StockManager::sharedManager().stocksList()[0];
    // Open and not streaming, so the timer started below has to take the 60 second default.
    stock->setExchange({"Nordvik", true, 0});
    auto& updates = StockUpdateManager::sharedManager();
    // The launch's own metadata update would otherwise still be running at the end.
    ASSERT_TRUE(runUntil([&] { return !updates.isLoading(); }));
    // Without a running timer an update starts none.
    controller()->stockUpdateManager(updates, {stock}, StockUpdateFlagBasic);
    EXPECT_FALSE(controller()->stockUpdateTimer());

    controller()->startStockUpdateTimer();
    ASSERT_TRUE(controller()->stockUpdateTimer());
    EXPECT_EQ(controller()->stockUpdateTimer()->timeInterval(), 60);
    stock->setExchange({"Nordvik", true, 15});
    // Changing the exchange does not touch the timer in this test; the update callback is the step
    // after which the interval is looked at again, and the 60 second timer gives way to a 15
    // second one.
    controller()->stockUpdateManager(updates, {stock}, StockUpdateFlagBasic);
    ASSERT_TRUE(controller()->stockUpdateTimer());
    EXPECT_EQ(controller()->stockUpdateTimer()->timeInterval(), 15);

    // The timer fires, the refresh runs, and only its completion arms the next timer.
    env.server.setHolding(true);
    // Read before the clock moves, so a higher count later can come only from the refresh that the
    // timer starts.
    int before = env.server.requestCount("quotes");
    // Exactly one interval. The server is already holding its answers, so the refresh cannot
    // complete and arm a new timer before the next check.
    env.clock->advance(15);
    EXPECT_FALSE(controller()->stockUpdateTimer()) << "no timer while the refresh runs";
    // The count rises while answers are still held, so it tells that a request arrived, not that
    // it was answered.
    ASSERT_TRUE(runUntil([&] { return env.server.requestCount("quotes") > before; }));
    env.server.setHolding(false);
    ASSERT_TRUE(runUntil([&] { return controller()->stockUpdateTimer() != nullptr; }));
    EXPECT_FALSE(updates.isLoading());
}

// Since the completion of a refresh arms the next timer, a completion that did so just on success
// would end the periodic refreshes after one server error.
TEST_F(CoordinatorTest, ARefreshThatFailsStillRearmsTheTimer) {
    launch({"ALPH"});
    env.server.setFailure(quoteserver::QuoteServer::Failure::ServerError);
    controller()->didBecomeActive();
    ASSERT_TRUE(runUntil([&] { return controller()->stockUpdateTimer() != nullptr; }));
    // Checked once the timer exists, which shows that it was armed in spite of the error.
    EXPECT_TRUE(StockUpdateManager::sharedManager().hadError());
    controller()->willResignActive();
    EXPECT_FALSE(controller()->stockUpdateTimer());
    EXPECT_FALSE(controller()->newsUpdateTimer());
}

TEST_F(CoordinatorTest, ReachabilityBurstsActOnTheLastAndALossMarksEverythingForReload) {
    launch({"ALPH"});
    auto chartLoading = [&] { return controller()->chartView()->chartUpdater()->isLoading(); };
    // Quotes and chart must both be settled, or the launch's own requests would be mixed into the
    // counts taken below.
    ASSERT_TRUE(runUntil([&] { return !controller()->isLoading() && !chartLoading(); }));
    // Calls the handler directly with the state under its userInfo key, so the real network plays
    // no part.
    auto notify = [&](bool reachable) {
        base::Notification notification;
        notification.userInfo[base::Reachability::kReachableKey] = reachable;
        controller()->reachabilityChanged(notification);
    };
    int quotes = env.server.requestCount("quotes");
    int charts = env.server.requestCount("chart");
    {
        LogCapture log;
        notify(false);
        env.clock->advance(0.1);
        notify(true);
        // The loss starts a deferred update and the regain 0.1 s later replaces it, so one update
        // fires 0.25 s after the regain. Had the first one stayed alive it would have fired as
        // well, and the count would be 2.
        env.clock->advance(0.25);
        EXPECT_EQ(log.count("Canceling in-progress deferred reachability update."), 1u);
        EXPECT_EQ(log.count("Deferred reachability update timer fired."), 1u);
    }
    EXPECT_TRUE(NetPreferences::sharedPreferences().isNetworkReachable());
    EXPECT_FALSE(controller()->reachabilityCancelledLoads());
    EXPECT_EQ(env.server.requestCount("quotes"), quotes) << "nothing had failed";
    EXPECT_EQ(env.server.requestCount("chart"), charts);
    // The empty news page is filled.
    ASSERT_TRUE(runUntil([&] { return env.server.requestCount("news") == 1; }));

    // A loss while loading fails the loads with code 3 and marks them for reload.
    ASSERT_TRUE(runUntil([&] { return !controller()->isLoading(); }));
    env.server.setHolding(true);
    // The quotes have to age by their lifetime so that the update below finds something to load,
    // and the held answers keep it loading until the loss arrives.
    env.clock->advance(Stock::kDefaultQuoteLifetime);
    // The optional tells a completion that reported failure from one that has not run: an empty
    // value does not equal false, so the check after the loss fails if the callback was never
    // called.
    std::optional<bool> refreshed;
    controller()->updateStockDataForAllStocks(false, [&](bool ok) { refreshed = ok; });
    EXPECT_TRUE(StockUpdateManager::sharedManager().isLoading());
    notify(false);
    env.clock->advance(0.25);
    EXPECT_EQ(refreshed, false);
    EXPECT_FALSE(StockUpdateManager::sharedManager().isLoading());
    EXPECT_TRUE(controller()->reachabilityCancelledLoads());
    EXPECT_FALSE(NetPreferences::sharedPreferences().isNetworkReachable());
    env.server.setHolding(false);
    // The regain reloads quotes, chart and news.
    quotes = env.server.requestCount("quotes");
    charts = env.server.requestCount("chart");
    int news = env.server.requestCount("news");
    notify(true);
    env.clock->advance(0.25);
    // All three counts must pass values read after the loss, so requests from the cancelled loads
    // cannot end this wait.
    ASSERT_TRUE(runUntil([&] {
        return env.server.requestCount("quotes") > quotes &&
               env.server.requestCount("chart") > charts && env.server.requestCount("news") > news;
    }));
    EXPECT_FALSE(controller()->reachabilityCancelledLoads());
}

// Another process saves a list; the shortened list must not leave the
// selection on a row that no longer exists.
class SyncSelectionTest : public ZuroziAppTest {
  protected:
    // Eight stocks in a 100 point high list show two rows of 50 points: offset 100 shows rows 2
    // and 3, offset 300 rows 6 and 7. HALO, the last stock, is selected, so a synced list without
    // it forces a new choice.
    void launchScrolled(double offset) {
        launch({"ALPH", "BRVO", "CRLN", "DLTA", "ECHO", "FXTR", "GLMR", "HALO"});
        StockManager::sharedManager().saveListChanges();
        auto list = controller()->stocksListView();
        list->setFrame(gfx::Rect(0, 0, 390, 100));
        // The layout comes before the offset so that the table already has its new height when it
        // is scrolled.
        list->layoutIfNeeded();
        list->tableView()->setContentOffset(gfx::Point(0, offset));
        controller()->setSelectedStock(StockManager::sharedManager().stockWithSymbol("HALO"));
    }
    // A second StockManager plays the other process: it is emptied, filled in the given order and
    // saved. The wait compares just the lengths, so the new list must differ in length from the
    // current one; with equal lengths it would end before the sync had happened.
    void syncFromAnotherProcess(const std::vector<std::string>& symbols) {
        auto other = base::make<StockManager>();
        while (!other->stocksList().empty())
            other->removeStock(other->stocksList().front());
        for (const auto& s : symbols)
            other->addStock(std::make_shared<Stock>(s));
        ASSERT_TRUE(other->saveListChanges());
        ASSERT_TRUE(runUntil(
            [&] { return StockManager::sharedManager().stocksList().size() == symbols.size(); }));
    }
    // An empty string stands for no selection, so tests can compare without a null check.
    std::string selected() const {
        return controller()->selectedStock() ? controller()->selectedStock()->symbol() : "";
    }
};

// Offset 100 puts row 2 at the top, and row 2 of the new list is ECHO. The new order differs from
// the old one, where row 2 was CRLN, so the result shows that the row is looked up in the synced
// list.
TEST_F(SyncSelectionTest, AtRestTheFirstFullyVisibleRowIsSelected) {
    launchScrolled(100);  // rows 2 and 3 show
    syncFromAnotherProcess({"ALPH", "BRVO", "ECHO", "DLTA", "CRLN"});
    EXPECT_EQ(selected(), "ECHO");
    EXPECT_EQ(StocksPreferences::sharedPreferences().selectedSymbol(), "ECHO");
}

// Row 2 covers 100 to 150 and loses its top 20 points at offset 120. Row 3 begins at 150 and is
// whole, and index 3 of the new list is DLTA.
TEST_F(SyncSelectionTest, APartlyHiddenFirstRowGivesTheSecond) {
    launchScrolled(120);  // row 2 partly off the top, row 3 whole
    syncFromAnotherProcess({"ALPH", "BRVO", "CRLN", "DLTA", "ECHO"});
    EXPECT_EQ(selected(), "DLTA");
}

// The visible rows 6 and 7 do not exist in a list of three, so the choice becomes index 0, BRVO.
TEST_F(SyncSelectionTest, AShortenedListFallsBackToTheFirstStock) {
    launchScrolled(300);  // rows 6 and 7 show
    syncFromAnotherProcess({"BRVO", "CRLN", "DLTA"});
    EXPECT_EQ(selected(), "BRVO");
}

TEST_F(SyncSelectionTest, WhileScrollingTheFirstStockIsSelected) {
    launchScrolled(100);
    // With the same offset at rest, row 2 would give CRLN; the scrolling flag is what turns the
    // answer into ALPH.
    controller()->stocksListView()->setScrolling(true);
    syncFromAnotherProcess({"ALPH", "BRVO", "CRLN", "DLTA", "ECHO"});
    EXPECT_EQ(selected(), "ALPH");
}

TEST_F(SyncSelectionTest, AKeptSelectionStaysAndAnEmptyListSelectsNothing) {
    launchScrolled(100);
    // HALO is still in the list, so it is kept even though the visible row 2 lies past the end of
    // these two stocks.
    syncFromAnotherProcess({"ALPH", "HALO"});
    EXPECT_EQ(selected(), "HALO");
    // Going from two stocks to none also clears the stored symbol, so no removed stock stays
    // behind in the preferences.
    syncFromAnotherProcess({});
    EXPECT_EQ(selected(), "");
    EXPECT_FALSE(StocksPreferences::sharedPreferences().selectedSymbol());
}

}  // namespace
