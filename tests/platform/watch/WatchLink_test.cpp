// The watch link between the phone's session and a peer in this process:
// activation, the private socket, transfers held until a peer connects and
// delivered in order, the latest context to every new peer, and messages
// from the peer (dictionaries only) to the delegate.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "base/Clock.h"
#include "base/Date.h"
#include "base/DispatchQueue.h"
#include "base/RunLoop.h"
#include "support/TempDir.h"
#include "watch/Peer.h"
#include "watch/Session.h"
#include "watch/WatchSettings.h"

namespace {

// Each test drives a live session on the main queue and pumps the main run loop until a condition
// holds, because activation, reachability and peer messages come back through delegate callbacks.
// The fixture points the runtime folder and settings file into its own temp directory before it
// builds the session, and most of the link tests then call activate() before a peer connects to
// the socket path. From there frames flow to the peer, where their kind and payload are checked,
// or values flow from the peer into the recording delegate. The timeout is only an upper bound on
// each wait.
constexpr double kTimeout = 10;

// Keeps what the session reports so that run loop predicates can poll it. Nothing is ever reset,
// so tests compare against totals since the start, and the error that comes with an activation is
// not recorded.
struct Delegate : watch::SessionDelegate {
    std::vector<watch::ActivationState> activations;
    std::vector<base::Value::Dictionary> messages;
    int reachabilityChanges = 0;
    void sessionActivationDidCompleteWithState(watch::Session&,
                                               watch::ActivationState state,
                                               const std::optional<base::Error>&) override {
        activations.push_back(state);
    }
    void sessionReachabilityDidChange(watch::Session&) override { ++reachabilityChanges; }
    void sessionDidReceiveMessage(watch::Session&, const base::Value::Dictionary& m) override {
        messages.push_back(m);
    }
};

class WatchLinkTest : public testing::Test {
  protected:
    WatchLinkTest() {
        std::filesystem::create_directories(dir / "runtime");
        // This replaces the mode rather than adding to it, so the folder ends at 0700 whatever the
        // umask left.
        std::filesystem::permissions(dir / "runtime", std::filesystem::perms::owner_all);
        // Set before the session is constructed, so the session sees the temp folder whenever it
        // reads the variable. The environment belongs to the whole process, hence the unset in the
        // destructor.
        setenv("SUITE_RUNTIME_DIR", (dir / "runtime").c_str(), 1);
        watch::Session::Configuration configuration;
        configuration.delegateQueue = base::DispatchQueue::main();
        configuration.settingsPath = dir / "settings.json";
        session = std::make_shared<watch::Session>(configuration);
        session->setDelegate(delegate);
    }
    ~WatchLinkTest() override {
        // Dropped by hand because members are destroyed only after this body, when the variable
        // would already be gone.
        session.reset();
        unsetenv("SUITE_RUNTIME_DIR");
    }
    // The temporary stream closes at the end of the statement, so the text is on file before the
    // next read. Each call replaces the earlier content.
    void writeSettings(const std::string& json) { std::ofstream(dir / "settings.json") << json; }
    bool runUntil(const std::function<bool()>& predicate) {
        return base::RunLoop::main().runUntil(predicate, kTimeout);
    }
    // Waits for the callback, since the outcome arrives there and not from the call. The wait ends
    // on any recorded state, so it suits one activation per test.
    void activate() {
        session->activate();
        ASSERT_TRUE(runUntil([&] { return !delegate->activations.empty(); }));
        ASSERT_EQ(delegate->activations.back(), watch::ActivationState::Activated);
    }

