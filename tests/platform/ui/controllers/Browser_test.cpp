// The in-app browser: the readable part of a page, and loading pages from a
// loopback server (text, failures, no scripts).

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

#include "base/Make.h"
#include "base/RunLoop.h"
#include "base/URL.h"
#include "support/UiTestSupport.h"
#include "ui/controllers/BrowserViewController.h"
#include "ui/controllers/ReadablePage.h"
#include "ui/controls/NavigationItem.h"
#include "ui/views/Window.h"

using namespace ui;
using Block = ReadablePage::Block;
using Kind = ReadablePage::Block::Kind;

namespace {

// Reduces HTML and plain text to a title and text blocks, first from strings and then through a
// browser controller that fetches from an HTTP server on the loopback address. The fixture runs
// that server on its own thread. Its open() puts the browser in a window and runs the main run
// loop until the load has succeeded or failed, so the tests read the page or the failure text only
// afterwards. There is no manual clock here, because the answers come from another thread; the
// timeout bounds the wait instead.
constexpr double kTimeout = 10;

TEST(ReadablePage, KeepsTitleAndTextBlocksOnly) {
    struct Case {
        const char* name;
        const char* html;
        std::string title;
        std::vector<Block> blocks;
    };
    // The first case holds most of the rules. Runs of spaces, tabs and line breaks shrink to one
    // space, so " Rates \n rise " becomes "Rates rise", and a br also counts as a space. Text in
    // style, script and noscript is dropped, a paragraph of blanks gives no block, and a list item
    // or a quote becomes an ordinary paragraph. Later cases let the first heading stand in for a
    // missing title and close unclosed tags.
    const Case cases[] = {
        {"article",
         "<html><head><title> Rates \n rise </title><style>p{color:red}</style>"
         "<script>document.write('<p>injected</p>')</script></head>"
         "<body><nav><ul><li>Home</li></ul></nav><h2>Markets</h2>"
         "<p>Shares <b>rose</b>\n\t today.<br>Bonds fell.</p>"
         "<div><p>  </p><blockquote>Quote</blockquote></div>"
         "<noscript><p>Enable scripts</p></noscript></body></html>",
         "Rates rise",
         {{Kind::Paragraph, "Home"},
          {Kind::Heading, "Markets"},
          {Kind::Paragraph, "Shares rose today. Bonds fell."},
          {Kind::Paragraph, "Quote"}}},
        {"no title: the first heading",
         "<body><h1>Lead</h1><p>Text</p></body>",
         "Lead",
         {{Kind::Heading, "Lead"}, {Kind::Paragraph, "Text"}}},
        {"broken markup",
         "<p>One<p>Two <i>three",
         "",
         {{Kind::Paragraph, "One"}, {Kind::Paragraph, "Two three"}}},
        {"nested paragraph in a list item",
         "<ul><li><p>Item</p></li></ul>",
         "",
         {{Kind::Paragraph, "Item"}}},
        {"empty", "", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReadablePage page = ReadablePage::fromHTML(c.html);
        EXPECT_EQ(page.title, c.title);
        EXPECT_EQ(page.blocks, c.blocks);
    }
    // A single line break only joins words, so "one" and "two" share a paragraph. A blank line
    // splits, even when it holds only spaces or follows a CRLF, and several in a row give no empty
    // block.
    ReadablePage plain = ReadablePage::fromPlainText("one\ntwo\r\n\n  \nthree\n");
    EXPECT_EQ(plain.blocks,
              (std::vector<Block>{{Kind::Paragraph, "one two"}, {Kind::Paragraph, "three"}}));
}

class BrowserTest : public ::testing::Test {
  protected:
    BrowserTest() {
        server_.Get("/article", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                "<title>Quarterly results</title><p>Revenue grew.</p>"
                "<script>alert(1)</script>",
                "text/html; charset=utf-8");
        });
        server_.Get("/notes", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("first\nline\n\nsecond", "text/plain");
        });
        server_.Get("/image", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string("\x89PNG", 4), "image/png");
        });
        // One request a connection, so stopping never waits on an idle one.
        server_.set_keep_alive_max_count(1);
        // Binding comes before the thread starts, so the port chosen by the system is known as
        // soon as the constructor is done.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Holds the constructor until the server is running, so no test can send a request or call
        // stop() before the listening loop has started.
        while (!server_.is_running())
            std::this_thread::yield();
    }
    // Destroying a std::thread that is still joinable ends the program, so the thread must be
    // joined before the members go.
    ~BrowserTest() override { stop(); }
    void stop() {
        // Makes stop() repeatable: a test may call it to go offline, and the destructor then finds
        // nothing left to join.
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }
    // The path follows the port directly, so it must start with a slash. The parse result is
    // dereferenced unchecked.
    base::URL url(const std::string& path) const {
        return *base::URL::parse("http://127.0.0.1:" + std::to_string(port_) + path);
    }
    // Shows a browser for `target` and waits for it to load or fail.
    std::shared_ptr<BrowserViewController> open(const base::URL& target, bool preview = false) {
        auto browser = base::make<BrowserViewController>(target);
        browser->setShowingLinkPreview(preview);
        window->setRootViewController(browser);
        window->layoutIfNeeded();
        // A timeout only records a failure; the browser is still returned, possibly not loaded. A
        // test that relies on the outcome has to check loadState() itself.
        EXPECT_TRUE(base::RunLoop::main().runUntil(
            [&] {
                auto state = browser->loadState();
                return state == BrowserViewController::LoadState::Loaded ||
                       state == BrowserViewController::LoadState::Failed;
            },
            kTimeout));
        window->layoutIfNeeded();
        return browser;
    }

    std::shared_ptr<Window> window = ui_test::makeWindow();
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace

