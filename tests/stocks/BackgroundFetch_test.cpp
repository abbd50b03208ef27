// Background fetch on the manual clock: 1 at once for an empty list, 0 when
// every part succeeds, 2 when any fails or after the 10-second limit, and a
// second fetch while one runs is answered 2 at once without disturbing the first.

#include <gtest/gtest.h>

#include "base/Timer.h"
#include "stocks/ChartUpdater.h"
#include "stocks/StockChartView.h"
#include "stocks/StockManager.h"
#include "support/ZuroziAppFixture.h"
#include "watch/Session.h"

namespace {

using quoteserver::QuoteServer;
using stocks_testing::LogCapture;
using zurozi_testing::ZuroziAppTest;

class BackgroundFetchTest : public ZuroziAppTest {
  protected:
    // Starts a fetch; its results land in the returned list.
    std::shared_ptr<std::vector<ui::BackgroundFetchResult>> fetch() {
        auto results = std::make_shared<std::vector<ui::BackgroundFetchResult>>();
        app->performFetch(*app, [results](ui::BackgroundFetchResult r) { results->push_back(r); });
        return results;
    }
    // Lets the launch's own loads finish first, so the server counts belong to the fetch.
    void settle() {
        ASSERT_TRUE(runUntil([&] {
            return !controller()->isLoading() &&
                   !controller()->chartView()->chartUpdater()->isLoading();
        }));
        base::RunLoop::main().runUntilIdle();
    }
};

TEST_F(BackgroundFetchTest, AnEmptyListAnswersNoDataAtOnce) {
    launch({});
    auto results = fetch();
    ASSERT_EQ(results->size(), 1u);
    EXPECT_EQ((*results)[0], ui::BackgroundFetchResult::NoData);
    EXPECT_FALSE(app->isBackgroundFetchRunning());
    EXPECT_EQ(env.server.requestCount("quotes"), 0);
}

TEST_F(BackgroundFetchTest, EveryPartSucceedingAnswersNewData) {
    setWatch("2.0");
    launch({"ALPH", "BRVO", "CRLN"});
    settle();
    int quotes = env.server.requestCount("quotes");
    int charts = env.server.requestCount("chart");
    auto results = fetch();
    EXPECT_TRUE(results->empty());
    ASSERT_TRUE(runUntil([&] { return !results->empty(); }));
    EXPECT_EQ(*results, std::vector{ui::BackgroundFetchResult::NewData});
    // Basic and comprehensive quotes, the selected stock's news, the watch's chart.
    EXPECT_EQ(env.server.requestCount("quotes"), quotes + 2);
    EXPECT_EQ(env.server.requestCount("chart"), charts + 1);
    EXPECT_FALSE(app->isBackgroundFetchRunning());
    // The watch's context got the chart series.
    auto context = watch::Session::defaultSession()->applicationContext();
    ASSERT_TRUE(context.count("chartDict"));
    EXPECT_EQ(context["chartDict"]["symbol"].asString(), "ALPH");
    EXPECT_EQ(context["didSettingsChange"].getBool(), false);
}

TEST_F(BackgroundFetchTest, AnyFailingPartAnswersFailed) {
    launch({"ALPH", "BRVO", "CRLN"});
    settle();
    env.server.setFailure(QuoteServer::Failure::Malformed, "news");
    auto results = fetch();
    ASSERT_TRUE(runUntil([&] { return !results->empty(); }));
    EXPECT_EQ(*results, std::vector{ui::BackgroundFetchResult::Failed});
}

TEST_F(BackgroundFetchTest, TenSecondsWithoutAnAnswerIsFailedAndLateAnswersSayNothing) {
    launch({"ALPH", "BRVO", "CRLN"});
    settle();
    env.server.setHolding(true);
    LogCapture log;
    auto results = fetch();
    ASSERT_TRUE(runUntil([&] { return env.server.heldCount() >= 3; }));
    env.clock->advance(9.9);
    EXPECT_TRUE(results->empty());
    env.clock->advance(0.1);
    EXPECT_EQ(*results, std::vector{ui::BackgroundFetchResult::Failed});
    EXPECT_EQ(log.count("Zurozi #backgroundfetch timed out. Marking as failed"), 1u);
    EXPECT_FALSE(app->isBackgroundFetchRunning());
    env.server.setHolding(false);
    ASSERT_TRUE(runUntil([&] { return !controller()->isLoading(); }));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(results->size(), 1u) << "the late completions report nothing further";
}

TEST_F(BackgroundFetchTest, ASecondFetchWhileOneRunsFailsAtOnceAndLeavesTheFirst) {
    launch({"ALPH", "BRVO"});
    settle();
    env.server.setHolding(true);
    auto first = fetch();
    auto second = fetch();
    EXPECT_EQ(*second, std::vector{ui::BackgroundFetchResult::Failed});
    EXPECT_TRUE(first->empty());
    EXPECT_TRUE(app->isBackgroundFetchRunning());
    env.server.setHolding(false);
    ASSERT_TRUE(runUntil([&] { return !first->empty(); }));
    EXPECT_EQ(*first, std::vector{ui::BackgroundFetchResult::NewData});
    // The first fetch's timer was cancelled with it: nothing fires later.
    env.clock->advance(20);
    EXPECT_EQ(first->size(), 1u);
    EXPECT_EQ(second->size(), 1u);
}

}  // namespace
