/*
 * Checks the notification bus that lets processes signal one another through datagram sockets in a
 * shared folder. An observer makes this process listen on a socket file there, a post reaches the
 * listening sockets, and the handler runs on the queue given at registration or on the main one.
 * Most tests therefore register first, post next and then run the main loop until a flag or
 * counter changes. Helper processes play the other side where a second process matters. The last
 * two tests cover the byte format and the choice of folder without any delivery.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/CrossProcessNotification.h"
#include "base/DispatchQueue.h"
#include "base/DistributedNotification.h"
#include "base/Make.h"
#include "base/NotifyBus.h"
#include "base/RunLoop.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

using base::CrossProcessNotification;
using base::DistributedNotification;
using base::NotifyBus;
using testing_support::ChildProcess;

// Upper bound for a wait, not a delay: runUntil returns as soon as its condition holds, and false
// if this runs out first.
constexpr double kTimeout = 10;

// Each test gets its own bus folder.
class NotifyBusTest : public testing::Test {
  protected:
    void SetUp() override { setenv("SUITE_RUNTIME_DIR", runtime_.str().c_str(), 1); }
    // Work still queued on the main loop runs out here, while the variable still names this test's
    // folder, so it does not spill into the next test.
    void TearDown() override {
        base::RunLoop::main().runUntilIdle();
        unsetenv("SUITE_RUNTIME_DIR");
    }

    std::filesystem::path busFolder() const { return runtime_.path() / "notify-bus"; }

    // Uses EXPECT because the ASSERT macros need a function returning void. A helper that failed
    // to start is therefore still returned, and the test goes on with it.
    static ChildProcess spawnHelper(const std::vector<std::string>& arguments) {
        ChildProcess helper(NOTIFY_HELPER_PATH, arguments);
        EXPECT_TRUE(helper.started()) << helper.errors();
        return helper;
    }

    // Waits (running the main loop) for the helper to end; answers its exit code.
    static int waitForExit(ChildProcess& helper) {
        // The main loop keeps running during the wait, so handlers on the main queue can still be
        // called. A helper that overruns is killed and reported as -1, which fails the callers'
        // comparison with 0.
        if (!base::RunLoop::main().runUntil([&] { return helper.hasEnded(); }, kTimeout)) {
            helper.kill();
            return -1;
        }
        return helper.exitCode();
    }

    // As a fixture member the folder exists before SetUp reads its path and outlasts TearDown.
    testing_support::TempDir runtime_;
};

TEST_F(NotifyBusTest, TwoProcessesExchangeNotifications) {
    bool ready = false, pong = false;
    auto readyToken = CrossProcessNotification::addObserver(
        "test.helper.ready", nullptr, [&](const std::string&) { ready = true; });
    auto pongToken = CrossProcessNotification::addObserver(
        "test.helper.pong", base::DispatchQueue::main(), [&](const std::string& name) {
            EXPECT_EQ(name, "test.helper.pong");
            EXPECT_TRUE(base::DispatchQueue::isMainThread());
            pong = true;
        });
    ASSERT_TRUE(readyToken && pongToken);

    // Started only once both observers are in place, otherwise the helper's ready message could go
    // out with nobody listening.
    auto helper =
        spawnHelper({"echo", "test.helper.ping", "test.helper.pong", "test.helper.ready"});
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return ready; }, kTimeout));
    // No pong may arrive before the ping is posted; this shows the later one is an answer and not
    // something the helper sends by itself.
    EXPECT_FALSE(pong);
    ASSERT_TRUE(CrossProcessNotification::post("test.helper.ping"));
    EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return pong; }, kTimeout));
    EXPECT_EQ(waitForExit(helper), 0);
}

TEST_F(NotifyBusTest, DeliversOnTheGivenQueueAndStopsWhenTheTokenGoes) {
    auto queue = base::make<base::DispatchQueue>("notify-test");
    // Atomic because the handler changes it on the queue while the main loop's condition reads it.
    // The counters further down can be plain, as their handlers run on the main queue. The tokens
    // are declared after what their handlers capture, so they are released first.
    std::atomic<int> onQueue{0};
    std::atomic<bool> wrongQueue{false};
    int released = 0;
    auto kept = CrossProcessNotification::addObserver("test.queue", queue, [&](const std::string&) {
        if (!queue->isCurrent())
            wrongQueue = true;
        ++onQueue;
    });
    // This observer and the one for the other name share a counter, so a final 0 proves two
    // things: a released token gets nothing, and a post reaches only observers of its own name.
    auto dropped = CrossProcessNotification::addObserver("test.queue", nullptr,
                                                         [&](const std::string&) { ++released; });
    auto other = CrossProcessNotification::addObserver("test.other", nullptr,
                                                       [&](const std::string&) { ++released; });
    // Registered last on the main queue: when it has run, so would have the others.
    bool last = false;
    auto sentinel = CrossProcessNotification::addObserver("test.queue", nullptr,
                                                          [&](const std::string&) { last = true; });
    ASSERT_TRUE(kept && dropped && other && sentinel);
    dropped.reset();

    ASSERT_TRUE(CrossProcessNotification::post("test.queue"));
    // Waits for both conditions because the custom queue and the main queue progress
    // independently; the sentinel says nothing about the former.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return onQueue == 1 && last; }, kTimeout));
    EXPECT_EQ(released, 0);
    EXPECT_FALSE(wrongQueue);
}

TEST_F(NotifyBusTest, RefusesBadNames) {
    // The limit is 255 bytes, so 256 is the first length refused. The explicit length 10 keeps the
    // NUL and the text after it, which a plain literal would lose. The last two are the DEL
    // control character and a letter outside ASCII.
    const std::string cases[] = {
        "",        std::string(256, 'a'), "line\nbreak", std::string("nul\0inside", 10),
        "del\x7f", "caf\xc3\xa9",
    };
    for (const auto& name : cases) {
        SCOPED_TRACE(testing::PrintToString(name));
        EXPECT_FALSE(CrossProcessNotification::isValidName(name));
        EXPECT_FALSE(CrossProcessNotification::post(name));
        EXPECT_EQ(CrossProcessNotification::addObserver(name, nullptr, [](const std::string&) {}),
                  nullptr);
        EXPECT_FALSE(DistributedNotification::post(name, "sender"));
        // The bad names are tried again as sender names. The empty one is swapped for 300
        // characters, so this test claims nothing about an empty sender.
        EXPECT_FALSE(
            DistributedNotification::post("ok", name.empty() ? std::string(300, 'x') : name));
    }
    EXPECT_TRUE(CrossProcessNotification::isValidName(std::string(255, 'a')));
    EXPECT_TRUE(CrossProcessNotification::isValidName("com.quenvar.preferences.sounds.changed"));
    // One byte over the payload limit, with a valid name and sender, so the size is the sole
    // reason for refusal.
    EXPECT_FALSE(DistributedNotification::post(
        "ok", "s", std::string(DistributedNotification::kMaxPayloadSize + 1, 'p')));
}

TEST_F(NotifyBusTest, LeavesTheBusWhenTheLastObserverGoesAndPostersRemoveStaleSockets) {
    auto token =
        CrossProcessNotification::addObserver("test.leave", nullptr, [](const std::string&) {});
    ASSERT_TRUE(token);
    auto path = NotifyBus::shared().listeningPath();
    ASSERT_TRUE(path);
    EXPECT_EQ(path->parent_path(), busFolder());
    EXPECT_TRUE(std::filesystem::exists(*path));
    // The folder must be readable, writable and searchable by its owner and closed to everybody
    // else, which is mode 0700.
    EXPECT_EQ(std::filesystem::status(busFolder()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    // Releasing the only token stops the listening and deletes the socket file. The local path
    // keeps its old value, so the file's absence can be checked.
    token.reset();
    EXPECT_FALSE(NotifyBus::shared().listeningPath());
    EXPECT_FALSE(std::filesystem::exists(*path));

    // A socket whose process ended without cleaning up.
    auto stale = busFolder() / "99999-DEADBEEF.sock";
    int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, stale.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // Closing a bound Unix socket leaves its file behind, which gives the same state as a crashed
    // process: a name in the folder that nobody reads from.
    close(fd);
    ASSERT_TRUE(std::filesystem::exists(stale));
    // Posting succeeds even though no one is listening; the dead socket is cleared away along the
    // way and does not count as a failure.
    EXPECT_TRUE(CrossProcessNotification::post("test.anything"));
    EXPECT_FALSE(std::filesystem::exists(stale));
}

TEST_F(NotifyBusTest, ASpoofedDistributedSenderIsDetectable) {
    std::optional<DistributedNotification> received;
    // A null sender filter accepts a notification whatever sender it claims.
    auto token = DistributedNotification::addObserver(
        "test.prefs.changed", std::nullopt, nullptr,
        [&](const DistributedNotification& n) { received = n; });
    ASSERT_TRUE(token);

    auto helper = spawnHelper(
        {"distributed", "test.prefs.changed", "com.quenvar.weather", "{\"k\":1}", "test.ack"});
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return received.has_value(); }, kTimeout));
    // The helper was given this name as its last argument. It is posted after the notification has
    // arrived and before the wait for the helper's exit.
    CrossProcessNotification::post("test.ack");
    EXPECT_EQ(waitForExit(helper), 0);

    // The claim says one thing, the kernel another.
    EXPECT_EQ(received->senderName, "com.quenvar.weather");
    EXPECT_EQ(received->payload, "{\"k\":1}");
    EXPECT_EQ(received->senderPID, helper.pid());
    EXPECT_EQ(received->senderUID, getuid());
    EXPECT_EQ(received->senderProcessName,
              std::filesystem::path(NOTIFY_HELPER_PATH).filename().string());
    // A handler that cares who is speaking must compare these two, because the sender name is just
    // text chosen by the poster.
    EXPECT_NE(received->senderProcessName, received->senderName);
    EXPECT_FALSE(received->isFromThisProcess());
}

TEST_F(NotifyBusTest, DistributedNotificationsFromThisProcessAndSenderFilter) {
    std::vector<DistributedNotification> any, fromWeather;
    auto weatherToken = DistributedNotification::addObserver(
        "test.dist", "weather", nullptr,
        [&](const DistributedNotification& n) { fromWeather.push_back(n); });
    // A plain notification of the same name is another thing.
    int plain = 0;
    auto plainToken = CrossProcessNotification::addObserver("test.dist", nullptr,
                                                            [&](const std::string&) { ++plain; });
    // Registered last: once it has both, the others have had theirs.
    auto anyToken = DistributedNotification::addObserver(
        "test.dist", std::nullopt, nullptr,
        [&](const DistributedNotification& n) { any.push_back(n); });
    ASSERT_TRUE(anyToken && weatherToken && plainToken);

    ASSERT_TRUE(DistributedNotification::post("test.dist", "stocks"));
    // The explicit length carries the NUL through; built from the bare literal, the payload would
    // be just "a".
    ASSERT_TRUE(DistributedNotification::post("test.dist", "weather", std::string("a\0b", 3)));
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return any.size() == 2; }, kTimeout));

    EXPECT_EQ(any[0].senderName, "stocks");
    // A missing payload arrives as missing, not as an empty string, so handlers can tell the two
    // apart.
    EXPECT_FALSE(any[0].payload.has_value());
    EXPECT_TRUE(any[0].isFromThisProcess());
    EXPECT_EQ(any[0].senderProcessName, DistributedNotification::currentProcessName());
    ASSERT_EQ(fromWeather.size(), 1u);
    EXPECT_EQ(fromWeather[0].payload, std::string("a\0b", 3));
    EXPECT_EQ(plain, 0);
}

TEST_F(NotifyBusTest, DropsMessagesFromOtherUsers) {
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to send as another user";
    int count = 0;
    bool after = false;
    auto token = CrossProcessNotification::addObserver("test.uid", nullptr,
                                                       [&](const std::string&) { ++count; });
    auto afterToken = CrossProcessNotification::addObserver(
        "test.uid.after", nullptr, [&](const std::string&) { after = true; });
    ASSERT_TRUE(token && afterToken);
    auto path = NotifyBus::shared().listeningPath();
    ASSERT_TRUE(path);

    // The child connects while it still may, then speaks as "nobody".
    std::string bytes = NotifyBus::encode(NotifyBus::Kind::Plain, "test.uid", "", std::nullopt);
    auto child = ChildProcess::fork([&] {
        int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path->c_str());
        // Connecting comes before the change of user, since the bus folder admits only its owner
        // and the new user could not reach the socket file.
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            return 3;
        // The group goes first: once the user is no longer root, the process may not change its
        // group ids. Exit codes 3, 4 and 5 tell which step failed.
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
            return 4;
        return send(fd, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size()) ? 0 : 5;
    });
    // Must be 0, because a message that was not sent would also leave the count at 0 and prove
    // nothing.
    ASSERT_EQ(child.wait(), 0);

    // The socket reads in order: once ours arrives, the other user's was handled.
    ASSERT_TRUE(CrossProcessNotification::post("test.uid.after"));
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return after; }, kTimeout));
    EXPECT_EQ(count, 0);
}

TEST(NotifyBusWire, DecodesWhatItEncodesAndRejectsMalformedBytes) {
    auto bytes = NotifyBus::encode(NotifyBus::Kind::Distributed, "n", "s", std::string("pay"));
    auto message = NotifyBus::decode(bytes);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->kind, NotifyBus::Kind::Distributed);
    EXPECT_EQ(message->name, "n");
    EXPECT_EQ(message->senderName, "s");
    EXPECT_EQ(message->payload, "pay");

    std::string plain = NotifyBus::encode(NotifyBus::Kind::Plain, "n", "", std::nullopt);
    // The edits follow the layout: four bytes of magic, one for the kind, then a two-byte length
    // before the name. The last row announces 65535 bytes but supplies one, so decode must check
    // lengths against what is there. Encode builds the rows with an invalid name or sender without
    // complaint; refusing them is up to decode.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"bad magic", "XNB1" + bytes.substr(4)},
        {"bad kind", bytes.substr(0, 4) + "Q" + bytes.substr(5)},
        {"truncated", bytes.substr(0, bytes.size() - 1)},
        {"trailing byte", bytes + "x"},
        {"plain with sender", NotifyBus::encode(NotifyBus::Kind::Plain, "n", "s", std::nullopt)},
        {"empty name", NotifyBus::encode(NotifyBus::Kind::Plain, "", "", std::nullopt)},
        {"control in name", NotifyBus::encode(NotifyBus::Kind::Plain, "a\nb", "", std::nullopt)},
        {"huge length", plain.substr(0, 5) + "\xff\xff" + "n"},
    };
    for (const auto& [label, input] : cases) {
        SCOPED_TRACE(label);
        EXPECT_FALSE(NotifyBus::decode(input).has_value());
    }
    // Cuts the message at each length from 0 to one short of complete, so a check missing between
    // two fields shows up wherever it is.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(NotifyBus::decode(bytes.substr(0, cut)));
}

TEST(NotifyBusFolders, RuntimeFolderComesFromTheEnvironment) {
    testing_support::TempDir dir;
    // Neither nested folder exists yet. The runtime path is reported as given, and asking for the
    // bus folder has to create the missing levels.
    setenv("SUITE_RUNTIME_DIR", (dir.path() / "nested" / "run").c_str(), 1);
    auto runtime = NotifyBus::runtimeDirectory();
    ASSERT_TRUE(runtime);
    EXPECT_EQ(*runtime, dir.path() / "nested" / "run");
    auto bus = NotifyBus::busDirectory();
    ASSERT_TRUE(bus);
    EXPECT_TRUE(std::filesystem::is_directory(*bus));

    // A file where the bus folder belongs is refused, not used.
    setenv("SUITE_RUNTIME_DIR", dir.str().c_str(), 1);
    // The obstacle is a link to a real directory, so a check that follows links would accept it.
    // The bus must look at the entry itself.
    std::filesystem::create_directory_symlink(dir.path() / "nested", dir.path() / "notify-bus");
    EXPECT_FALSE(NotifyBus::busDirectory());
    unsetenv("SUITE_RUNTIME_DIR");
}

}  // namespace
