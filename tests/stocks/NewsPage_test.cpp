// The news page: its three states, items set again or anew, the info line,
// the reading list's order, the tap that opens outside the app and counts,
// the long press's one sheet, and the firm press's preview.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "StockNewsTableViewCell.h"
#include "StockNewsView.h"
#include "StockNewsViewController.h"
#include "StocksMainController.h"
#include "StocksPreviewingWrapperViewController.h"
#include "StocksViewController.h"
#include "base/FileSystem.h"
#include "base/RunLoop.h"
#include "base/UsageCounters.h"
#include "stocks/LoadingLabel.h"
#include "stocks/NewsUpdater.h"
#include "support/ChildProcess.h"
#include "support/Finger.h"
#include "support/ZuroziAppFixture.h"
#include "ui/app/ReadingList.h"
#include "ui/controllers/AlertController.h"
#include "ui/controllers/BrowserViewController.h"
#include "ui/controllers/PreviewAction.h"
#include "ui/controllers/PreviewingContext.h"
#include "ui/lists/TableView.h"
#include "ui/views/Window.h"

namespace {

using zurozi_testing::ZuroziAppTest;

// The title is also the last part of the link and the start of the summary, so a test can find its
// item by title in any of them. Titles therefore have to be fit for a URL. The date is fixed to
// keep the items equal from one call to the next.
StockNewsItem item(const std::string& title, const std::string& source = "Wire") {
    StockNewsItem n;
    n.title = title;
    n.source = source;
    n.summary = title + " in short";
    n.date = base::Date(726'000'000);
    n.url = base::URL::parse("https://news.example/" + title);
    return n;
}

// Tests set their items straight on the news view and then let a turn pass. What has to outlive
// the app's own state, such as opened links, the reading list and the counters, is checked through
// files.
class NewsPageTest : public ZuroziAppTest {
  protected:
    void SetUp() override { useDevice("390x844"); }
    std::shared_ptr<StocksViewController> front() const {
        return controller()->frontSideViewController();
    }
    std::shared_ptr<StockNewsView> news() const { return front()->newsView(); }
    // The loads from the launch settle first, so a test starts from a quiet page. The fixed frame
    // then gives the table a size to lay its rows out in.
    void showNews() {
        settleLoads();
        news()->setFrame(gfx::Rect(0, 0, 390, 300));
        news()->layoutIfNeeded();
    }
    // A file that does not exist yet reads as empty, so an empty result means that no link was
    // opened.
    std::string openedURLs() const {
        auto text = base::readFile(base::applicationDataDirectory() / "opened-urls.txt");
        return text ? *text : "";
    }
};

TEST_F(NewsPageTest, NoStocksShowNeitherListNorLabel) {
    launch({});
    pass(0.5);
    news()->layoutIfNeeded();
    EXPECT_TRUE(news()->table()->isHidden());
    EXPECT_TRUE(news()->loadingLabel()->isHidden());
}

TEST_F(NewsPageTest, LoadingAndEmptyShowTheLabel) {
    launch({"ALPH"});
    // A server that holds its answers keeps the updater loading for as long as the test wants to
    // look at that state.
    env.server.setHolding(true);
    controller()->updateNewsData();
    ASSERT_TRUE(NewsUpdater::sharedNewsUpdater().isLoading());
    news()->layoutIfNeeded();
    EXPECT_TRUE(news()->table()->isHidden());
    EXPECT_FALSE(news()->loadingLabel()->isHidden());
    EXPECT_EQ(news()->loadingLabel()->text(), "Retrieving news");
    EXPECT_TRUE(news()->loadingLabel()->isShowingActivity());
    // The empty answer is put in place before the hold is lifted, so the waiting request is the
    // one that receives it.
    env.server.setNews("ALPH", nlohmann::json::array());
    env.server.setHolding(false);
    ASSERT_TRUE(runUntil([&] { return !NewsUpdater::sharedNewsUpdater().isLoading(); }));
    pass(0);
    // The state changed without a change of size, so a layout is asked for explicitly before the
    // label is read.
    news()->setNeedsLayout();
    news()->layoutIfNeeded();
    EXPECT_EQ(news()->loadingLabel()->text(), "No News Available");
    EXPECT_FALSE(news()->loadingLabel()->isShowingActivity());
}

TEST_F(NewsPageTest, TheSameItemsChangeNothingAndNewOnesScrollToTheTopAndFlashOnce) {
    launch({"ALPH"});
    showNews();
    std::vector<StockNewsItem> items;
    // Twelve rows are meant to be taller than the 300 point page, so that the table has somewhere
    // to scroll.
    for (int i = 0; i < 12; ++i)
        items.push_back(item("Story" + std::to_string(i)));
    news()->setNewsItems(items);
    pass(0);
    news()->layoutIfNeeded();
    auto table = news()->table();
    // A position away from the top is what makes a reset visible: setting equal items must leave
    // the 80 alone.
    table->setContentOffset(gfx::Point(0, 80));
    int flashes = news()->flashCount();
    news()->setNewsItems(items);
    pass(0);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 80);
    EXPECT_EQ(news()->flashCount(), flashes);
    // One item fewer is enough to make the list a different one.
    items.pop_back();
    news()->setNewsItems(items);
    // The top of the table is minus its top inset, not 0. The scroll happens at once, while the
    // flash waits for the next turn.
    EXPECT_DOUBLE_EQ(table->contentOffset().y, -table->contentInset().top);
    EXPECT_EQ(news()->flashCount(), flashes) << "on the next turn";
    pass(0);
    EXPECT_EQ(news()->flashCount(), flashes + 1);
}

