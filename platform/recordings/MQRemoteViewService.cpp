/*
 * Carries JSON lines between an app and its host processes over a Unix socket. On the app side
 * start() binds the socket and one thread polls it, splits the incoming bytes into messages and
 * queues them on the main queue for each host's session. Replies go out through the connection
 * object from any thread, under its mutex, which also guards the descriptor against being closed
 * during a write. The client side has no thread: receive() does the reading when it is called.
 */
#include "recordings/MQRemoteViewService.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "base/DispatchQueue.h"
#include "base/NotifyBus.h"
#include "recordings/MQLog.h"

namespace {

constexpr const char* kLogFile = "MQRemoteViewService";

base::Error serviceError(const std::string& what) {
    return base::Error("MQRemoteViewServiceErrorDomain", 1, {{base::Error::kDescriptionKey, what}});
}

// The name becomes a file name, so slashes and a leading dot are refused; "../x" fails on both
// counts.
bool isPlainWord(const std::string& name) {
    if (name.empty() || name.size() > 64)
        return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.'))
            return false;
    return name.front() != '.';
}

// A folder of ours only we may enter; made when missing.
bool ensurePrivateFolder(const std::filesystem::path& path) {
    // A folder left by an earlier run is accepted here, but still has to pass the checks below.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    // lstat does not follow links, so a symbolic link at this path fails the directory test.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    // 0077 covers the group's and others' bits: a folder of mode 0755 leaves 0055 and is tightened
    // to 0700.
    if ((info.st_mode & 0077) != 0 && ::chmod(path.c_str(), 0700) != 0)
        return false;
    return true;
}

// A stream socket and the address of the service's socket file.
struct Endpoint {
    std::filesystem::path path;
    sockaddr_un address{};
    int fd = -1;
};

// On success the caller owns the open descriptor and must close it. An empty path becomes an error
// here, so callers can pass the result of socketPath() straight in.
base::Result<Endpoint> makeEndpoint(const std::optional<std::filesystem::path>& path,
                                    const std::string& serviceName) {
    if (!path)
        return serviceError("no place for the service " + serviceName);
    Endpoint endpoint;
    endpoint.path = *path;
    endpoint.address.sun_family = AF_UNIX;
    const std::string text = path->string();
    // The terminating zero has to fit too: with Linux's 108-byte sun_path the longest path is 107
    // bytes.
    if (text.size() >= sizeof(endpoint.address.sun_path))
        return serviceError("the socket path is too long");
    std::memcpy(endpoint.address.sun_path, text.c_str(), text.size() + 1);
    endpoint.fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (endpoint.fd < 0)
        return serviceError(std::strerror(errno));
    return endpoint;
}

// A stream send may take only part of the bytes, so it goes on from where the last one stopped.
// MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that could end the
// process.
bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// --- App side -------------------------------------------------------------------------------

bool MQRemoteViewConnection::send(const nlohmann::json& message) {
    // Held for the whole write, so messages from two threads cannot mix and the service thread
    // cannot close the descriptor halfway.
    std::lock_guard lock(mutex_);
    if (fd_ < 0)
        return false;
    // dump() escapes line breaks inside strings, so the added one is the only one in the message.
    return writeAll(fd_, message.dump() + "\n");
}

// Only shuts the stream down. The service thread then reads the end, closes the descriptor and
// queues onClose, so the number cannot be reused while that thread still polls it.
void MQRemoteViewConnection::close() {
    std::lock_guard lock(mutex_);
    if (fd_ >= 0)
        ::shutdown(fd_, SHUT_RDWR);
}

std::optional<std::filesystem::path> MQRemoteViewService::socketPath(
    const std::string& serviceName) {
    if (!isPlainWord(serviceName))
        return std::nullopt;
    auto runtime = base::NotifyBus::runtimeDirectory();
    if (!runtime)
        return std::nullopt;
    return *runtime / "remote-views" / (serviceName + ".sock");
}

base::Result<std::unique_ptr<MQRemoteViewService>> MQRemoteViewService::start(
    const std::string& serviceName,
    SessionFactory factory) {
    auto path = socketPath(serviceName);
    // For a refused name the path is empty and this is skipped; makeEndpoint() then reports the
    // error, so the path is set from there on.
    if (path && !ensurePrivateFolder(path->parent_path()))
        return serviceError("the service folder is not private: " + path->parent_path().string());
    auto endpoint = makeEndpoint(path, serviceName);
    if (!endpoint)
        return endpoint.error();
    int fd = endpoint->fd;
    auto address = endpoint->address;
    // A socket left by an earlier run of the app is replaced.
    ::unlink(path->c_str());
    // With this mask bind creates the socket file as 0600 from the start, with no moment of wider
    // access before the chmod. The mask belongs to the whole process, so it is put back at once.
    mode_t previous = ::umask(0177);
    int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::umask(previous);
    if (bound != 0 || ::chmod(path->c_str(), 0600) != 0 || ::listen(fd, 8) != 0) {
        // The text is taken before close(), which may change errno.
        auto error = serviceError(std::strerror(errno));
        ::close(fd);
        return error;
    }
    return std::unique_ptr<MQRemoteViewService>(
        new MQRemoteViewService(*path, fd, std::move(factory)));
}

MQRemoteViewService::MQRemoteViewService(std::filesystem::path path,
                                         int listenFD,
                                         SessionFactory factory)
    : path_(std::move(path)), listenFD_(listenFD), factory_(std::move(factory)) {
    struct stat info {};
    if (::lstat(path_.c_str(), &info) == 0) {
        // Device and inode identify this very file, so the destructor can tell it from a later one
        // at the same path.
        socketInode_ = info.st_ino;
        socketDevice_ = info.st_dev;
    }
    if (::pipe2(wakeFDs_, O_CLOEXEC) != 0)
        wakeFDs_[0] = wakeFDs_[1] = -1;
    // Started last, because run() uses the descriptors and the factory set up above.
    thread_ = std::thread([this] { run(); });
}

MQRemoteViewService::~MQRemoteViewService() {
    // The byte makes the pipe readable and ends the poll in run(). The thread is joined before the
    // descriptors it uses are closed.
    if (wakeFDs_[1] >= 0)
        (void)!::write(wakeFDs_[1], "x", 1);
    if (thread_.joinable())
        thread_.join();
    ::close(listenFD_);
    for (int fd : wakeFDs_)
        if (fd >= 0)
            ::close(fd);
    // Only our own socket file: a later service of the same name may have replaced it.
    struct stat info {};
    if (::lstat(path_.c_str(), &info) == 0 && info.st_ino == socketInode_ &&
        info.st_dev == socketDevice_)
        ::unlink(path_.c_str());
}

void MQRemoteViewService::run() {
    struct Peer {
        std::shared_ptr<MQRemoteViewConnection> connection;
        // Empty until the factory's result is stored in it on the main queue.
        std::shared_ptr<Session> session;
        std::string buffer;
    };
    std::map<int, Peer> peers;
    auto main = base::DispatchQueue::main();
    // Clears fd_ under the lock before closing, so a later send() returns false and cannot write
    // to an unrelated file that got the same number.
    auto closePeer = [&](int fd) {
        auto& peer = peers[fd];
        {
            std::lock_guard lock(peer.connection->mutex_);
            peer.connection->fd_ = -1;
        }
        ::close(fd);
        // Copied because the erase below destroys the peer, while the queued block still needs the
        // session.
        auto session = peer.session;
        main->async([session] {
            if (session->onClose)
                session->onClose();
        });
        peers.erase(fd);
    };
    while (true) {
        // Rebuilt each round: entry 0 is the wake pipe, entry 1 the listening socket, and hosts
        // start at 2.
        std::vector<pollfd> fds = {{wakeFDs_[0], POLLIN, 0}, {listenFD_, POLLIN, 0}};
        for (const auto& [fd, peer] : peers)
            fds.push_back({fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents)
            break;
        if (fds[1].revents & POLLIN) {
            int fd = ::accept4(listenFD_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                ucred credentials{};
                socklen_t size = sizeof credentials;
                if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
                    credentials.uid != ::geteuid()) {
                    ++refused_;
                    MQLog(MQLogCategory::LockScreen, MQLogLevelWarning, kLogFile,
                          "refused a host of user " + std::to_string(credentials.uid));
                    ::close(fd);
                } else {
                    Peer peer;
                    peer.connection = std::make_shared<MQRemoteViewConnection>(fd);
                    peer.connection->peerPID_ = credentials.pid;
                    peer.session = std::make_shared<Session>();
                    auto connection = peer.connection;
                    auto session = peer.session;
                    auto factory = factory_;
                    // Queued before any message of this host, so with blocks run in order the
                    // session is filled in before onMessage is looked up. The block holds its own
                    // copy of the factory, as it may run after the service is gone.
                    main->async([connection, session, factory] { *session = factory(connection); });
                    peers.emplace(fd, std::move(peer));
                }
            }
        }
        // A host accepted in this round is not in fds yet; its data is read in the next one.
        for (size_t i = 2; i < fds.size(); ++i) {
            if (!fds[i].revents)
                continue;
            int fd = fds[i].fd;
            char chunk[65536];
            ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0 && !(n < 0 && errno == EINTR)) {
                closePeer(fd);
                continue;
            }
            auto& peer = peers[fd];
            // An interrupted read gives -1, which adds no bytes here.
            peer.buffer.append(chunk, static_cast<size_t>(std::max<ssize_t>(0, n)));
            size_t end;
            // One read may hold several messages or a part of one: after {"a":1}, a line break and
            // {"b, the first is queued and {"b waits in the buffer.
            while ((end = peer.buffer.find('\n')) != std::string::npos) {
                auto message = nlohmann::json::parse(peer.buffer.substr(0, end), nullptr, false);
                peer.buffer.erase(0, end + 1);
                // A line that is not a JSON object is skipped and the connection stays open.
                if (message.is_discarded() || !message.is_object())
                    continue;
                auto session = peer.session;
                main->async([session, message] {
                    if (session->onMessage)
                        session->onMessage(message);
                });
            }
            // Complete lines are already taken out, so this measures only the unfinished one,
            // against 32 << 20 = 33554432 bytes.
            if (peer.buffer.size() > MaxMessageSize)
                closePeer(fd);
        }
    }
    for (auto it = peers.begin(); it != peers.end();) {
        int fd = it->first;
        // Stepped on first, because closePeer() erases the entry and that would invalidate the
        // iterator.
        ++it;
        closePeer(fd);
    }
}

