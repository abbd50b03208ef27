// The coordinator's side of the watch link against a peer in this process:
// list changes before activation send one ping after it, the peer's sync
// request syncs the list whatever its value, settings follow quotes, and
// older watches are woken instead.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "stocks/Stock.h"
#include "stocks/StockChartView.h"
#include "stocks/StockManager.h"
#include "stocks/StocksWatchPreferences.h"
#include "support/ZuroziAppFixture.h"
#include "watch/Session.h"

namespace {

using zurozi_testing::ZuroziAppTest;

using WatchCoordinatorTest = ZuroziAppTest;

size_t countKind(const watch::Peer& peer, const std::string& kind) {
    return peer.received(kind).size();
}

TEST_F(WatchCoordinatorTest, ListChangesBeforeActivationSendOnePingAfterIt) {
    setWatch("2.0");
    launch({"ALPH"});
    // Activation is still on its way: three changes queue one ping.
    auto& manager = StockManager::sharedManager();
    manager.addStock(std::make_shared<Stock>("BRVO"));
    manager.moveStock(1, 0);
    manager.removeStock(manager.stockWithSymbol("ALPH"));
    EXPECT_TRUE(controller()->queuedStockListChangeUpdate());
    auto peer = connectPeer();
    ASSERT_TRUE(runUntil([&] { return countKind(*peer, "userInfo") >= 1; }));
    EXPECT_FALSE(controller()->queuedStockListChangeUpdate());
    ASSERT_TRUE(runUntil([&] { return !controller()->isLoading(); }));
    base::RunLoop::main().runUntilIdle();
    auto pings = peer->received("userInfo");
    ASSERT_EQ(pings.size(), 1u);
    EXPECT_TRUE(pings[0]["payload"]["timestamp"].is_string());
    // After activation each change pings at once.
    manager.addStock(std::make_shared<Stock>("CRLN"));
    ASSERT_TRUE(runUntil([&] { return countKind(*peer, "userInfo") == 2; }));
}

TEST_F(WatchCoordinatorTest, TheSyncRequestSyncsTheListWhateverItsValue) {
    setWatch("2.0");
    launch({"ALPH", "BRVO"});
    auto peer = connectPeer();
    auto& watchDefaults = *StocksWatchPreferences::sharedPreferences().userDefaults();
    ASSERT_TRUE(peer->sendMessage({{"somethingElse", true}}));
    ASSERT_TRUE(peer->sendMessage({{"DJTickoraMessageSyncPreferences", false}}));
    ASSERT_TRUE(runUntil([&] {
        return watchDefaults.arrayForKey(StocksWatchPreferences::kStocksListKey).has_value();
    }));
    EXPECT_EQ(*watchDefaults.arrayForKey(StocksWatchPreferences::kStocksListKey),
              (base::Value::Array{base::Value("ALPH"), base::Value("BRVO")}));
    // Messages without the key, or not dictionaries, do nothing: only the last one here syncs.
    stocks_testing::LogCapture log;
    ASSERT_TRUE(peer->sendMessage({{"DJTickoraMessage", true}}));
    ASSERT_TRUE(peer->sendMessage(nlohmann::json::array({"DJTickoraMessageSyncPreferences"})));
    ASSERT_TRUE(peer->sendMessage({{"DJTickoraMessageSyncPreferences", "anything"}}));
    ASSERT_TRUE(
        runUntil([&] { return log.count("The watch asked to sync the stock list.") >= 1; }));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(log.count("The watch asked to sync the stock list."), 1u);
}

TEST_F(WatchCoordinatorTest, SettingsForAStockWithoutAQuoteAreSentAgainAfterItsQuote) {
    setWatch("2.0");
    launch({"ALPH"});
    auto peer = connectPeer();
    auto session = watch::Session::defaultSession();
    // The launch push found no quote: it marked the settings to go again.
    EXPECT_TRUE(controller()->sendNextStockInfoUpdate());
    controller()->sendUpdatedComplicationSettingsToWatch();
    EXPECT_TRUE(session->applicationContext().empty()) << "not sent again before a quote";
    // The quote arrives: the settings go with it and the mark clears.
    controller()->updateStockData();
    ASSERT_TRUE(runUntil([&] { return !controller()->sendNextStockInfoUpdate(); }));
    auto sent = session->applicationContext();
    EXPECT_EQ(sent["symbol"].asString(), "ALPH");
    EXPECT_TRUE(sent.count("price"));
    EXPECT_EQ(sent["didSettingsChange"].getBool(), true);
    EXPECT_EQ(sent["complicationMode"].getInt64(), 0);
    EXPECT_FALSE(sent.count("chartDict"));
    ASSERT_TRUE(runUntil([&] { return countKind(*peer, "complicationUserInfo") >= 1; }));
    // A newly selected stock without a quote is sent once, without a price, and marked.
    auto fresh = std::make_shared<Stock>("DLTA");
    StockManager::sharedManager().addStock(fresh);
    controller()->setSelectedStock(fresh);
    EXPECT_TRUE(controller()->sendNextStockInfoUpdate());
    sent = session->applicationContext();
    EXPECT_EQ(sent["symbol"].asString(), "DLTA");
    EXPECT_FALSE(sent.count("price"));
}

TEST_F(WatchCoordinatorTest, AnOlderWatchIsWokenAndAFixedDefaultSymbolIgnoresSelection) {
    setWatch("1.2");
    launch({"ALPH", "BRVO"});
    auto peer = connectPeer();
    controller()->setSelectedStock(StockManager::sharedManager().stockWithSymbol("BRVO"));
    ASSERT_TRUE(runUntil([&] { return countKind(*peer, "wake") == 1; }));
    EXPECT_EQ(peer->received("wake")[0]["payload"]["bundleIdentifier"],
              "com.quenvar.stocks.watchapp");

    // The selection's statistics and chart answers come first (they update the complication).
    ASSERT_TRUE(runUntil([&] {
        auto chart = controller()->chartView();
        return !controller()->isLoading() && !(chart && chart->isLoading());
    }));
    base::RunLoop::main().runUntilIdle();
    setWatch("2.0");
    StocksWatchPreferences::sharedPreferences().userDefaults()->setObject(
        base::Value("ALPH"), StocksWatchPreferences::kDefaultStockSymbolKey);
    size_t complications = countKind(*peer, "complicationUserInfo");
    controller()->setSelectedStock(StockManager::sharedManager().stockWithSymbol("ALPH"));
    controller()->setSelectedStock(StockManager::sharedManager().stockWithSymbol("BRVO"));
    // Frames arrive in order: once this marker is in, nothing else was sent before it.
    watch::Session::defaultSession()->transferUserInfo({{"marker", base::Value(true)}});
    ASSERT_TRUE(runUntil([&] {
        for (const auto& f : peer->received("userInfo"))
            if (f["payload"].contains("marker"))
                return true;
        return false;
    }));
    EXPECT_EQ(countKind(*peer, "complicationUserInfo"), complications);
    EXPECT_EQ(countKind(*peer, "wake"), 1u);
    // The complication shows the watch's own default stock.
    EXPECT_EQ(controller()->watchStock()->symbol(), "ALPH");
}

}  // namespace