    // Declared first and so destroyed last, after the session that uses paths inside it.
    testing_support::TempDir dir;
    std::shared_ptr<Delegate> delegate = std::make_shared<Delegate>();
    std::shared_ptr<watch::Session> session;
};

TEST_F(WatchLinkTest, ActivationListensOnAPrivateSocket) {
    EXPECT_EQ(session->activationState(), watch::ActivationState::NotActivated);
    // The returned optional holds a value when the context is refused and is empty on success,
    // which is why the transfer test asserts false on the same call.
    EXPECT_TRUE(session->updateApplicationContext({{"a", base::Value(1)}}).has_value())
        << "no context before activation";
    activate();
    struct stat info {};
    ASSERT_EQ(::stat(session->socketPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(session->socketPath().parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A second session cannot take over a live link.
    watch::Session::Configuration configuration;
    configuration.delegateQueue = base::DispatchQueue::main();
    // It gets no settings path, but finds the same runtime folder through the environment while
    // the fixture's session is still alive.
    auto second = std::make_shared<watch::Session>(configuration);
    auto secondDelegate = std::make_shared<Delegate>();
    second->setDelegate(secondDelegate);
    second->activate();
    ASSERT_TRUE(runUntil([&] { return !secondDelegate->activations.empty(); }));
    // A refused activation is still reported through the callback, with the state left at
    // NotActivated.
    EXPECT_EQ(secondDelegate->activations[0], watch::ActivationState::NotActivated);
}

TEST_F(WatchLinkTest, TransfersWaitForAPeerAndArriveInOrder) {
    activate();
    ASSERT_FALSE(session->updateApplicationContext({{"symbol", base::Value("OLD")}}));
    ASSERT_FALSE(session->updateApplicationContext({{"symbol", base::Value("ALPH")}}));
    session->transferUserInfo({{"timestamp", base::Value(base::Date(10))}});
    session->transferCurrentComplicationUserInfo({{"timestamp", base::Value(base::Date(20))}});
    session->wakeWatchApp("com.quenvar.stocks.watchapp");
    // The two user infos and the wake are counted; the context is not, as it is a single slot that
    // a newer value overwrites.
    EXPECT_EQ(session->outstandingTransferCount(), 3u);

    watch::Peer peer(session->socketPath());
    ASSERT_TRUE(peer.connect());
    // Four frames: one context, although two were set, plus the three transfers.
    ASSERT_TRUE(runUntil([&] { return peer.receivedCount() == 4; }));
    auto frames = peer.received();
    EXPECT_EQ(frames[0]["kind"], "applicationContext");
    EXPECT_EQ(frames[0]["payload"]["symbol"], "ALPH") << "only the latest context";
    EXPECT_EQ(frames[1]["kind"], "userInfo");
    EXPECT_EQ(frames[1]["payload"]["timestamp"], base::Date(10).iso8601());
    EXPECT_EQ(frames[2]["kind"], "complicationUserInfo");
    EXPECT_EQ(frames[3]["kind"], "wake");
    EXPECT_EQ(frames[3]["payload"]["bundleIdentifier"], "com.quenvar.stocks.watchapp");
    // The peer can have its frames before the delegate callback has run on the main queue, so this
    // needs its own wait.
    ASSERT_TRUE(
        runUntil([&] { return session->isReachable() && delegate->reachabilityChanges == 1; }));
    EXPECT_EQ(session->outstandingTransferCount(), 0u);

    // A peer that comes later gets the context again, not the delivered transfers.
    peer.close();
    // The session must notice the closed connection first, or the next peer would connect while
    // the old one still counts as reachable.
    ASSERT_TRUE(runUntil([&] { return !session->isReachable(); }));
    watch::Peer later(session->socketPath());
    ASSERT_TRUE(later.connect());
    ASSERT_TRUE(runUntil([&] { return later.receivedCount() == 1; }));
    EXPECT_EQ(later.received()[0]["kind"], "applicationContext");
}

TEST_F(WatchLinkTest, OnlyDictionaryMessagesReachTheDelegate) {
    activate();
    watch::Peer peer(session->socketPath());
    ASSERT_TRUE(peer.connect());
    ASSERT_TRUE(peer.sendMessage(nlohmann::json::array({1, 2})));
    ASSERT_TRUE(peer.sendMessage("text"));
    ASSERT_TRUE(peer.sendMessage({{"DJTickoraMessageSyncPreferences", false}}));
    ASSERT_TRUE(runUntil([&] { return delegate->messages.size() == 1; }));
    // Lets work that is still queued run before counting again; otherwise a late array or string
    // delivery would go unnoticed.
    base::RunLoop::main().runUntilIdle();
    ASSERT_EQ(delegate->messages.size(), 1u);
    EXPECT_TRUE(delegate->messages[0].count("DJTickoraMessageSyncPreferences"));

    // The phone's messages need a connected peer.
    session->sendMessage({{"hello", base::Value(true)}});
    // No context or transfer was set in this test, so the message is the first frame the peer
    // sees.
    ASSERT_TRUE(runUntil([&] { return peer.receivedCount() == 1; }));
    EXPECT_EQ(peer.received()[0]["kind"], "message");
}

TEST_F(WatchLinkTest, SettingsFileGivesPairingAndVersion) {
    EXPECT_FALSE(session->isPaired()) << "no file, no watch";
    // The file is written after the session was built and without activation, so each query has to
    // reflect the file as it is now.
    writeSettings(R"({"paired": true, "watchAppInstalled": true, "systemVersion": "2.1.3"})");
    EXPECT_TRUE(session->isPaired());
    EXPECT_TRUE(session->isWatchAppInstalled());
    // One byte per part: 2.1.3 becomes 2 << 16 | 1 << 8 | 3.
    EXPECT_EQ(session->settings().systemVersion, 0x020103u);
    writeSettings(R"({"paired": "yes", "watchAppInstalled": true})");
    EXPECT_FALSE(session->isPaired()) << "a flag of the wrong type counts as false";
    EXPECT_FALSE(session->isWatchAppInstalled()) << "no app without a paired watch";
    writeSettings("{not json");
    EXPECT_FALSE(session->isPaired());

    // Missing parts count as zero, so "1.2" gives 0x010200. Each part has to fit a byte, which
    // rules out 256, and an empty text, a trailing dot, a fourth part or a leading letter gives no
    // version at all.
    struct Case {
        const char* text;
        std::optional<uint32_t> version;
    } cases[] = {{"1.2", 0x010200u},      {"2", 0x020000u},     {"10.0.1", 0x0a0001u},
                 {"", std::nullopt},      {"2.", std::nullopt}, {"1.2.3.4", std::nullopt},
                 {"256.0", std::nullopt}, {"v2", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(watch::WatchSettings::parseVersion(c.text), c.version) << c.text;
}

}  // namespace
