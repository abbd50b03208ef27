// Where the selection comes from at launch and what writing it does: a
// saved symbol is restored, a stale one is replaced by the first stock, a
// missing one stays missing, and selecting the selected stock writes and
// posts nothing. Also the launch tasks of a timed launch, suspension and
// resumption, and a locale change.

#include <gtest/gtest.h>

#include "StockNewsView.h"
#include "StocksListView.h"
#include "base/CrossProcessNotification.h"
#include "base/ObserverToken.h"
#include "base/UserDefaults.h"
#include "stocks/ChartUpdater.h"
#include "stocks/NewsUpdater.h"
#include "stocks/Stock.h"
#include "stocks/StockChartView.h"
#include "stocks/StockManager.h"
#include "stocks/StocksPreferences.h"
#include "stocks/StocksWatchPreferences.h"
#include "support/ZuroziAppFixture.h"

namespace {

using zurozi_testing::ZuroziAppTest;

// Adds one helper to the app fixture, so a test can compare the selected symbol as plain text.
// Preferences that should be in force at launch are written before launch() is called, because the
// controller takes its first selection from them there.
class SelectionTest : public ZuroziAppTest {
  protected:
    // Gives an empty string when nothing is selected, so a comparison with a symbol fails as an
    // ordinary expectation instead of dereferencing a null stock.
    std::string selected() const {
        return controller()->selectedStock() ? controller()->selectedStock()->symbol() : "";
    }
};

TEST_F(SelectionTest, ASavedSymbolIsRestored) {
    // BRVO is the second stock, so a launch that ignored the saved symbol and took the first one
    // would show ALPH and fail here.
    StocksPreferences::sharedPreferences().setSelectedSymbol("BRVO");
    launch({"ALPH", "BRVO"});
    EXPECT_EQ(selected(), "BRVO");
    EXPECT_EQ(controller()->stocksListView()->flashCount(), 1);
    // The chart request reaches the server some time after launch() returns, so the loop runs
    // until it is counted. The query is read only after that, when there is one to read.
    ASSERT_TRUE(runUntil([&] { return env.server.requestCount("chart") == 1; }))
        << "the chart follows the selection";
    EXPECT_NE(env.server.lastQuery("chart").find("symbol=BRVO"), std::string::npos);
}

TEST_F(SelectionTest, AStaleSavedSymbolIsReplacedAndAMissingOneStaysMissing) {
    // GONE is not among the launched stocks. The selection falls to ALPH, and that replacement is
    // also written back over the stale preference.
    StocksPreferences::sharedPreferences().setSelectedSymbol("GONE");
    launch({"ALPH", "BRVO"});
    EXPECT_EQ(selected(), "ALPH");
    EXPECT_EQ(StocksPreferences::sharedPreferences().selectedSymbol(), "ALPH");
}

TEST_F(SelectionTest, WithoutASavedSymbolTheFirstStockIsSelectedAndNothingWritten) {
    launch({"ALPH", "BRVO"});
    EXPECT_EQ(selected(), "ALPH");
    // Here the fallback to ALPH stays in memory. This differs from the stale symbol above, where
    // the preference is overwritten, so a launch with no saved symbol leaves the preference unset.
    EXPECT_FALSE(StocksPreferences::sharedPreferences().selectedSymbol());
}

TEST_F(SelectionTest, WritingTheSelectionPostsOnceAndTheSameStockWritesNothing) {
    launch({"ALPH", "BRVO"});
    int posts = 0;
    // The callback counts deliveries. They are waited for through the run loop below, because a
    // post need not have arrived when the call that caused it returns.
    auto token =
        base::CrossProcessNotification::addObserver(StocksController::kDefaultChangedNotification,
                                                    nullptr, [&](const std::string&) { ++posts; });
    ASSERT_TRUE(token);
    auto brvo = StockManager::sharedManager().stockWithSymbol("BRVO");
    controller()->setSelectedStock(brvo);
    ASSERT_TRUE(runUntil([&] { return posts == 1; }));
    EXPECT_EQ(StocksPreferences::sharedPreferences().selectedSymbol(), "BRVO");
    // One selection writes two stores: the app's own preference and the defaults shared with the
    // watch, under the watch preferences' key. Both must name BRVO.
    EXPECT_EQ(StocksWatchPreferences::sharedPreferences().userDefaults()->stringForKey(
                  StocksWatchPreferences::kSelectedSymbolKey),
              "BRVO");
    // Puts a different symbol in the preference while the controller still holds BRVO. If
    // selecting BRVO again wrote anything, the preference would read BRVO at the end, so finding
    // ALPH there shows that the call did nothing.
    StocksPreferences::sharedPreferences().setSelectedSymbol("ALPH");
    controller()->setSelectedStock(brvo);
    // A second post would come before this one.
    base::CrossProcessNotification::post(StocksController::kDefaultChangedNotification);
    // The first selection makes the count 1 and the post by hand makes it 2. A post from the
    // repeated selection would bring it to 3.
    ASSERT_TRUE(runUntil([&] { return posts == 2; }));
    // Runs whatever is still queued, so a late third delivery would be counted before the final
    // check.
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(StocksPreferences::sharedPreferences().selectedSymbol(), "ALPH") << "nothing written";
}

TEST_F(SelectionTest, NewsGoesToTheNewsPageAndAFailureEmptiesIt) {
    launch({"ALPH"});
    // The optional keeps "not answered yet" apart from "answered with false", which the waits
    // below depend on.
    std::optional<bool> outcome;
    controller()->updateNewsDataWithCompletion(
        [&](bool ok, const std::vector<StockNewsItem>&) { outcome = ok; });
    ASSERT_TRUE(runUntil([&] { return outcome.has_value(); }));
    EXPECT_TRUE(*outcome);
    auto news = controller()->newsPageView();
    ASSERT_TRUE(news->newsItems());
    EXPECT_EQ(news->newsItems()->size(), 2u);
    EXPECT_GE(news->relayoutCount(), 1);
    env.server.setFailure(quoteserver::QuoteServer::Failure::Truncated, "news");
    // Without the reset the outcome still holds true from the first load, so the wait would end at
    // once and the failed load would not be observed.
    outcome.reset();
    controller()->updateNewsDataWithCompletion(
        [&](bool ok, const std::vector<StockNewsItem>&) { outcome = ok; });
    ASSERT_TRUE(runUntil([&] { return outcome.has_value(); }));
    EXPECT_FALSE(*outcome);
    // A failed load clears the two items shown before rather than leaving old news on the page.
    EXPECT_TRUE(news->isEmpty());
    // Paused news starts nothing.
    controller()->setNewsUpdatesPaused(true);
    // The count is taken after pausing and must not move. The loading flag is checked too, because
    // a request just started might not have reached the server yet.
    int requests = env.server.requestCount("news");
    controller()->updateNewsData();
    EXPECT_FALSE(NewsUpdater::sharedNewsUpdater().isLoading());
    EXPECT_EQ(env.server.requestCount("news"), requests);
}

TEST_F(SelectionTest, LaunchTasksFinishTheTimedLaunchOnce) {
    launch({"ALPH"});
    // Not a timed launch: reports change nothing.
    Application::finishedExtendedLaunchTask(Application::LaunchTaskStatistics);
    EXPECT_EQ(Application::launchTaskMask(), 0u);
    // Naming the launch test and starting it under the same name makes this a timed launch, so the
    // reports that follow are recorded.
    app->setLaunchTestName("parseAndRenderData");
    app->startedTest("parseAndRenderData");
    // The reports are combined as bits, not added: the mask goes 4, 5, 5, 7, 7. It is full at the
    // fourth report, and neither the repeated 1 nor the late 4 changes it. A sum would have
    // reached 12.
    for (int32_t bit : {4, 1, 1, 2, 4})
        Application::finishedExtendedLaunchTask(bit);
    EXPECT_EQ(Application::launchTaskMask(), 7u);
    auto result = app->testResult("parseAndRenderData");
    ASSERT_TRUE(result);
    // The full mask finishes the test, and the extra report after that leaves the result finished.
    EXPECT_EQ(result->status, ui::Application::TestResult::Status::Finished);
    EXPECT_EQ(app->extendedLaunchTestName(), "parseAndRenderData");
}

}  // namespace

