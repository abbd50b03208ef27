// Quote updates against the loopback service: one set of stocks per update
// to the observers with its flag, then the completion; every kind of failure
// leaves the stocks as they were and reports it.

#include <gtest/gtest.h>

#include <set>

#include "base/Make.h"
#include "stocks/Stock.h"
#include "stocks/StockManager.h"
#include "stocks/StockUpdateManager.h"
#include "stocks/StocksUtilities.h"
#include "support/StocksTestEnvironment.h"

namespace {

using quoteserver::QuoteServer;
using stocks_testing::StocksEnvironment;

// Runs quote updates through the shared StockUpdateManager against a local server and checks what
// reaches the stocks, the observer and the completion. The fixture sets up three symbols and one
// observer; its update() starts an operation and runs the main loop until the completion has
// answered, so a test reads as a sequence of outcomes. The observer overrides just the success
// notice, so its calls grow when an update arrives and not when one is requested or fails.
// Staleness follows env's manual clock, which the tests advance by hand.
struct RecordingObserver : StockUpdateObserver {
    struct Call {
        std::vector<std::shared_ptr<Stock>> stocks;
        unsigned updates;
    };
    std::vector<Call> calls;
    void stockUpdateManager(StockUpdateManager&,
                            const std::vector<std::shared_ptr<Stock>>& stocks,
                            unsigned updates) override {
        calls.push_back({stocks, updates});
    }
};

class StockUpdateManagerTest : public testing::Test {
  protected:
    // The body runs after env is built, so the list and the observer go into fresh singletons;
    // env's reset would wipe out anything set before it.
    StockUpdateManagerTest() {
        StocksEnvironment::setList({"ALPH", "BRVO", "CRLN"});
        StockUpdateManager::sharedManager().addUpdateObserver(observer);
    }

    // Hands the manager and a completion to start, then waits. If no answer comes in time the
    // result stays empty, which equals neither true nor false, so the caller's own check fails as
    // well.
    std::optional<bool> update(
        std::function<void(StockUpdateManager&, StockUpdateManager::Completion)> start) {
        std::optional<bool> outcome;
        start(StockUpdateManager::sharedManager(), [&](bool success) { outcome = success; });
        EXPECT_TRUE(env.runUntil([&] { return outcome.has_value(); }));
        return outcome;
    }

