// The stored list: changes post their notification before they return, a
// save reaches a new reader in the same order, transient stocks never leave
// the process, and another instance's save arrives as one sync.

#include <gtest/gtest.h>

#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "stocks/Stock.h"
#include "stocks/StockManager.h"
#include "stocks/StocksUtilities.h"
#include "stocks/StocksWatchPreferences.h"
#include "support/StocksTestEnvironment.h"

namespace {

using stocks_testing::StocksEnvironment;

// Symbols in list order, so that one comparison checks both the content and the order.
std::vector<std::string> symbols(const StockManager& manager) {
    std::vector<std::string> out;
    for (const auto& stock : manager.stocksList())
        out.push_back(stock->symbol());
    return out;
}

// Counts the list notifications, in order.
struct NotificationLog {
    // Observes the process-wide center, so posts from any manager in the test are recorded. The
    // callbacks capture this, so a log must not be copied or moved once it is made.
    NotificationLog() {
        for (const char* name : {StocksWillSyncNotification, StockListDidChangeNotification,
                                 StockWillBeRemovedNotification}) {
            tokens.push_back(base::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, nullptr,
                [this](const base::Notification& n) { names.push_back(n.name); }));
        }
    }
    size_t count(const std::string& name) const {
        return static_cast<size_t>(std::count(names.begin(), names.end(), name));
    }
    std::vector<std::string> names;
    std::vector<std::shared_ptr<base::ObserverToken>> tokens;
};

TEST(StockManager, ChangesPostBeforeTheyReturnAndASaveKeepsTheOrder) {
    // With false the shared manager starts with an empty list, as the check below confirms.
    StocksEnvironment env(false);
    auto& manager = StockManager::sharedManager();
    EXPECT_TRUE(manager.stocksList().empty());
    NotificationLog log;
    for (const char* s : {"ALPH", "BRVO", "CRLN"}) {
        size_t before = log.count(StockListDidChangeNotification);
        EXPECT_TRUE(manager.addStock(std::make_shared<Stock>(s)));
        // The loop is not run between the add and this check, so the post must have been made
        // inside addStock.
        EXPECT_EQ(log.count(StockListDidChangeNotification), before + 1) << s;
    }
    // Symbols are compared without regard to case. The refused add posts nothing either: three
    // adds and one move make the 4 counted below.
    EXPECT_FALSE(manager.addStock(std::make_shared<Stock>("alph"))) << "one stock a symbol";
    // Takes the stock at index 2 to the front: ALPH, BRVO, CRLN becomes CRLN, ALPH, BRVO.
    manager.moveStock(2, 0);
    EXPECT_EQ(log.count(StockListDidChangeNotification), 4u);
    manager.removeStock(manager.stockWithSymbol("BRVO"));
    // The list change comes last, after the notice that a stock will be removed, so observers of
    // that notice hear it first.
    EXPECT_EQ(log.names.back(), StockListDidChangeNotification);
    EXPECT_EQ(log.count(StockWillBeRemovedNotification), 1u);
    EXPECT_EQ(symbols(manager), (std::vector<std::string>{"CRLN", "ALPH"}));
    ASSERT_TRUE(manager.saveListChanges());

    // A fresh reader (what a new process does) sees the same order.
    auto reader = base::make<StockManager>();
    EXPECT_EQ(symbols(*reader), (std::vector<std::string>{"CRLN", "ALPH"}));
}

TEST(StockManager, TransientStocksAreNeitherSavedNorSyncedAndArePurged) {
    StocksEnvironment env(false);
    auto& manager = StockManager::sharedManager();
    manager.addStock(std::make_shared<Stock>("ALPH"));
    auto transient = std::make_shared<Stock>("ECHO");
    transient->setTransient(true);
    // Made after ALPH was added, so its count starts at zero: adding the transient stock is the
    // first change and the purge the second.
    NotificationLog log;
    manager.addStock(transient);
    ASSERT_TRUE(manager.saveListChanges());
    // A new manager reads the stored list, where ECHO must be absent although the shared manager
    // still lists it.
    EXPECT_EQ(symbols(*base::make<StockManager>()), std::vector<std::string>{"ALPH"});
    StocksWatchPreferences::sharedPreferences().syncStocksList();
    auto watchList = StocksWatchPreferences::sharedPreferences().userDefaults()->arrayForKey(
        StocksWatchPreferences::kStocksListKey);
    ASSERT_TRUE(watchList);
    // The watch receives bare symbols, and the transient one is held back there too.
    EXPECT_EQ(*watchList, base::Value::Array{base::Value("ALPH")});

    manager.purgeTransientData();
    EXPECT_EQ(symbols(manager), std::vector<std::string>{"ALPH"});
    EXPECT_EQ(log.count(StockListDidChangeNotification), 2u);
    manager.purgeTransientData();
    EXPECT_EQ(log.count(StockListDidChangeNotification), 2u) << "nothing to purge, nothing posted";
}

TEST(StockManager, AnotherInstancesSaveArrivesAsOneSync) {
    StocksEnvironment env(false);
    auto& mine = StockManager::sharedManager();
    mine.addStock(std::make_shared<Stock>("ALPH"));
    mine.addStock(std::make_shared<Stock>("BRVO"));
    // Held so that the sync can be shown to keep this very object and not replace it with an equal
    // one.
    auto kept = mine.stockWithSymbol("BRVO");
    auto transient = std::make_shared<Stock>("ECHO");
    transient->setTransient(true);
    mine.addStock(transient);
    ASSERT_TRUE(mine.saveListChanges());

    auto other = base::make<StockManager>();  // another process's view of the same store
    ASSERT_EQ(symbols(*other), (std::vector<std::string>{"ALPH", "BRVO"}));
    NotificationLog log;
    other->removeStock(other->stockWithSymbol("ALPH"));
    other->addStock(std::make_shared<Stock>("DLTA"));
    // The other manager's own edits are posted to the same center. They are cleared so that what
    // follows comes from the save and the sync.
    log.names.clear();
    ASSERT_TRUE(other->saveListChanges());
    ASSERT_TRUE(env.runUntil([&] { return log.count(StockListDidChangeNotification) >= 1; }));
    // The wait ends at the first change. Draining the loop gives a second sync the chance to
    // appear, which the exact comparison below would catch.
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(log.names, (std::vector<std::string>{StocksWillSyncNotification,
                                                   StockListDidChangeNotification}));
    // ALPH is gone and DLTA has come in, both from the other manager's save. ECHO was never
    // stored, so its absence there must not remove it here.
    EXPECT_EQ(symbols(mine), (std::vector<std::string>{"BRVO", "DLTA", "ECHO"}))
        << "the stored order, then this process's transient stock";
    EXPECT_EQ(mine.stockWithSymbol("BRVO"), kept) << "a listed stock keeps its object";
    EXPECT_TRUE(mine.stockWithSymbol("ECHO")->isTransient());
}

}  // namespace