// --- Host side ------------------------------------------------------------------------------

base::Result<std::unique_ptr<MQRemoteViewClient>> MQRemoteViewClient::connect(
    const std::string& serviceName) {
    auto endpoint = makeEndpoint(MQRemoteViewService::socketPath(serviceName), serviceName);
    if (!endpoint)
        return endpoint.error();
    int fd = endpoint->fd;
    auto address = endpoint->address;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        auto error = serviceError("cannot reach " + serviceName + ": " + std::strerror(errno));
        ::close(fd);
        return error;
    }
    return std::make_unique<MQRemoteViewClient>(fd);
}

MQRemoteViewClient::~MQRemoteViewClient() {
    ::close(fd_);
}

bool MQRemoteViewClient::send(const nlohmann::json& message) {
    return !closed_ && writeAll(fd_, message.dump() + "\n");
}

// Messages already buffered are returned before closed_ is looked at, so those that came just
// before the app hung up are not lost.
std::optional<nlohmann::json> MQRemoteViewClient::receive(double timeout) {
    while (true) {
        size_t end = buffer_.find('\n');
        if (end != std::string::npos) {
            auto message = nlohmann::json::parse(buffer_.substr(0, end), nullptr, false);
            buffer_.erase(0, end + 1);
            if (!message.is_discarded() && message.is_object())
                return message;
            continue;
        }
        if (closed_)
            return std::nullopt;
        pollfd p{fd_, POLLIN, 0};
        // poll counts in milliseconds: 1.5 s becomes 1500, and 0 only checks what is there.
        int ready = ::poll(&p, 1, static_cast<int>(timeout * 1000));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        char chunk[65536];
        ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            closed_ = true;
            continue;
        }
        buffer_.append(chunk, static_cast<size_t>(n));
        if (buffer_.size() > MQRemoteViewService::MaxMessageSize) {
            closed_ = true;
            return std::nullopt;
        }
    }
}