TEST(StockNewsTableViewCell, TheInfoLineIsSourceAndDateOrTheDateAlone) {
    auto a = item("A", "Wire");
    // An empty source has to drop the separator as well, leaving no leading dash before the date.
    auto b = item("B", "");
    EXPECT_EQ(StockNewsTableViewCell::infoText(a), "Wire - " + a.localizedDateString());
    EXPECT_EQ(StockNewsTableViewCell::infoText(b), b.localizedDateString());
    EXPECT_FALSE(a.localizedDateString().empty());
}

TEST_F(NewsPageTest, AddAllPutsTheItemsOnTheReadingListLastFirst) {
    launch({"ALPH"});
    // Items go in from the back: C, then B, then A. As the list shows the newest entry first, it
    // ends up in the page's own order, A, B, C.
    StockNewsViewController::addNewsItemsToReadingList({item("A"), item("B"), item("C")});
    // Another process reads the shared list: the newest entry first, so A
    // (added last) leads and C (added first) ends it. It is this executable
    // started again, not a fork: a fork of the running app can inherit a
    // lock another thread held.
    auto reader = testing_support::ChildProcess::thisTest(
        "NewsPageChild.DISABLED_ReadsTheReadingList",
        {.environment = {"NEWS_TEST_READING_LIST=" +
                         ui::ReadingList::defaultReadingList().file().string()}});
    // The child runs one test, and an exit status of 0 means that its checks passed.
    EXPECT_EQ(reader.wait(), 0);
    // A refused link comes back as an error value, so a result that tests true here means failure,
    // not success.
    auto refused = ui::ReadingList::defaultReadingList().addReadingListItem(
        *base::URL::parse("ftp://files.example/x"), "x", "");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code(), ui::ReadingList::ErrorUnsupportedURL);
}

TEST_F(NewsPageTest, ATapOpensTheLinkOnTheNextTurnAndCountsIt) {
    launch({"ALPH"});
    showNews();
    news()->setNewsItems(std::vector<StockNewsItem>{item("Tapped")});
    pass(0);
    auto table = news()->table();
    // The row is selected through the table's delegate method, which leaves gesture handling out
    // of this test.
    front()->newsViewController()->didSelectRowAtIndexPath(*table, ui::IndexPath(0, 0));
    // Opening is put off to the next turn, so right after the call the file must not name the link
    // yet.
    EXPECT_EQ(openedURLs().find("Tapped"), std::string::npos) << "not yet";
    base::RunLoop::main().runUntilIdle();
    // Another process sees the link leave the app and the count.
    EXPECT_NE(openedURLs().find("https://news.example/Tapped"), std::string::npos);
    // The child gets the data directory through its environment and reads the counter from disk,
    // which shows that the count was written and not just held in memory.
    auto reader = testing_support::ChildProcess::thisTest(
        "NewsPageChild.DISABLED_CountsOneTappedItem",
        {.environment = {"NEWS_TEST_COUNTERS=" + base::applicationDataDirectory().string()}});
    EXPECT_EQ(reader.wait(), 0);
}