TEST_F(BrowserTest, ShowsTheTitleAndTextOfAPageWithoutItsScripts) {
    auto browser = open(url("/article"), true);
    ASSERT_EQ(browser->loadState(), BrowserViewController::LoadState::Loaded);
    EXPECT_EQ(browser->page().title, "Quarterly results");
    EXPECT_EQ(browser->page().blocks, (std::vector<Block>{{Kind::Paragraph, "Revenue grew."}}));
    // A link preview has no Done button.
    EXPECT_EQ(browser->navigationItem()->rightBarButtonItem(), nullptr);

    auto notes = open(url("/notes"));
    // "first" and "line" are joined by their single line break and the blank line starts a new
    // block, so the plain text gives two.
    EXPECT_EQ(notes->page().blocks.size(), 2u);
    EXPECT_NE(notes->navigationItem()->rightBarButtonItem(), nullptr);
}

TEST_F(BrowserTest, FailuresShowAMessageInsteadOfThePage) {
    struct Case {
        const char* name;
        base::URL target;
        std::string text;
    };
    // Three ways to fail: no handler is registered for /missing, so the server answers 404; the
    // image arrives but is not text; and the file address parses as a URL but is not a web
    // address. The last two share one message.
    const Case cases[] = {
        {"missing", url("/missing"), "The server could not find this page."},
        {"not text", url("/image"), "This page can't be shown."},
        {"not a web address", *base::URL::parse("file:///etc/passwd"), "This page can't be shown."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto browser = open(c.target);
        EXPECT_EQ(browser->loadState(), BrowserViewController::LoadState::Failed);
        EXPECT_EQ(browser->failureText(), c.text);
        EXPECT_TRUE(browser->page().blocks.empty());
    }
    // port_ keeps its value after the stop, so url() still builds the old address, which the
    // server no longer answers. That gives the connection message, not the one for a missing page.
    stop();
    auto offline = open(url("/article"));
    EXPECT_EQ(offline->failureText(),
              "The page could not be loaded. Check the connection and try again.");
}
