// Charts and symbol search against the loopback service: a chart lands in
// the manager's cache with an expiration and a series for the watch, a
// failed load keeps the last chart, and search answers or fails through its
// delegate.

#include <gtest/gtest.h>

#include "base/Make.h"
#include "stocks/ChartData.h"
#include "stocks/ChartUpdater.h"
#include "stocks/Stock.h"
#include "stocks/StockManager.h"
#include "stocks/StocksUtilities.h"
#include "stocks/SymbolValidator.h"
#include "stocks/SymbolValidatorDelegate.h"
#include "support/StocksTestEnvironment.h"

namespace {

using quoteserver::QuoteServer;
using stocks_testing::StocksEnvironment;

TEST(ChartUpdater, LoadsCachesExpiresAndKeepsTheLastChartOnFailure) {
    StocksEnvironment env;
    auto updater = base::make<ChartUpdater>();
    auto stock = std::make_shared<Stock>("BRVO");
    // Empty means no answer yet, which a plain bool could not tell from a failed load. The waits
    // below depend on that difference.
    std::optional<bool> outcome;
    // Asks for interval 12, above the highest one, so the clamp to 8 shows in the query, in the
    // fixture key and in the cache key below.
    updater->updateChartForStock(stock, 12, [&](bool ok) { outcome = ok; });
    ASSERT_TRUE(env.runUntil([&] { return outcome.has_value(); }));
    EXPECT_TRUE(*outcome);
    EXPECT_EQ(env.server.lastQuery("chart"), "interval=8&symbol=BRVO") << "intervals stop at 8";
    auto chart = updater->chartData();
    ASSERT_TRUE(chart);
    // The expected count is read from the fixtures, where intervals are text keys, so the test
    // holds when the fixture data changes length.
    size_t fixturePoints = QuoteServer::defaultFixtures()["charts"]["BRVO"]["8"].size();
    EXPECT_EQ(chart->points().size(), fixturePoints);
    // The cache is asked with 8, the interval actually requested, not with the 12 passed in.
    EXPECT_EQ(StockManager::sharedManager().cachedChartData("BRVO", 8), chart);
    auto series = updater->dataSeries();
    ASSERT_TRUE(series);
    EXPECT_EQ((*series)["symbol"].asString(), "BRVO");
    EXPECT_EQ((*series)["points"].size(), fixturePoints);
    EXPECT_TRUE((*series)["points"][0]["time"].isDate());
    EXPECT_FALSE(chart->isExpired());
    // Moving by exactly the lifetime is enough: the limit itself already counts as expired.
    env.clock->advance(ChartUpdater::kChartLifetime);
    EXPECT_TRUE(chart->isExpired());

    env.server.setFailure(QuoteServer::Failure::Truncated, "chart");
    // Without this reset the next wait would end at once on the first load's answer.
    outcome.reset();
    // The failing request is for interval 0, so the chart that stays is the earlier one for
    // interval 8, expired but still shown.
    updater->updateChartForStock(stock, 0, [&](bool ok) { outcome = ok; });
    ASSERT_TRUE(env.runUntil([&] { return outcome.has_value(); }));
    EXPECT_FALSE(*outcome);
    EXPECT_TRUE(updater->hadError());
    EXPECT_EQ(updater->chartData(), chart) << "the last chart stays";
    StockManager::sharedManager().clearCachedChartData();
    EXPECT_FALSE(StockManager::sharedManager().cachedChartData("BRVO", 8));
}

// Keeps the latest batch in results and the size of every batch in batches. Nothing here empties
// them, so a test clears them before it waits for a new search.
struct SearchDelegate : SymbolValidatorDelegate {
    std::optional<std::vector<SymbolSearchResult>> results;
    std::vector<size_t> batches;
    std::optional<base::Error> error;
    void symbolValidatorDidValidateSymbols(SymbolValidator&,
                                           const std::vector<SymbolSearchResult>& r) override {
        results = r;
        batches.push_back(r.size());
    }
    void symbolValidatorDidFailWithError(SymbolValidator&, const base::Error& e) override {
        error = e;
    }
};

TEST(SymbolValidator, SearchAnswersThroughTheDelegate) {
    StocksEnvironment env;
    auto validator = base::make<SymbolValidator>();
    auto delegate = std::make_shared<SearchDelegate>();
    validator->setDelegate(delegate);
    // The text matches inside the company name, in any letter case: "ban" is found in "Deltamere
    // Bank", while the symbol DLTA does not contain it.
    validator->validateSymbol("ban", 40);
    ASSERT_TRUE(env.runUntil([&] { return delegate->results.has_value(); }));
    ASSERT_EQ(delegate->results->size(), 1u);
    EXPECT_EQ((*delegate->results)[0].symbol, "DLTA");
    EXPECT_EQ((*delegate->results)[0].companyName, "Deltamere Bank");

    delegate->results.reset();
    // The loop is not run between this call and the check, so the delegate must have been called
    // before validateSymbol returned.
    validator->validateSymbol("", 40);
    EXPECT_TRUE(delegate->results && delegate->results->empty())
        << "empty text, no results, at once";

    // Only the search endpoint is made to fail. An answer of the wrong shape has to reach the
    // delegate as a malformed-data error, not as an empty result.
    env.server.setFailure(QuoteServer::Failure::WrongType, "search");
    validator->validateSymbol("al", 40);
    ASSERT_TRUE(env.runUntil([&] { return delegate->error.has_value(); }));
    EXPECT_EQ(delegate->error->code(), StocksErrorMalformedData);
}

// 45 matches of "zeta": pages of 20 with a cursor, each page one batch,
// the last cut at the limit.
TEST(SymbolValidator, PagesComeAsBatchesUpToTheLimit) {
    // With 45 matches there is always more on the server than either limit allows, so it is the
    // limit that ends the paging.
    StocksEnvironment env;
    nlohmann::json entries = nlohmann::json::array();
    // Counting from 10 keeps the symbols distinct and equally long, from ZT10 to ZT54.
    for (int i = 0; i < 45; ++i)
        entries.push_back({{"symbol", "ZT" + std::to_string(10 + i)},
                           {"name", "Zeta Fund " + std::to_string(i)},
                           {"exchange", "Nordvik"}});
    env.server.addSearchEntries(entries);
    auto validator = base::make<SymbolValidator>();
    auto delegate = std::make_shared<SearchDelegate>();
    validator->setDelegate(delegate);
    validator->validateSymbol("zeta", 40);
    // Waits for loading to end as well as for two batches, since the count alone would be met
    // before a needless third page could be asked for.
    ASSERT_TRUE(
        env.runUntil([&] { return delegate->batches.size() == 2 && !validator->isLoading(); }));
    // A limit of 40 is filled by 20 and 20, so the remaining 5 matches are not fetched and the
    // server sees two queries.
    EXPECT_EQ(delegate->batches, (std::vector<size_t>{20, 20}));
    auto queries = env.server.queries("search");
    ASSERT_EQ(queries.size(), 2u);
    // The second query continues where the first page of 20 ended.
    EXPECT_NE(queries[1].find("cursor=20"), std::string::npos) << queries[1];

    // The delegate adds to batches, so the sizes from the previous search have to go before the
    // wait for two new ones.
    delegate->batches.clear();
    validator->validateSymbol("zeta", 25);
    ASSERT_TRUE(
        env.runUntil([&] { return delegate->batches.size() == 2 && !validator->isLoading(); }));
    EXPECT_EQ(delegate->batches, (std::vector<size_t>{20, 5}));
    // After the first 20 of 25 there are 5 left to fetch, and the second request asks for just
    // those instead of cutting down a full page.
    EXPECT_NE(env.server.lastQuery("search").find("limit=5"), std::string::npos);

    // An index carries its flag into the stock made of it.
    delegate->batches.clear();
    validator->validateSymbol("nordvik comp", 40);
    ASSERT_TRUE(env.runUntil([&] { return delegate->batches.size() == 1; }));
    ASSERT_EQ(delegate->results->size(), 1u);
    auto stock = Stock::stockWithSearchResult(delegate->results->front());
    ASSERT_TRUE(stock);
    EXPECT_TRUE(stock->isIndex());
    EXPECT_EQ(stock->exchange().name, "Nordvik");
    // A result whose symbol fails the symbol check gives no stock at all.
    EXPECT_FALSE(Stock::stockWithSearchResult({"not a symbol!", "", "", false}));
}

}  // namespace