    StocksEnvironment env;
    std::shared_ptr<RecordingObserver> observer = std::make_shared<RecordingObserver>();
};

TEST_F(StockUpdateManagerTest, BasicUpdateOfThreeSymbolsReachesObserversAsOneSet) {
    auto outcome = update([](auto& m, auto done) { m.updateAllStocksBasicWithCompletion(done); });
    EXPECT_EQ(outcome, true);
    // Fatal on failure, because the lines below index calls[0].
    ASSERT_EQ(observer->calls.size(), 1u);
    EXPECT_EQ(observer->calls[0].updates, unsigned(StockUpdateFlagBasic));
    const auto& list = StockManager::sharedManager().stocksList();
    // Sets of shared pointers compare the objects themselves and ignore order: the notice must
    // carry the very stocks of the list, not equal copies.
    std::set<std::shared_ptr<Stock>> expected(list.begin(), list.end());
    std::set<std::shared_ptr<Stock>> got(observer->calls[0].stocks.begin(),
                                         observer->calls[0].stocks.end());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(env.server.requestCount("quotes"), 1) << "one request for the three";
    EXPECT_EQ(env.server.lastQuery("quotes"), "symbols=ALPH,BRVO,CRLN");
    EXPECT_DOUBLE_EQ(list[0]->price(), 184.25);
    EXPECT_EQ(list[1]->companyName(), "Bravolt Energy");
    EXPECT_FALSE(list[0]->statistics()) << "a basic update has no statistics";
    EXPECT_FALSE(StockUpdateManager::sharedManager().hadError());
}

TEST_F(StockUpdateManagerTest, StaleOnlyAndComprehensiveUpdates) {
    EXPECT_EQ(update([](auto& m, auto done) { m.updateAllStocksBasicWithCompletion(done); }), true);
    // Nothing is stale a second later: no request, still a success.
    env.clock->advance(1);
    EXPECT_EQ(update([](auto& m, auto done) { m.updateStaleStocksBasicWithCompletion(done); }),
              true);
    EXPECT_EQ(env.server.requestCount("quotes"), 1);
    env.clock->advance(Stock::kDefaultQuoteLifetime);
    EXPECT_EQ(update([](auto& m, auto done) { m.updateStaleStocksBasicWithCompletion(done); }),
              true);
    EXPECT_EQ(env.server.requestCount("quotes"), 2);

    auto stock = StockManager::sharedManager().stocksList()[2];
    EXPECT_EQ(update([&](auto& m, auto done) { m.updateStockComprehensive(stock, true, done); }),
              true);
    // Only the chosen stock is asked for, and statistics=1 is what sets this query apart from a
    // basic one.
    EXPECT_EQ(env.server.lastQuery("quotes"), "statistics=1&symbols=CRLN");
    ASSERT_TRUE(stock->statistics());
    EXPECT_TRUE(stock->statistics()->yearHigh);
    // Earlier updates in this test have left calls too, so the newest one is read from the back.
    EXPECT_EQ(observer->calls.back().updates, unsigned(StockUpdateFlagComprehensive));
    EXPECT_EQ(observer->calls.back().stocks, std::vector<std::shared_ptr<Stock>>{stock});
    // No stock: done at once with success.
    EXPECT_EQ(update([](auto& m, auto done) { m.updateStockComprehensive(nullptr, true, done); }),
              true);
}

TEST_F(StockUpdateManagerTest, FailedAnswersKeepTheOldQuotes) {
    ASSERT_EQ(update([](auto& m, auto done) { m.updateAllStocksBasicWithCompletion(done); }), true);
    auto stock = StockManager::sharedManager().stocksList()[0];
    double before = stock->timeQuoteLastUpdated();
    // The server now offers 999 for ALPH, so an answer applied in spite of its failure would
    // replace 184.25 and be noticed.
    env.server.setQuote({{"symbol", "ALPH"}, {"price", 999.0}});
    // Counted after the good update, so the last check can show that none of the failures added a
    // call.
    size_t calls = observer->calls.size();
    for (auto failure : {QuoteServer::Failure::ServerError, QuoteServer::Failure::Malformed,
                         QuoteServer::Failure::WrongType, QuoteServer::Failure::Truncated}) {
        env.server.setFailure(failure);
        // Moves the time on so that a rewritten timestamp would differ from before; with the clock
        // at rest the check below could not notice it.
        env.clock->advance(1);
        EXPECT_EQ(update([](auto& m, auto done) { m.updateAllStocksBasicWithCompletion(done); }),
                  false)
            << int(failure);
        EXPECT_DOUBLE_EQ(stock->price(), 184.25) << int(failure);
        EXPECT_EQ(stock->timeQuoteLastUpdated(), before) << int(failure);
        EXPECT_TRUE(StockUpdateManager::sharedManager().hadError());
    }
    // The service goes away.
    env.server.stop();
    EXPECT_EQ(update([](auto& m, auto done) { m.updateAllStocksBasicWithCompletion(done); }),
              false);
    EXPECT_EQ(observer->calls.size(), calls) << "observers hear only of updates that arrived";
}

TEST_F(StockUpdateManagerTest, FailWithErrorEndsTheRunningUpdate) {
    // The server keeps the request unanswered, so the update is still running when failWithError
    // is called.
    env.server.setHolding(true);
    std::optional<bool> outcome;
    StockUpdateManager::sharedManager().updateAllStocksBasicWithCompletion(
        [&](bool success) { outcome = success; });
    EXPECT_TRUE(StockUpdateManager::sharedManager().isLoading());
    // Waits until the request has reached the server, so that there is an answer to release later
    // on.
    ASSERT_TRUE(env.runUntil([&] { return env.server.heldCount() == 1; }));
    StockUpdateManager::sharedManager().failWithError(
        base::Error(StocksErrorDomain, StocksErrorNetworkUnreachable));
    // Checked without running the loop: failWithError has to call the completion before it
    // returns.
    EXPECT_EQ(outcome, false);
    EXPECT_FALSE(StockUpdateManager::sharedManager().isLoading());
    // The late answer is let go after the update has ended; it must neither turn the outcome into
    // true nor reach the observer.
    env.server.release();
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(outcome, false);
    EXPECT_TRUE(observer->calls.empty());
}

}  // namespace
