#pragma once
// The phone's end of the watch link. Activated, it listens on a Unix socket
// (<runtime dir>/watch/link.sock unless configured; the folder 0700, the
// socket 0600) for the watch peer, refuses a peer of another user (SO_PEERCRED)
// and keeps one peer at a time. It replaces the application context, queues
// user-info and complication transfers and wake requests until a peer takes
// them (in order; the latest context goes to every peer that connects), and
// passes the peer's messages to the delegate. Pairing and installation come
// from the watch settings file. Thread-safe; the delegate hears everything on
// the delegate queue (its own serial queue unless configured).

#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "base/Error.h"
#include "base/Value.h"
#include "watch/LinkChannel.h"
#include "watch/SessionDelegate.h"
#include "watch/WatchSettings.h"

namespace base {
class DispatchQueue;
}

namespace watch {

class Session : public std::enable_shared_from_this<Session> {
  public:
    static constexpr const char* kErrorDomain = "WatchLinkErrorDomain";
    enum ErrorCode : int64_t { ErrorNotActivated = 1, ErrorNotReachable = 2, ErrorSocket = 3 };

    struct Configuration {
        std::optional<std::filesystem::path> socketPath;     // none: the default
        std::optional<std::filesystem::path> settingsPath;   // none: WatchSettings::defaultPath()
        std::shared_ptr<base::DispatchQueue> delegateQueue;  // none: a queue of the session's own
    };

    // Whether this platform has a watch link (it does).
    static bool isSupported() { return true; }
    static std::shared_ptr<Session> defaultSession();
    // For tests: the next defaultSession() uses this configuration; the old one is closed.
    static void resetDefaultSession(Configuration configuration = {});

    explicit Session(Configuration configuration = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    std::shared_ptr<SessionDelegate> delegate() const;
    void setDelegate(std::weak_ptr<SessionDelegate> delegate);

    // Starts listening; the delegate hears the outcome.
    void activate();
    ActivationState activationState() const { return state_.load(); }
    // Stops listening and drops the peer; the delegate hears that the session
    // became inactive and deactivated.
    void deactivate();

    bool isPaired() const;
    bool isWatchAppInstalled() const;
    WatchSettings settings() const;
    // A peer is connected.
    bool isReachable() const { return reachable_.load(); }
    std::filesystem::path socketPath() const;

    // Errors when the session is not activated.
    [[nodiscard]] std::optional<base::Error> updateApplicationContext(
        const base::Value::Dictionary& context);
    base::Value::Dictionary applicationContext() const;
    void transferUserInfo(const base::Value::Dictionary& userInfo);
    void transferCurrentComplicationUserInfo(const base::Value::Dictionary& userInfo);
    // Only to a connected peer; the error handler (on the delegate queue) hears otherwise.
    void sendMessage(const base::Value::Dictionary& message,
                     std::function<void(const base::Error&)> errorHandler = nullptr);
    // Asks the watch to start the app extension of the identifier.
    void wakeWatchApp(const std::string& bundleIdentifier);
    // Transfers and wake requests no peer has taken yet.
    size_t outstandingTransferCount() const;

  private:
    void deliver(std::function<void(Session&, SessionDelegate&)> call);
    void enqueue(std::string frame);
    void runServer();
    void acceptPeer();
    void readPeer();
    void flushLocked();
    void dropPeerLocked();
    void wakeServer();
    bool startListening(std::optional<base::Error>& error);
    void stopServer();

    Configuration configuration_;
    std::shared_ptr<base::DispatchQueue> queue_;
    std::weak_ptr<SessionDelegate> delegate_;
    mutable std::mutex delegateMutex_;

    std::atomic<ActivationState> state_{ActivationState::NotActivated};
    std::atomic<bool> reachable_{false};

    mutable std::mutex mutex_;
    base::Value::Dictionary context_;
    bool hasContext_ = false;
    bool contextSent_ = false;
    std::deque<std::string> outbox_;
    int listenFD_ = -1;
    int peerFD_ = -1;
    int wakePipe_[2] = {-1, -1};
    bool stopping_ = false;
    std::thread server_;
    std::filesystem::path boundPath_;
    LinkChannel channel_;
};

}  // namespace watch
