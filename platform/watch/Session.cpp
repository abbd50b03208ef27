/*
 * Runs one Unix socket link to a watch peer from a single server thread. Callers on other threads
 * change the context or the outbox under mutex_, then write a byte to a pipe; the server thread
 * wakes from poll, and only it accepts, reads and writes to the peer. What the peer sends, and
 * changes in its reachability, travel the other way through deliver(), which hands them to the
 * delegate queue. Frames may be queued before activation or without a peer: they stay in the
 * outbox until a write succeeds. Methods ending in Locked expect the caller to hold mutex_.
 */
#include "watch/Session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "base/DispatchQueue.h"
#include "base/Json.h"
#include "base/Logger.h"
#include "base/Make.h"
#include "base/SelfReference.h"

namespace watch {

namespace {

// Covers the instance and its configuration together, so a reset cannot fall between the check and
// the creation in defaultSession().
std::mutex defaultMutex;
std::shared_ptr<Session> defaultInstance;
Session::Configuration defaultConfiguration;

const base::Logger& logger() {
    static const base::Logger log("com.quenvar.watchlink", "Session");
    return log;
}

// Refuses a path that does not fit with its terminating zero, because the copy below takes size()
// + 1 bytes. Where sun_path has 108 bytes, as on Linux, the longest accepted path has 107.
bool fillAddress(const std::filesystem::path& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    if (text.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

// Reads errno, so it must be called before close() or another system call can overwrite it.
base::Error socketError(const std::string& what) {
    return base::Error::withDescription(Session::kErrorDomain, Session::ErrorSocket,
                                        what + ": " + std::strerror(errno));
}

}  // namespace

std::shared_ptr<Session> Session::defaultSession() {
    std::lock_guard lock(defaultMutex);
    if (!defaultInstance)
        defaultInstance = std::make_shared<Session>(defaultConfiguration);
    return defaultInstance;
}

void Session::resetDefaultSession(Configuration configuration) {
    std::shared_ptr<Session> old;
    {
        std::lock_guard lock(defaultMutex);
        old = std::move(defaultInstance);
        defaultInstance = nullptr;
        defaultConfiguration = std::move(configuration);
    }
    // Stopped after defaultMutex is released: stopServer() waits for the server thread, and
    // callers of defaultSession() should not wait with it.
    if (old)
        old->stopServer();
}

Session::Session(Configuration configuration)
    : configuration_(std::move(configuration)),
      queue_(configuration_.delegateQueue ? configuration_.delegateQueue
                                          : base::make<base::DispatchQueue>("watch.session")) {}

Session::~Session() {
    stopServer();
}

// The delegate is held weakly. The result is null once it is gone, and otherwise keeps it alive
// while the caller uses it.
std::shared_ptr<SessionDelegate> Session::delegate() const {
    std::lock_guard lock(delegateMutex_);
    return delegate_.lock();
}

void Session::setDelegate(std::weak_ptr<SessionDelegate> delegate) {
    std::lock_guard lock(delegateMutex_);
    delegate_ = std::move(delegate);
}

WatchSettings Session::settings() const {
    return WatchSettings::load(configuration_.settingsPath ? configuration_.settingsPath
                                                           : WatchSettings::defaultPath());
}

bool Session::isPaired() const {
    return settings().paired;
}

bool Session::isWatchAppInstalled() const {
    return settings().watchAppInstalled;
}

std::filesystem::path Session::socketPath() const {
    if (configuration_.socketPath)
        return *configuration_.socketPath;
    auto folder = watchDirectory();
    return folder ? *folder / "link.sock" : std::filesystem::path();
}

// Looks the delegate up when the block runs, not when it is queued, so a delegate replaced in
// between gets the call. With no delegate at that moment the event is dropped, not kept for a
// later one.
void Session::deliver(std::function<void(Session&, SessionDelegate&)> call) {
    queue_->async(base::weakBlock(this, [call](const auto& self) {
        if (auto delegate = self->delegate())
            call(*self, *delegate);
    }));
}

void Session::activate() {
    // The socket is set up on the delegate queue, so activate() itself reports nothing. Activating
    // a session that already listens succeeds again and calls the delegate again.
    queue_->async(base::weakBlock(this, [](const auto& self) {
        std::optional<base::Error> error;
        bool listening = self->startListening(error);
        // The state turns with the delegate's call, so both are seen together.
        ActivationState state =
            listening ? ActivationState::Activated : ActivationState::NotActivated;
        // Stored before the delegate runs, so the delegate can already call
        // updateApplicationContext() from this callback.
        self->state_ = state;
        if (auto delegate = self->delegate())
            delegate->sessionActivationDidCompleteWithState(*self, state, error);
    }));
}

// The server is stopped on the caller's thread before the two delegate calls are queued. The
// outbox and the context are kept, and go to a peer that connects after a later activation.
void Session::deactivate() {
    stopServer();
    state_ = ActivationState::NotActivated;
    deliver([](Session& s, SessionDelegate& d) { d.sessionDidBecomeInactive(s); });
    deliver([](Session& s, SessionDelegate& d) { d.sessionDidDeactivate(s); });
}

bool Session::startListening(std::optional<base::Error>& error) {
    std::lock_guard lock(mutex_);
    // A descriptor of 0 or more marks a session that already listens; starting again is a success
    // and leaves the socket alone.
    if (listenFD_ >= 0)
        return true;
    auto path = socketPath();
    sockaddr_un address{};
    if (path.empty() || !fillAddress(path, address)) {
        error = base::Error::withDescription(kErrorDomain, ErrorSocket,
                                             "No usable path for the watch link's socket.");
        return false;
    }
    // The folder must be ours and closed to others.
    struct stat folder {};
    // The mask picks out the group and other bits: 0700 & 077 is 0 and passes, 0750 & 077 is 050
    // and is refused. Whoever can write to the folder could replace the socket file in it.
    if (::stat(path.parent_path().c_str(), &folder) != 0 || folder.st_uid != ::geteuid() ||
        (folder.st_mode & 077) != 0) {
        error = base::Error::withDescription(kErrorDomain, ErrorSocket,
                                             "The watch link's folder is not private.");
        return false;
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = socketError("socket");
        return false;
    }
    int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    if (bound != 0 && errno == EADDRINUSE) {
        // A socket left by a session that is gone is removed; a live one is not taken over.
        int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // A connection succeeds only when someone is listening; a socket file left behind by a
        // dead process refuses it.
        bool live = probe >= 0 &&
                    ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (probe >= 0)
            ::close(probe);
        struct stat existing {};
        // lstat does not follow a symbolic link, so only a real socket file gets as far as unlink.
        // A regular file at this path is left in place and activation fails.
        if (live || ::lstat(path.c_str(), &existing) != 0 || !S_ISSOCK(existing.st_mode)) {
            ::close(fd);
            error = base::Error::withDescription(kErrorDomain, ErrorSocket,
                                                 "Another session holds the watch link.");
            return false;
        }
        ::unlink(path.c_str());
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            error = socketError("bind");
            ::close(fd);
            return false;
        }
    } else if (bound != 0) {
        error = socketError("bind");
        ::close(fd);
        return false;
    }
    // The mode is set before listen(), as nobody can connect until then. The pipe must not block:
    // the server drains it until a read fails, and a caller waking the server must not hang on a
    // full pipe.
    if (::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 4) != 0 ||
        ::pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = socketError("listen");
        ::close(fd);
        ::unlink(path.c_str());
        return false;
    }
    // Set only after every step that can fail, because listenFD_ is what startListening() and
    // stopServer() check to tell whether the session is running.
    listenFD_ = fd;
    boundPath_ = path;
    stopping_ = false;
    // mutex_ is still held here, so the new thread waits at its first lock until this method
    // returns. It uses a plain this, which is why the destructor has to stop and join it.
    server_ = std::thread([this] { runServer(); });
    return true;
}

// Takes the thread out under the lock but joins it without, since runServer() needs mutex_ to see
// stopping_. The descriptors are closed only after the join, so the thread cannot poll a closed or
// reused number. Does nothing when not listening. Must not run on the server thread, which would
// then join itself.
void Session::stopServer() {
    std::thread server;
    {
        std::lock_guard lock(mutex_);
        if (listenFD_ < 0)
            return;
        stopping_ = true;
        server = std::move(server_);
    }
    // poll() waits without a timeout, so stopping_ alone would go unnoticed until a peer did
    // something.
    wakeServer();
    if (server.joinable())
        server.join();
    std::lock_guard lock(mutex_);
    dropPeerLocked();
    ::close(listenFD_);
    listenFD_ = -1;
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
    wakePipe_[0] = wakePipe_[1] = -1;
    ::unlink(boundPath_.c_str());
}

// Locks mutex_ itself, so callers must have released it first. The result of the write is ignored
// because a full pipe already holds a pending wake-up. Without a pipe there is no server to wake,
// and queued work waits for the next start.
void Session::wakeServer() {
    std::lock_guard lock(mutex_);
    int fd = wakePipe_[1];
    if (fd >= 0) {
        char byte = 1;
        (void)!::write(fd, &byte, 1);
    }
}

void Session::runServer() {
    for (;;) {
        pollfd fds[3];
        nfds_t count = 0;
        int peer;
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
            // The positions are fixed: the pipe at 0, the listening socket at 1, and the peer at 2
            // only when there is one. They are copied under the lock so that poll() can wait
            // without it.
            fds[count++] = {wakePipe_[0], POLLIN, 0};
            fds[count++] = {listenFD_, POLLIN, 0};
            peer = peerFD_;
            if (peer >= 0)
                fds[count++] = {peer, POLLIN, 0};
        }
        if (::poll(fds, count, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents) {
            char buffer[64];
            // Empties the pipe, or poll() would return at once again. Several wake-ups may merge
            // into one pass, which is enough because flushLocked() sends all that is queued.
            while (::read(fds[0].fd, buffer, sizeof buffer) > 0) {
            }
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
            flushLocked();
        }
        if (fds[1].revents & POLLIN)
            acceptPeer();
        // Any event counts, hang-up and error included, since recv() then tells what happened. The
        // peer may have been dropped or replaced earlier in this pass; readPeer() looks at peerFD_
        // again and does not block.
        if (count > 2 && fds[2].revents)
            readPeer();
    }
}

// The newest peer wins: it replaces a connected one. It gets a new channel, so bytes left from the
// old peer cannot mix with its own, and contextSent_ is cleared so that it receives the context
// too.
void Session::acceptPeer() {
    int fd = ::accept4(listenFD_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    uid_t uid = 0;
    // Checked before any state changes, so a refused connection does not displace the current
    // peer.
    if (!LinkChannel::peerIsSameUser(fd, &uid)) {
        logger().error("Refused a watch peer of user " + std::to_string(uid) + ".");
        ::close(fd);
        return;
    }
    bool wasReachable;
    {
        std::lock_guard lock(mutex_);
        dropPeerLocked();
        peerFD_ = fd;
        channel_ = LinkChannel();
        contextSent_ = false;
        // exchange() returns the former value, so the delegate is told when a peer arrives where
        // there was none, not when one peer replaces another.
        wasReachable = reachable_.exchange(true);
        flushLocked();
    }
    if (!wasReachable)
        deliver([](Session& s, SessionDelegate& d) { d.sessionReachabilityDidChange(s); });
}

void Session::readPeer() {
    char buffer[4096];
    std::vector<base::Value::Dictionary> messages;
    bool lost = false;
    {
        std::lock_guard lock(mutex_);
        if (peerFD_ < 0)
            return;
        // Takes at most 4096 bytes a time. What remains makes poll() return again, so 10000
        // waiting bytes need at least three passes.
        ssize_t n = ::recv(peerFD_, buffer, sizeof buffer, MSG_DONTWAIT);
        // Zero means the peer closed its end. EAGAIN and EINTR only mean that nothing was read
        // this time, and the peer is kept.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            lost = true;
        } else if (n > 0) {
            channel_.append(buffer, static_cast<size_t>(n));
            while (auto frame = channel_.nextFrame()) {
                const auto& payload = (*frame)["payload"];
                // Only dictionaries are messages; anything else is dropped.
                if ((*frame)["kind"] == LinkChannel::kMessage && payload.is_object())
                    messages.push_back(base::fromJSONObject(payload).asDictionary());
                else
                    logger().info("Dropped a watch frame that is not a message dictionary.");
            }
            lost = channel_.failed();
        }
        if (lost) {
            logger().info(channel_.failed() ? "The watch peer sent a malformed frame; dropped it."
                                            : "The watch peer went away.");
            dropPeerLocked();
            reachable_ = false;
        }
    }
    // Queued after the lock is released and ahead of the reachability change, so messages read
    // before the peer was lost, or before a malformed frame, are still passed on first.
    for (auto& message : messages) {
        deliver(
            [message](Session& s, SessionDelegate& d) { d.sessionDidReceiveMessage(s, message); });
    }
    if (lost)
        deliver([](Session& s, SessionDelegate& d) { d.sessionReachabilityDidChange(s); });
}

// Leaves reachable_ to the caller, because acceptPeer() drops one peer only to install the next.
void Session::dropPeerLocked() {
    if (peerFD_ >= 0)
        ::close(peerFD_);
    peerFD_ = -1;
}

// Sends the context ahead of the queued frames. Without a peer it does nothing, and everything
// waits for the next one.
void Session::flushLocked() {
    if (peerFD_ < 0)
        return;
    if (hasContext_ && !contextSent_) {
        if (!LinkChannel::writeFrame(
                peerFD_, LinkChannel::encode(LinkChannel::kApplicationContext,
                                             base::toJSONObject(base::Value(context_))))) {
            logger().info("The watch peer stopped reading; dropped it.");
            dropPeerLocked();
            reachable_ = false;
            return;
        }
        contextSent_ = true;
    }
    while (!outbox_.empty()) {
        if (!LinkChannel::writeFrame(peerFD_, outbox_.front())) {
            dropPeerLocked();
            reachable_ = false;
            return;
        }
        // Removed only after a successful write, so a frame that failed stays at the front and is
        // the first queued frame for the next peer.
        outbox_.pop_front();
    }
}

void Session::enqueue(std::string frame) {
    {
        std::lock_guard lock(mutex_);
        outbox_.push_back(std::move(frame));
    }
    wakeServer();
}

std::optional<base::Error> Session::updateApplicationContext(
    const base::Value::Dictionary& context) {
    if (activationState() != ActivationState::Activated)
        return base::Error::withDescription(kErrorDomain, ErrorNotActivated,
                                            "The watch link is not activated.");
    {
        std::lock_guard lock(mutex_);
        // Replaces the stored context instead of queuing it: of two updates made before the server
        // wakes, only the second is sent. Success means stored, whether or not a peer is
        // connected.
        context_ = context;
        hasContext_ = true;
        contextSent_ = false;
    }
    wakeServer();
    return std::nullopt;
}

base::Value::Dictionary Session::applicationContext() const {
    std::lock_guard lock(mutex_);
    return context_;
}

void Session::transferUserInfo(const base::Value::Dictionary& userInfo) {
    enqueue(LinkChannel::encode(LinkChannel::kUserInfo, base::toJSONObject(base::Value(userInfo))));
}

void Session::transferCurrentComplicationUserInfo(const base::Value::Dictionary& userInfo) {
    enqueue(LinkChannel::encode(LinkChannel::kComplicationUserInfo,
                                base::toJSONObject(base::Value(userInfo))));
}

void Session::sendMessage(const base::Value::Dictionary& message,
                          std::function<void(const base::Error&)> errorHandler) {
    if (!isReachable()) {
        // Without a handler an unreachable watch drops the message silently; it is not put in the
        // outbox.
        if (errorHandler) {
            auto error = base::Error::withDescription(kErrorDomain, ErrorNotReachable,
                                                      "The watch is not reachable.");
            queue_->async([errorHandler, error] { errorHandler(error); });
        }
        return;
    }
    enqueue(LinkChannel::encode(LinkChannel::kMessage, base::toJSONObject(base::Value(message))));
}

void Session::wakeWatchApp(const std::string& bundleIdentifier) {
    enqueue(LinkChannel::encode(LinkChannel::kWake, {{"bundleIdentifier", bundleIdentifier}}));
}

// Counts the whole outbox, so messages not yet written are included, while a waiting application
// context is not.
size_t Session::outstandingTransferCount() const {
    std::lock_guard lock(mutex_);
    return outbox_.size();
}

}  // namespace watch