TEST_F(NewsPageTest, AMovingLongPressShowsOneSheetInPortrait) {
    launch({"ALPH"});
    settleLoads();
    news()->setNewsItems(std::vector<StockNewsItem>{item("Pressed")});
    pass(0);
    // The page at the front of the detail area, as after two swipes.
    front()->view()->addSubview(news());
    news()->setFrame(gfx::Rect(0, 500, 390, 250));
    news()->layoutIfNeeded();
    pass(0);
    auto cell = news()->table()->cellForRowAtIndexPath(ui::IndexPath(0, 0));
    ASSERT_TRUE(cell);
    auto centre =
        cell->convertPointToView(gfx::Point(cell->bounds().midX(), cell->bounds().midY()), nullptr);
    testing_support::Finger finger(*app->window(), env.clock.clock(), centre);
    // Held this long without moving, the touch becomes a long press and the sheet is up while the
    // finger is still down.
    pass(0.6);
    auto sheet = std::dynamic_pointer_cast<ui::AlertController>(front()->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(news()->isShowingSheet());
    // Movement after the press was recognised sends further changes of the same gesture. Each
    // could present another sheet, so the count must stay at 1 and the presented controller must
    // be the same object.
    finger.moveBy(6, 0, 6);
    finger.lift();
    pass(1);
    EXPECT_EQ(front()->presentedViewController(), sheet);
    EXPECT_EQ(front()->newsViewController()->sheetCount(), 1) << "however the finger moves";
    EXPECT_EQ(sheet->supportedInterfaceOrientations(), ui::InterfaceOrientationMaskPortrait);
}

class NewsPreviewTest : public NewsPageTest {
  protected:
    // One news row at the front, and the centre of its cell in the window.
    gfx::Point showRow(StockNewsItem newsItem) {
        // The loads settle before the item is set, so that the row under the finger is the test's
        // own.
        launch({"ALPH"});
        settleLoads();
        news()->setNewsItems(std::vector<StockNewsItem>{std::move(newsItem)});
        pass(0);
        // The page is put on top of the front view, so that a touch at the returned point reaches
        // its row.
        front()->view()->addSubview(news());
        news()->setFrame(gfx::Rect(0, 500, 390, 250));
        news()->layoutIfNeeded();
        pass(0);
        cell = news()->table()->cellForRowAtIndexPath(ui::IndexPath(0, 0));
        EXPECT_TRUE(cell);
        return cell->convertPointToView(gfx::Point(cell->bounds().midX(), cell->bounds().midY()),
                                        nullptr);
    }
    std::shared_ptr<StockNewsViewController> newsController() const {
        return front()->newsViewController();
    }
    // Kept so that a test can check the row's tint during the press and again after it.
    std::shared_ptr<ui::TableViewCell> cell;
};

TEST_F(NewsPreviewTest, ACancelledPreviewLeavesNoLinkAndNoTintedRow) {
    auto centre = showRow(item("Peeked"));
    testing_support::Finger finger(*app->window(), env.clock.clock(), centre);
    // A force of 0.3 prepares the preview and tints the row, but is lifted before anything is
    // committed.
    finger.press(0.3);
    auto previewing = newsController()->previewing();
    ASSERT_TRUE(previewing);
    // The previewed controller is a wrapper around the browser. The browser holds the link, and
    // the wrapper supplies the preview's actions.
    auto wrapper = std::dynamic_pointer_cast<StocksPreviewingWrapperViewController>(
        previewing->previewedViewController());
    ASSERT_TRUE(wrapper);
    auto browser =
        std::dynamic_pointer_cast<ui::BrowserViewController>(wrapper->wrappedViewController());
    ASSERT_TRUE(browser);
    EXPECT_TRUE(browser->isShowingLinkPreview());
    EXPECT_EQ(browser->url().absoluteString(), "https://news.example/Peeked");
    EXPECT_EQ(wrapper->previewActionItems().size(), 3u);
    EXPECT_EQ(cell->backgroundColor(), gfx::Color(0.25, 0.25, 0.25, 1));
    EXPECT_TRUE(newsController()->previewingLink());

    finger.lift();
    // Time has to pass after the lift for the cancellation to clean up. The link, the cell and the
    // tint must go together, or a later press could start from a stale row.
    pass(1);
    EXPECT_FALSE(newsController()->previewingLink());
    EXPECT_FALSE(newsController()->previewingCell());
    EXPECT_EQ(cell->backgroundColor(), gfx::Color::clear());
    EXPECT_FALSE(previewing->isPeeking());
    EXPECT_EQ(newsController()->sheetCount(), 0);
    // An empty record shows that looking at the preview did not open the link.
    EXPECT_EQ(openedURLs(), "");
}

TEST_F(NewsPreviewTest, ACommittedPreviewOpensTheLinkOutsideTheApp) {
    auto centre = showRow(item("Committed"));
    testing_support::Finger finger(*app->window(), env.clock.clock(), centre);
    // 0.6 is enough for the peek to show, and 1.0 further down commits it. The peek gets half a
    // second to appear before the force rises.
    finger.press(0.6);
    pass(0.5);
    EXPECT_TRUE(newsController()->previewing()->isPeeking());
    // The tint marks the row only until the preview takes over, so it is gone while the finger is
    // still pressing.
    EXPECT_EQ(cell->backgroundColor(), gfx::Color::clear()) << "once the peek showed";
    finger.press(1.0);
    finger.lift();
    pass(1);
    EXPECT_NE(openedURLs().find("https://news.example/Committed"), std::string::npos);
    // A commit has to leave the same clean state as a cancel: no link kept and no peek in
    // progress.
    EXPECT_FALSE(newsController()->previewingLink());
    EXPECT_FALSE(newsController()->previewing()->isPeeking());
    EXPECT_EQ(newsController()->sheetCount(), 0) << "a firm press opens no sheet";
    EXPECT_EQ(front()->presentedViewController(), nullptr);
}

TEST_F(NewsPreviewTest, ThePreviewsAddToReadingListActionAddsTheItem) {
    auto centre = showRow(item("Saved"));
    testing_support::Finger finger(*app->window(), env.clock.clock(), centre);
    finger.press(0.6);
    pass(0.5);
    auto wrapper = newsController()->previewing()->previewedViewController();
    // at() throws when the action is missing, which fails the test instead of reading past the
    // end.
    auto action = wrapper->previewActionItems().at(1);
    EXPECT_EQ(action->title(), "Add to Reading List");
    // The handler is called as the system would on a choice, with the action and the previewed
    // controller, while the peek is still showing.
    action->handler()(*action, *wrapper);
    finger.lift();
    pass(1);
    auto items = ui::ReadingList::defaultReadingList().items();
    ASSERT_TRUE(items.ok());
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ((*items)[0].url.absoluteString(), "https://news.example/Saved");
}

TEST_F(NewsPreviewTest, NoPreviewForARowWithoutALink) {
    auto linkless = item("Nowhere");
    // The row still has a title and a source; only the link is missing, so that alone decides the
    // outcome.
    linkless.url.reset();
    auto centre = showRow(linkless);
    testing_support::Finger finger(*app->window(), env.clock.clock(), centre);
    // This is firmer than the 0.6 that shows a peek for a row with a link, so the absence of a
    // preview cannot be put down to too light a press.
    finger.press(0.8);
    EXPECT_FALSE(newsController()->previewing()->previewedViewController());
    EXPECT_FALSE(newsController()->previewingLink());
    finger.lift();
}

// Second processes of the tests above: they read what those wrote.
TEST(NewsPageChild, DISABLED_ReadsTheReadingList) {
    // The DISABLED_ prefix keeps this test out of a normal run, where the variable is not set. The
    // parent starts it by name and passes the path of its list file.
    const char* file = std::getenv("NEWS_TEST_READING_LIST");
    ASSERT_TRUE(file);
    auto list = ui::ReadingList(file).items();
    ASSERT_TRUE(list);
    // The size is asserted first, because the checks below index up to entry 2.
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[0].title, "A");
    EXPECT_EQ((*list)[2].title, "C");
    // The preview text is the item's summary, so the entry carries more than its title and link.
    EXPECT_EQ((*list)[2].previewText, "C in short");
}

TEST(NewsPageChild, DISABLED_CountsOneTappedItem) {
    const char* directory = std::getenv("NEWS_TEST_COUNTERS");
    ASSERT_TRUE(directory);
    auto count =
        base::UsageCounters(directory).value(StockNewsViewController::kTappedNewsItemsCounter);
    // A counter that was never written is told apart from one with the wrong value on the next
    // line.
    ASSERT_TRUE(count);
    // Exactly one: a tap counted twice would fail here too.
    EXPECT_EQ(*count, 1);
}

}  // namespace
