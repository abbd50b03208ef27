// The remote view service's socket: messages both ways through the main
// queue, names that cannot leave the service folder, and a service replaced
// by a later one of the same name.
#include "recordings/MQRemoteViewService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "base/RunLoop.h"
#include "support/TempDir.h"

namespace {

// Runs the remote view service and its client against each other in one process. The fixture
// points SUITE_RUNTIME_DIR at a temporary folder before a test body runs and unsets it afterwards,
// so sockets are made away from any real runtime folder. A service started with `echo` gets a
// session whose handler sends each message back with a flag added, and the tests then look at
// replies, refused names and the socket file.
class RemoteViewService : public ::testing::Test {
  protected:
    RemoteViewService() { setenv("SUITE_RUNTIME_DIR", dir.path().c_str(), 1); }
    ~RemoteViewService() override { unsetenv("SUITE_RUNTIME_DIR"); }
    testing_support::TempDir dir;
};

// Echoes each message back with "echo": true.
MQRemoteViewService::Session echo(std::shared_ptr<MQRemoteViewConnection> connection) {
    MQRemoteViewService::Session session;
    // The handler captures the shared pointer by value, so the connection lives at least as long
    // as the handler that answers on it.
    session.onMessage = [connection](const nlohmann::json& message) {
        auto reply = message;
        reply["echo"] = true;
        connection->send(reply);
    };
    return session;
}

TEST_F(RemoteViewService, MessagesGoBothWaysThroughTheMainQueue) {
    auto service = MQRemoteViewService::start("echo-test", echo);
    ASSERT_TRUE(service) << service.error().localizedDescription();
    std::atomic<bool> done = false;
    std::optional<nlohmann::json> reply;
    // The client waits in receive, so it needs its own thread; the main thread must stay free to
    // run the loop that hands the message to the session.
    std::thread host([&] {
        if (auto client = MQRemoteViewClient::connect("echo-test")) {
            (*client)->send({{"op", "hello"}, {"text", std::string(100000, 'x')}});
            reply = (*client)->receive(10);
        }
        // Set even when connecting failed, so the loop below ends early instead of using up its
        // limit.
        done = true;
    });
    base::RunLoop::main().runUntil([&] { return done.load(); }, 30);
    // `reply` is a plain optional written by the other thread, so it may be read only after the
    // join.
    host.join();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->value("op", ""), "hello");
    EXPECT_EQ(reply->value("text", "").size(), 100000u);
    EXPECT_TRUE(reply->value("echo", false));
}

TEST_F(RemoteViewService, NamesStayInsideTheServiceFolder) {
    for (const char* name : {"", "../escape", "a/b", ".hidden"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(MQRemoteViewService::socketPath(name));
        EXPECT_FALSE(MQRemoteViewService::start(name, echo));
        EXPECT_FALSE(MQRemoteViewClient::connect(name));
    }
    EXPECT_FALSE(MQRemoteViewClient::connect("nobody-serves-this"));
}

TEST_F(RemoteViewService, AnOlderServiceGoingAwayLeavesTheNewerOnesSocket) {
    auto first = MQRemoteViewService::start("replaced", echo);
    ASSERT_TRUE(first);
    auto second = MQRemoteViewService::start("replaced", echo);
    ASSERT_TRUE(second);
    // Both services share one socket path, so dropping the first must not remove the file that now
    // belongs to the second.
    first->reset();
    EXPECT_TRUE(std::filesystem::exists((*second)->path()));
    second->reset();
    EXPECT_FALSE(std::filesystem::exists(*MQRemoteViewService::socketPath("replaced")));
}

}  // namespace