namespace {

using zurozi_testing::ZuroziAppTest;

using LifecycleTest = ZuroziAppTest;

TEST_F(LifecycleTest, SuspensionKeepsTheListOffsetForTheNextLaunch) {
    launch({"ALPH", "BRVO", "CRLN", "DLTA", "ECHO", "FXTR"});
    // The launch's own news request must land before the count is read.
    settleLoads();
    auto list = controller()->stocksListView();
    // A list only 100 points high has little room for six rows, so there is something to scroll.
    list->setFrame(gfx::Rect(0, 0, 390, 100));
    list->layoutIfNeeded();
    list->tableView()->setContentOffset(gfx::Point(0, 150));
    // Resigning comes first, then the background. The stored offset is read after both calls, so
    // this test does not tell which of them writes it.
    app->willResignActive(*app);
    app->didEnterBackground(*app);
    EXPECT_DOUBLE_EQ(
        base::UserDefaults::standardUserDefaults()->doubleForKey(StocksController::kScrollPointKey),
        150);
    EXPECT_TRUE(std::filesystem::exists(env.dir / "data" / "Caches" / "ServiceRequestDebug.txt"));
    // Coming back asks for news again when the last answer is old.
    pass(NewsUpdater::kReloadOnResumeAge);
    // Read after the clock has moved, so requests made while time passed are not mistaken for the
    // one caused by returning to the foreground.
    int news = env.server.requestCount("news");
    app->willEnterForeground(*app);
    ASSERT_TRUE(runUntil([&] { return env.server.requestCount("news") == news + 1; }));
}

TEST_F(LifecycleTest, ALocaleChangeReloadsQuotesAndTheChart) {
    launch({"ALPH"});
    // Both the quotes and the chart must have finished loading before the counts are taken, or a
    // launch request landing late would pass for a reload.
    ASSERT_TRUE(runUntil([&] {
        return !controller()->isLoading() &&
               !controller()->chartView()->chartUpdater()->isLoading();
    }));
    // Old quotes by the wall clock (no timer moves), so there is something to reload.
    env.clock->setNow(base::Date::now().addingTimeInterval(Stock::kStatisticsLifetime));
    int charts = env.server.requestCount("chart");
    int quotes = env.server.requestCount("quotes");
    app->resetLocale();
    ASSERT_TRUE(runUntil([&] { return env.server.requestCount("chart") == charts + 1; }));
    // The chart is awaited as one further request, while for the quotes it is enough that the
    // count has grown.
    ASSERT_TRUE(runUntil([&] { return env.server.requestCount("quotes") > quotes; }));
}

}  // namespace
