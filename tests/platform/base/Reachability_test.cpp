/*
 * Tests reachability probes against a real HTTP server on the loopback interface, which is stopped
 * and restarted to change the answer. One test drives the periodic probes with a manual clock;
 * others ask for a probe directly. Results arrive later, so the tests turn the main run loop until
 * the expected state or report appears. The last test checks how hosts and ports are taken from
 * URLs and that equal pairs share one object.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <thread>
#include <vector>

#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/Reachability.h"
#include "base/RunLoop.h"

namespace {

using base::Reachability;

constexpr double kTimeout = 10;

// A loopback HTTP server that can be stopped and started again on its port.
class LoopbackServer {
  public:
    // Port 0 lets the system choose a free port, which avoids clashes with other processes.
    LoopbackServer() { start(0); }
    ~LoopbackServer() { stop(); }

    // A new server object is built for each start. Passing the earlier port brings the server back
    // where an existing Reachability is already looking.
    void start(int port) {
        server_ = std::make_unique<httplib::Server>();
        server_->Get("/", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("ok", "text/plain");
        });
        if (port == 0)
            port_ = server_->bind_to_any_port("127.0.0.1");
        else
            ASSERT_TRUE(server_->bind_to_port("127.0.0.1", port));
        // listen_after_bind blocks until the server is stopped, so it gets its own thread. The
        // loop below waits until the server is running, so callers can probe as soon as this
        // returns.
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running())
            std::this_thread::yield();
    }
    void stop() {
        // Lets the destructor run after a test has already stopped the server.
        if (!thread_.joinable())
            return;
        server_->stop();
        thread_.join();
    }
    uint16_t port() const { return static_cast<uint16_t>(port_); }

  private:
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    std::thread thread_;
};

TEST(Reachability, FollowsTheServerAsTheClockDrivesTheProbes) {
    // Time stands still unless the test advances it, so periodic probes fall due at chosen
    // moments.
    base::ScopedManualClock clock(base::Date(5000));
    LoopbackServer server;
    auto reachability = base::make<Reachability>("127.0.0.1", server.port());
    reachability->setInterval(30);

    std::vector<bool> reports;
    std::vector<bool> posted;
    auto token = reachability->addObserver(base::DispatchQueue::main(),
                                           [&](bool reachable) { reports.push_back(reachable); });
    auto notificationToken = base::NotificationCenter::defaultCenter().addObserver(
        Reachability::kReachabilityChangedNotification, reachability, nullptr,
        [&](const base::Notification& n) {
            if (auto* flag = n.userInfoValue<bool>(Reachability::kReachableKey))
                posted.push_back(*flag);
        });

    // The first observer starts a probe at once.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return reports.size() == 1; }, kTimeout));
    EXPECT_EQ(reports, std::vector<bool>{true});
    EXPECT_EQ(reachability->isReachable(), true);

    // The server goes away; the next periodic probe sees it.
    server.stop();
    // At 29 of 30 seconds no probe is due, so the old answer stands although the server is already
    // down.
    clock->advance(29);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(reachability->isReachable(), true);
    // Completes the interval and makes the next probe due.
    clock->advance(1);
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return reports.size() == 2; }, kTimeout));
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));

    // An unchanged answer is not reported again.
    clock->advance(30);
    // A repeated false would add an entry to reports and break the exact comparison below.
    reachability->checkNow();
    server.start(server.port());
    clock->advance(30);
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return reports.size() == 3; }, kTimeout));
    EXPECT_EQ(reports, (std::vector<bool>{true, false, true}));
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return posted.size() == 3; }, kTimeout));
    // The notifications must carry the same sequence as the direct observer calls.
    EXPECT_EQ(posted, reports);
}

TEST(Reachability, CheckNowProbesWithoutObserversAndLateObserversLearnTheState) {
    LoopbackServer server;
    auto reachability = base::make<Reachability>("localhost", server.port());
    // isReachable returns an optional, so this checks that nothing is known yet, not that the host
    // is unreachable.
    EXPECT_FALSE(reachability->isReachable());
    reachability->checkNow();
    ASSERT_TRUE(base::RunLoop::main().runUntil(
        [&] { return reachability->isReachable().has_value(); }, kTimeout));
    EXPECT_EQ(reachability->isReachable(), true);

    std::vector<bool> late;
    // The state is already known, so the new observer is told of it without waiting for a change.
    auto token = reachability->addObserver(nullptr, [&](bool r) { late.push_back(r); });
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return !late.empty(); }, kTimeout));
    EXPECT_EQ(late.front(), true);

    server.stop();
    reachability->checkNow();
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return late.back() == false; }, kTimeout));

    // Once the token is gone, nothing more arrives.
    token.reset();
    size_t count = late.size();
    server.start(server.port());
    reachability->checkNow();
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return reachability->isReachable() == true; },
                                               kTimeout));
    // Delivers whatever is still pending, so that a stray report would show in the count.
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(late.size(), count);
}

TEST(Reachability, ProbeConnectsOrNot) {
    LoopbackServer server;
    EXPECT_TRUE(Reachability::probe("127.0.0.1", server.port(), 2));
    EXPECT_TRUE(Reachability::probe("localhost", server.port(), 2));
    server.stop();
    EXPECT_FALSE(Reachability::probe("127.0.0.1", server.port(), 2));
    // An empty or malformed host gives false rather than an error.
    EXPECT_FALSE(Reachability::probe("", 80, 2));
    EXPECT_FALSE(Reachability::probe("not a host name", 80, 2));
}

TEST(Reachability, SharedObserversPerHostAndPort) {
    auto https = Reachability::forURL(*base::URL::parse("https://quotes.example/v1"));
    ASSERT_TRUE(https);
    EXPECT_EQ(https->host(), "quotes.example");
    // The URL names no port, so it comes from the scheme: 443 for https and 80 for http.
    EXPECT_EQ(https->port(), 443);
    // Compares pointers: the same host and port yield the same object while it is held here.
    EXPECT_EQ(Reachability::forHost("quotes.example", 443), https);
    EXPECT_EQ(Reachability::forURL(*base::URL::parse("http://[::1]:8080/"))->port(), 8080);
    // The brackets belong to the URL syntax and are not part of the host.
    EXPECT_EQ(Reachability::forURL(*base::URL::parse("http://[::1]:8080/"))->host(), "::1");
    EXPECT_EQ(Reachability::forURL(*base::URL::parse("http://h/"))->port(), 80);
    // Null is returned for a URL without a host and, as the next line shows, for a scheme other
    // than http and https even when it has one.
    EXPECT_FALSE(Reachability::forURL(*base::URL::parse("mailto:a@b")));
    EXPECT_FALSE(Reachability::forURL(*base::URL::parse("ftp://h/")));
}

}  // namespace
