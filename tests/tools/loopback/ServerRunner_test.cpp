// The loopback services' runner: it serves what the setup installs on the
// port it answers, refuses a busy port, gives the port back on stop, and a
// stop straight after a start never hangs.

#include "loopback/ServerRunner.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

loopback::ServerRunner::Setup answering(const std::string& text, int* setups = nullptr) {
    return [text, setups](httplib::Server& server) {
        if (setups)
            ++*setups;
        server.set_keep_alive_max_count(1);
        server.Get("/", [text](const httplib::Request&, httplib::Response& response) {
            response.set_content(text, "text/plain");
        });
    };
}

// The body of GET / on the port, or "" when nothing answers.
std::string get(int port) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(2);
    auto result = client.Get("/");
    return result ? result->body : "";
}

TEST(ServerRunnerTest, ServesAFreshlySetUpServerAndGivesThePortBackOnStop) {
    loopback::ServerRunner runner;
    EXPECT_EQ(runner.port(), 0);
    int setups = 0;
    int port = runner.start(0, answering("first", &setups));
    ASSERT_GT(port, 0);
    EXPECT_EQ(runner.port(), port);
    EXPECT_EQ(runner.address(), "http://127.0.0.1:" + std::to_string(port));
    EXPECT_TRUE(runner.isRunning());
    EXPECT_EQ(get(port), "first");
    // A second start while running keeps the server it has.
    EXPECT_EQ(runner.start(0, answering("second", &setups)), port);
    EXPECT_EQ(setups, 1);

    runner.stop();
    EXPECT_FALSE(runner.isRunning());
    EXPECT_EQ(runner.port(), port);
    EXPECT_EQ(get(port), "");
    runner.stop();  // a second stop does nothing

    // The same port again, with the new setup's handlers.
    EXPECT_EQ(runner.start(port, answering("second", &setups)), port);
    EXPECT_EQ(setups, 2);
    EXPECT_EQ(get(port), "second");
}

TEST(ServerRunnerTest, ABusyPortIsRefusedAndNothingRuns) {
    // A listener of another kind, without the port sharing the servers ask for.
    int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(holder, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(holder, 1), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length), 0);
    int port = ntohs(address.sin_port);

    loopback::ServerRunner runner;
    EXPECT_EQ(runner.start(port, answering("other")), 0);
    EXPECT_FALSE(runner.isRunning());
    EXPECT_EQ(runner.port(), 0);
    runner.stop();
    ::close(holder);
}

TEST(ServerRunnerTest, AStopRightAfterAStartNeverHangs) {
    // A stop that reached the server before its loop began would be lost and
    // the join would wait forever; many rounds give that race its chances.
    loopback::ServerRunner runner;
    int port = 0;
    for (int round = 0; round < 200; ++round) {
        port = runner.start(port, answering("x"));
        ASSERT_GT(port, 0) << round;
        runner.stop();
    }
    EXPECT_EQ(get(port), "");
}

TEST(ServerRunnerTest, GoingOutOfScopeStopsServing) {
    int port = 0;
    {
        loopback::ServerRunner runner;
        port = runner.start(0, answering("scoped"));
        ASSERT_EQ(get(port), "scoped");
    }
    EXPECT_EQ(get(port), "");
}

}  // namespace
