/*
 * Drives the HTTP client against a real server on the loopback address, one per test. Handlers run
 * on the server's threads, while most completions are delivered to the main queue, so a test
 * sends, then runs the main loop until the outcome is there. Handlers that must not answer block
 * until they are released, which lets timeouts and cancellation be tested without sleeping. Cache
 * tests count how often a handler ran and move a manual clock to age the stored answers.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/HttpClient.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "base/URLCache.h"

namespace {

using base::HttpClient;
using base::HttpRequest;
using base::HttpResponse;
using base::Result;
using base::URL;

// Real seconds that a test waits for an outcome before it fails; expected outcomes should come far
// sooner.
constexpr double kTimeout = 10;

// A loopback server for one test. Handlers that must hang wait on hold() until
// the test ends (never on a timer).
class LoopbackServer {
  public:
    LoopbackServer() {
        server_.set_tcp_nodelay(true);
        // The system picks a free port, and binding happens before the thread starts, so port_ is
        // set before any url() is built.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits for the server's loop to run, so that neither a request nor stop() can come ahead
        // of it.
        while (!server_.is_running())
            std::this_thread::yield();
    }
    ~LoopbackServer() { stop(); }

    void stop() {
        // Has to come first: a handler still inside hold() would keep the server thread from
        // ending, and join() would hang.
        release();
        // After the first stop the thread is no longer joinable, so the destructor's second call
        // does nothing more.
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }
    httplib::Server& server() { return server_; }
    int port() const { return port_; }
    URL url(const std::string& path) const {
        return *URL::parse("http://127.0.0.1:" + std::to_string(port_) + path);
    }

    // Blocks the calling handler until release().
    void hold() {
        std::unique_lock lock(mutex_);
        // Counted before the wait and under the same lock, so holding() tells a test that the
        // request has reached its handler. The count is never lowered.
        ++holding_;
        // The condition also covers a release that came earlier: once released, later calls pass
        // straight through.
        released_.wait(lock, [this] { return isReleased_; });
    }
    int holding() {
        std::lock_guard lock(mutex_);
        return holding_;
    }
    void release() {
        std::lock_guard lock(mutex_);
        // Never set back to false, so a released server stays released for the rest of the test.
        isReleased_ = true;
        released_.notify_all();
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    int holding_ = 0;
    bool isReleased_ = false;
};

// Each test gets its own server, cache and client, so no stored answer or route carries over from
// another test.
class HttpClientTest : public testing::Test {
  protected:
    HttpClientTest() { client_.setURLCache(cache_); }

    // Sends and runs the main loop until the completion ran.
    Result<HttpResponse> perform(HttpRequest request) {
        // Stays empty until the completion has run. That happens on this same thread, inside
        // runUntil, so no lock is needed.
        std::optional<Result<HttpResponse>> outcome;
        client_.send(std::move(request), base::DispatchQueue::main(),
                     [&](Result<HttpResponse> result) { outcome.emplace(std::move(result)); });
        EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return outcome.has_value(); }, kTimeout));
        // After a timeout the expectation above has already failed; this placeholder error only
        // avoids reading an empty optional.
        if (!outcome)
            return base::Error("test", 0);
        return std::move(*outcome);
    }

    // Members are destroyed in reverse order, so the client goes first and the server is still
    // there while it does.
    LoopbackServer server_;
    std::shared_ptr<base::URLCache> cache_ = std::make_shared<base::URLCache>(1 << 20, 0);
    HttpClient client_;
};

TEST_F(HttpClientTest, GetDeliversStatusHeadersAndBodyOnTheQueue) {
    server_.server().Get("/quote",
                         [](const httplib::Request& request, httplib::Response& response) {
                             // Echoes the query parameter, which shows that the part of the URL
                             // after the question mark reached the server.
                             response.set_header("X-Symbol", request.get_param_value("s"));
                             response.set_content("{\"price\":1.5}", "application/json");
                         });
    server_.server().Get("/missing", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content("no such thing", "text/plain");
    });

    // A queue of its own instead of main, so isCurrent() inside the completion can tell whether
    // the requested queue was used.
    auto queue = base::make<base::DispatchQueue>("http-test");
    std::atomic<bool> done{false}, onQueue{false};
    std::optional<Result<HttpResponse>> outcome;
    client_.send(HttpRequest(server_.url("/quote?s=AAPL")), queue,
                 [&](Result<HttpResponse> result) {
                     onQueue = queue->isCurrent();
                     outcome.emplace(std::move(result));
                     // Set last: once the main thread sees done, the outcome and onQueue are
                     // complete.
                     done = true;
                 });
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return done.load(); }, kTimeout));
    EXPECT_TRUE(onQueue);
    ASSERT_TRUE(outcome->ok());
    EXPECT_EQ((*outcome)->statusCode, 200);
    EXPECT_EQ((*outcome)->body, "{\"price\":1.5}");
    // Header names are looked up without regard to case; the handler set this one as X-Symbol.
    EXPECT_EQ((*outcome)->header("x-symbol"), "AAPL");
    EXPECT_EQ((*outcome)->header("Content-Type"), "application/json");
    EXPECT_FALSE((*outcome)->fromCache);

    // An error status is a response, not an error.
    auto missing = perform(HttpRequest(server_.url("/missing")));
    ASSERT_TRUE(missing.ok());
    EXPECT_EQ(missing->statusCode, 404);
    EXPECT_EQ(missing->body, "no such thing");
}

TEST_F(HttpClientTest, SendsMethodHeadersAndBody) {
    // Puts method, token and body into one text with single spaces between them, so one comparison
    // covers all three.
    auto echo = [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(
            request.method + " " + request.get_header_value("X-Token") + " " + request.body,
            "text/plain");
    };
    server_.server().Post("/echo", echo);
    server_.server().Put("/echo", echo);
    server_.server().Delete("/echo", echo);

    HttpRequest post(server_.url("/echo"), "POST");
    post.setHeader("X-Token", "first");
    // The same name in another case replaces the first value instead of adding a second header,
    // hence only "abc" in the echo.
    post.setHeader("x-token", "abc");
    post.body = std::string(5000, 'b');
    auto posted = perform(post);
    ASSERT_TRUE(posted.ok());
    EXPECT_EQ(posted->body, "POST abc " + std::string(5000, 'b'));

    HttpRequest put(server_.url("/echo"), "PUT");
    put.body = "v";
    // With no token header the middle part is empty, which leaves two spaces before the body;
    // DELETE has no body either and ends in two spaces.
    EXPECT_EQ(perform(put)->body, "PUT  v");
    EXPECT_EQ(perform(HttpRequest(server_.url("/echo"), "DELETE"))->body, "DELETE  ");
}

TEST_F(HttpClientTest, TimesOut) {
    server_.server().Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
        server_.hold();
        response.set_content("late", "text/plain");
    });
    HttpRequest request(server_.url("/slow"));
    // Short enough to keep the test quick and far below kTimeout, so the client's own timeout is
    // the one that ends the request.
    request.timeoutInterval = 0.2;
    auto result = perform(request);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().domain(), base::kUrlErrorDomain);
    EXPECT_EQ(result.error().code(), base::kUrlErrorTimedOut);
    EXPECT_EQ(result.error().userInfoValue(base::Error::kURLKey), request.url.absoluteString());
}

TEST_F(HttpClientTest, CancellingEndsTheTaskOnceWithCancelled) {
    server_.server().Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
        server_.hold();
        response.set_content("late", "text/plain");
    });
    int calls = 0;
    std::optional<Result<HttpResponse>> outcome;
    auto task =
        client_.send(HttpRequest(server_.url("/slow")), nullptr, [&](Result<HttpResponse> r) {
            ++calls;
            outcome.emplace(std::move(r));
        });
    // Waits until the request is inside the handler, so that cancel() meets a task under way and
    // not one that has yet to start.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return server_.holding() == 1; }, kTimeout));
    task->cancel();
    // The second call must not cause a second completion; calls is checked for that further down.
    task->cancel();
    // The state changes at once, before the loop below has run for the completion.
    EXPECT_EQ(task->state(), base::HttpTask::State::Cancelled);
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return calls > 0; }, kTimeout));
    ASSERT_FALSE(outcome->ok());
    EXPECT_EQ(outcome->error().code(), base::kUrlErrorCancelled);

    // The server answering afterwards changes nothing.
    server_.release();
    // Released handlers no longer block, so this request completes normally; its round trip also
    // gives a late answer to the cancelled one time to show up.
    auto after = perform(HttpRequest(server_.url("/slow")));
    EXPECT_TRUE(after.ok());
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(calls, 1);

    // Cancelling a finished task does nothing.
    task = client_.send(HttpRequest(server_.url("/slow")), nullptr,
                        [&](Result<HttpResponse>) { ++calls; });
    // calls was 1 after the cancelled task, so 2 means this one has finished.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return calls == 2; }, kTimeout));
    task->cancel();
    EXPECT_EQ(task->state(), base::HttpTask::State::Completed);
}

TEST_F(HttpClientTest, RefusesBadAndUnsupportedURLsAndUnsafeHeaders) {
    struct Case {
        const char* label;
        HttpRequest request;
        int64_t code;
    };
    // Adds to the header list directly instead of through setHeader(), so the refusal has to come
    // from sending the request.
    auto withHeader = [&](std::string name, std::string value) {
        HttpRequest request(server_.url("/"));
        request.headers.emplace_back(std::move(name), std::move(value));
        return request;
    };
    int hits = 0;
    // The header and method cases aim at this route, so a count of 0 at the end shows that they
    // were refused before anything was sent.
    server_.server().Get("/", [&](const httplib::Request&, httplib::Response&) { ++hits; });
    Case cases[] = {
        {"ftp", HttpRequest(*URL::parse("ftp://127.0.0.1/file")), base::kUrlErrorUnsupportedUrl},
        {"file", HttpRequest(URL::fileURLWithPath("/etc/hosts", false)),
         base::kUrlErrorUnsupportedUrl},
        {"relative", HttpRequest(*URL::parse("/just/a/path")), base::kUrlErrorUnsupportedUrl},
        {"no host", HttpRequest(*URL::parse("http:///path")), base::kUrlErrorBadUrl},
        {"header injection", withHeader("X-A", "v\r\nX-Injected: 1"), base::kUrlErrorBadUrl},
        {"bad header name", withHeader("Bad Name", "v"), base::kUrlErrorBadUrl},
        {"bad method", HttpRequest(server_.url("/"), "GET /x HTTP/1.1\r\n"), base::kUrlErrorBadUrl},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto result = perform(c.request);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().code(), c.code);
    }
    EXPECT_EQ(hits, 0);
}

TEST_F(HttpClientTest, CannotConnectWhenNothingListens) {
    // Built while the server is up, so the URL names a port on which nothing is expected to listen
    // after stop().
    URL url = server_.url("/");
    server_.stop();
    auto result = perform(HttpRequest(url));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code(), base::kUrlErrorCannotConnectToHost);
}

TEST_F(HttpClientTest, FollowsRedirectsWithinHttp) {
    server_.server().Get("/old", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("/new");
    });
    server_.server().Get("/new", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("X-Final", "yes");
        response.set_content("moved", "text/plain");
    });
    server_.server().Get("/away", [](const httplib::Request&, httplib::Response& response) {
        // A redirect out of HTTP is refused with the same code as a file URL that is requested
        // directly.
        response.set_redirect("file:///etc/passwd");
    });
    auto result = perform(HttpRequest(server_.url("/old")));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->body, "moved");
    // The response reports the address it finally came from, not the one that was asked for.
    EXPECT_EQ(result->url, server_.url("/new"));
    EXPECT_EQ(result->header("X-Final"), "yes");
    // Location belonged to the redirect answer, and its headers must not be mixed into the final
    // ones.
    EXPECT_FALSE(result->header("Location"));

    auto away = perform(HttpRequest(server_.url("/away")));
    ASSERT_FALSE(away.ok());
    EXPECT_EQ(away.error().code(), base::kUrlErrorUnsupportedUrl);
}

TEST_F(HttpClientTest, CachesGetResponsesForTheirMaxAge) {
    base::ScopedManualClock clock(base::Date(10000));
    int hits = 0;
    // Builds a handler for one Cache-Control value. The routes share one counter, and the body
    // carries its number, so the text tells which server visit an answer came from.
    auto reply = [&](const char* control) {
        return [&hits, control](const httplib::Request&, httplib::Response& response) {
            ++hits;
            // An empty value leaves the header out altogether instead of sending a blank one.
            if (*control)
                response.set_header("Cache-Control", control);
            response.set_content("hit " + std::to_string(hits), "text/plain");
        };
    };
    server_.server().Get("/fresh", reply("public, max-age=60"));
    server_.server().Get("/nostore", reply("no-store, max-age=60"));
    server_.server().Get("/plain", reply(""));

    EXPECT_EQ(perform(HttpRequest(server_.url("/fresh")))->body, "hit 1");
    auto cached = perform(HttpRequest(server_.url("/fresh")));
    EXPECT_EQ(cached->body, "hit 1");
    EXPECT_TRUE(cached->fromCache);
    EXPECT_EQ(cached->statusCode, 200);
    EXPECT_EQ(hits, 1);

    HttpRequest reload(server_.url("/fresh"));
    reload.cachePolicy = HttpRequest::CachePolicy::ReloadIgnoringCacheData;
    // Skips the stored answer but replaces it: the ordinary request below reads "hit 2" without
    // another visit.
    EXPECT_EQ(perform(reload)->body, "hit 2");
    // The clock has not moved since "hit 2" was stored, so its age is now 59 of 60 seconds and it
    // still counts as fresh.
    clock->advance(59);
    EXPECT_EQ(perform(HttpRequest(server_.url("/fresh")))->body, "hit 2");
    // At exactly 60 seconds the answer is stale, so the limit itself is already too old.
    clock->advance(1);
    EXPECT_EQ(perform(HttpRequest(server_.url("/fresh")))->body, "hit 3");

    // The query makes this a URL of its own, so nothing stored for plain /fresh can answer it.
    HttpRequest withCredentials(server_.url("/fresh?user"));
    withCredentials.setHeader("Authorization", "Bearer t");
    // Only the server's hit count matters here, not the answers.
    (void)perform(withCredentials);
    (void)perform(withCredentials);
    // Both requests with credentials reached the server despite max-age=60: 3 + 2 = 5.
    EXPECT_EQ(hits, 5);

    (void)perform(HttpRequest(server_.url("/nostore")));
    (void)perform(HttpRequest(server_.url("/nostore")));
    (void)perform(HttpRequest(server_.url("/plain")));
    (void)perform(HttpRequest(server_.url("/plain")));
    // Two visits for no-store, which overrides the max-age beside it, and two for the route
    // without the header: 5 + 4 = 9.
    EXPECT_EQ(hits, 9);
    // Such an answer is not even kept, rather than kept and passed over.
    EXPECT_FALSE(cache_->cachedResponse(server_.url("/nostore")));
}

TEST(HttpClientBaseURL, ComesFromTheSettingElseTheEnvironment) {
    HttpClient client;
    // The service name is put in upper case with its dot turned into an underscore, between a
    // fixed prefix and suffix.
    EXPECT_EQ(HttpClient::baseURLEnvironmentName("weather.provider"),
              "SUITE_WEATHER_PROVIDER_BASE_URL");
    // Clears a value that the surrounding environment may have set, so that the lookup starts from
    // nothing.
    unsetenv("SUITE_STOCKS_BASE_URL");
    EXPECT_FALSE(client.baseURL("stocks"));
    setenv("SUITE_STOCKS_BASE_URL", "http://127.0.0.1:9/v1/", 1);
    // The client was created before the variable was set, so the environment is read at lookup
    // time.
    EXPECT_EQ(client.baseURL("stocks"), URL::parse("http://127.0.0.1:9/v1/"));
    // The variable is still set, so this shows that the client's own setting is looked at first.
    client.setBaseURL("stocks", URL::parse("https://quotes.example/"));
    EXPECT_EQ(client.baseURL("stocks"), URL::parse("https://quotes.example/"));
    // Removes the setting, which puts the environment back in charge; a text there that is no
    // usable URL then counts as none.
    client.setBaseURL("stocks", std::nullopt);
    setenv("SUITE_STOCKS_BASE_URL", "not a url", 1);
    EXPECT_FALSE(client.baseURL("stocks"));
    unsetenv("SUITE_STOCKS_BASE_URL");
}

}  // namespace
