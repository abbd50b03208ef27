// News against the loopback service: the delegate and completion hear the
// items, the disk cache reads back what was saved, and a failure keeps the
// old items and reports it.

#include <gtest/gtest.h>

#include "base/Make.h"
#include "stocks/NewsUpdater.h"
#include "stocks/NewsUpdaterDelegate.h"
#include "stocks/Stock.h"
#include "support/StocksTestEnvironment.h"

namespace {

using quoteserver::QuoteServer;
using stocks_testing::StocksEnvironment;

// Counts calls only. The items themselves are checked through the completion and the updater.
struct Delegate : NewsUpdaterDelegate {
    int received = 0;
    int failed = 0;
    void newsUpdaterDidReceiveNewsItems(NewsUpdater&, const std::vector<StockNewsItem>&) override {
        ++received;
    }
    void newsUpdaterDidFailWithError(NewsUpdater&, const base::Error&) override { ++failed; }
};

TEST(NewsUpdater, FetchCacheAndFailure) {
    StocksEnvironment env;
    // The second item has no summary, no date and a link that is not a web link. It is still
    // delivered, without its link, so two items are expected.
    env.server.setNews("ALPH", {{{"title", "Up"},
                                 {"summary", "Higher again."},
                                 {"date", "2024-01-15T08:30:00Z"},
                                 {"url", "https://news.example/up"}},
                                {{"title", "Odd"}, {"url", "javascript:void(0)"}}});
    auto delegate = std::make_shared<Delegate>();
    auto& news = NewsUpdater::sharedNewsUpdater();
    news.setDelegate(delegate);
    auto stock = std::make_shared<Stock>("ALPH");
    std::optional<std::pair<bool, size_t>> outcome;
    // Clears the outcome before it starts a fetch, so the wait cannot end on an older answer. The
    // loading check right after the call shows that the answer comes later, through the loop.
    auto fetch = [&] {
        outcome.reset();
        news.fetchNewsForStock(stock, [&](bool ok, const std::vector<StockNewsItem>& items) {
            outcome = std::make_pair(ok, items.size());
        });
        EXPECT_TRUE(news.isLoading());
        EXPECT_TRUE(env.runUntil([&] { return outcome.has_value(); }));
    };
    fetch();
    EXPECT_EQ(outcome, std::make_pair(true, size_t(2)));
    EXPECT_EQ(delegate->received, 1);
    EXPECT_TRUE(news.newsItems()[0].url);
    EXPECT_FALSE(news.newsItems()[1].url) << "only web links get through";
    EXPECT_FALSE(news.shouldReloadOnResume());
    // Reaching the age exactly is enough to ask for a reload.
    env.clock->advance(NewsUpdater::kReloadOnResumeAge);
    EXPECT_TRUE(news.shouldReloadOnResume());

    news.saveLastResponse();
    // Dropping the shared updater means the next one starts without items in memory, so what it
    // shows must have come from disk. The fetch lambda is bound to the old one and is not used
    // again.
    NewsUpdater::resetSharedNewsUpdater();
    auto& fresh = NewsUpdater::sharedNewsUpdater();
    // The cache saved for ALPH is found under the lower-case symbol too.
    ASSERT_TRUE(fresh.loadNewsCacheFromDiskForSymbol("alph"));
    EXPECT_EQ(fresh.newsItems().size(), 2u);
    EXPECT_EQ(fresh.newsItems()[0].summary, "Higher again.") << "the cache keeps the summary";
    EXPECT_EQ(fresh.newsItems()[0].localizedDateString(), "Jan 15, 2024");
    // An item without a date gives empty text, not a made-up date.
    EXPECT_EQ(fresh.newsItems()[1].localizedDateString(), "");
    // Text that is a path and not a symbol loads nothing.
    EXPECT_FALSE(fresh.loadNewsCacheFromDiskForSymbol("../../x"));
    // This removes the copy on disk. The two items already in memory stay, and neither failed load
    // empties them, which the last check relies on.
    fresh.clearNewsCacheOnDisk();
    EXPECT_FALSE(fresh.loadNewsCacheFromDiskForSymbol("ALPH"));

    auto& again = NewsUpdater::sharedNewsUpdater();
    again.setDelegate(delegate);
    env.server.setFailure(QuoteServer::Failure::WrongType, "news");
    again.fetchNewsForStock(stock, [&](bool ok, const std::vector<StockNewsItem>& items) {
        outcome = std::make_pair(ok, items.size());
    });
    outcome.reset();
    ASSERT_TRUE(env.runUntil([&] { return outcome.has_value(); }));
    // The completion gets no items on failure, while the updater goes on holding its two.
    EXPECT_EQ(outcome, std::make_pair(false, size_t(0)));
    EXPECT_EQ(delegate->failed, 1);
    EXPECT_EQ(again.newsItems().size(), 2u) << "the old items stay";
}

}  // namespace
