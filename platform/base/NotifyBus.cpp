/*
 * Carries notifications between one user's processes over Unix datagram sockets that share a
 * folder. A post is encoded once and sent to each ".sock" file there, the poster's own included;
 * receivers do the filtering by kind and name. The first observer opens this process's socket and
 * starts a listener thread, which checks the sender, decodes the datagram and passes it to
 * deliver() for dispatch on the observers' queues. Removing the last observer stops the thread and
 * deletes the socket file. The bus mutex guards the registrations and the listener, and must not
 * be held while the thread is joined.
 */
#include "base/NotifyBus.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "base/DispatchQueue.h"
#include "base/Logger.h"
#include "base/UUID.h"

namespace base {

namespace {

const Logger& logger() {
    static const Logger log("base", "notify");
    return log;
}

constexpr std::string_view kMagic = "SNB1";
// A datagram longer than this arrives cut short and is dropped by the listener.
constexpr size_t kReceiveBufferSize = 64 * 1024;
constexpr int kSendWaitMilliseconds = 250;

// The socket this process has in the bus folder, so that exit removes it.
std::mutex gListeningPathMutex;
std::string* gListeningPath = new std::string();  // never destroyed: read at exit

void setListeningPath(const std::string& path) {
    std::lock_guard lock(gListeningPathMutex);
    *gListeningPath = path;
}

// Compares first, because a new listener may have recorded its own path while the old one was
// still being stopped.
void clearListeningPath(const std::string& path) {
    std::lock_guard lock(gListeningPathMutex);
    if (*gListeningPath == path)
        gListeningPath->clear();
}

void removeListeningPathAtExit() {
    // Only tries the lock, so a thread holding it cannot hang the exit. A file left behind is
    // removed by the next poster whose connection to it is refused.
    std::unique_lock lock(gListeningPathMutex, std::try_to_lock);
    if (lock.owns_lock() && !gListeningPath->empty())
        ::unlink(gListeningPath->c_str());
}

bool fillAddress(const std::filesystem::path& path, sockaddr_un& address) {
    const std::string& text = path.native();
    // The terminating zero must fit too: where sun_path has 108 bytes, a path of 107 is accepted
    // and one of 108 refused.
    if (text.size() >= sizeof(address.sun_path))
        return false;
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

// A folder that is ours alone: made with mode 0700, and refused when it is a
// link, someone else's, or (unless we may fix it) open to others.
bool ensurePrivateDirectory(const std::filesystem::path& path, bool fixMode) {
    // An existing entry is not an error yet; the checks below decide whether it can be used.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        logger().error("cannot make " + path.string() + ": " + std::strerror(errno));
        return false;
    }
    struct stat info;
    // lstat does not follow links, so a link to a folder fails the S_ISDIR test.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        logger().error(path.string() + " is not a folder");
        return false;
    }
    if (info.st_uid != ::getuid()) {
        logger().error(path.string() + " belongs to another user");
        return false;
    }
    // Any permission bit for group or others counts: 0755 & 077 is 055, so such a folder is
    // tightened to 0700 or refused.
    if ((info.st_mode & 077) != 0) {
        if (!fixMode || ::chmod(path.c_str(), 0700) != 0) {
            logger().error(path.string() + " is open to other users");
            return false;
        }
    }
    return true;
}

// Low byte first: 300 (0x012C) is written as 2C 01. Higher bits are cut off, so the value must be
// below 65536.
void appendU16(std::string& out, size_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void appendU32(std::string& out, size_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// Takes fields off the front of bytes. Once set, failed stays set, so a caller can read several
// fields in a row and test it once at the end.
struct Reader {
    std::string_view bytes;
    bool failed = false;

    // Little-endian, the reverse of appendU16 and appendU32. The width must not exceed 8, the size
    // of the result.
    uint64_t number(size_t width) {
        if (bytes.size() < width) {
            failed = true;
            return 0;
        }
        uint64_t value = 0;
        for (size_t i = 0; i < width; ++i)
            value |= uint64_t(static_cast<unsigned char>(bytes[i])) << (8 * i);
        bytes.remove_prefix(width);
        return value;
    }
    std::string_view take(uint64_t length) {
        if (failed || bytes.size() < length) {
            failed = true;
            return {};
        }
        auto part = bytes.substr(0, length);
        bytes.remove_prefix(length);
        return part;
    }
};

}  // namespace

struct NotifyBus::Registration {
    uint64_t id;
    Kind kind;
    std::string name;
    std::shared_ptr<DispatchQueue> queue;
    Block block;
    // Cleared on removal, so that blocks already queued for this registration do nothing.
    std::atomic<bool> alive{true};
};

struct NotifyBus::Listener {
    int socket = -1;
    // An eventfd that ends the thread's endless poll when the listener must stop.
    int wake = -1;
    std::filesystem::path path;
    std::atomic<bool> stopping{false};
    std::thread thread;
};

NotifyBus::NotifyBus() = default;
NotifyBus::~NotifyBus() = default;

NotifyBus& NotifyBus::shared() {
    // Never destroyed: its listener thread may still run while the process exits.
    static NotifyBus* bus = new NotifyBus();
    return *bus;
}

// MARK: - Folders and names

std::optional<std::filesystem::path> NotifyBus::runtimeDirectory() {
    // Tries SUITE_RUNTIME_DIR, then an absolute XDG_RUNTIME_DIR, then a folder per user in /tmp. A
    // configured folder that cannot be used gives no result instead of moving on to the next
    // choice, where this process would not meet those using the configured one.
    std::error_code error;
    if (const char* configured = std::getenv("SUITE_RUNTIME_DIR"); configured && *configured) {
        std::filesystem::path path(configured);
        std::filesystem::create_directories(path, error);
        if (!std::filesystem::is_directory(path, error))
            return std::nullopt;
        return path;
    }
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && xdg[0] == '/') {
        std::filesystem::path path(xdg);
        if (!std::filesystem::is_directory(path, error) && !ensurePrivateDirectory(path, false))
            return std::nullopt;
        return path;
    }
    // A shared /tmp: anyone could have made this folder first.
    std::filesystem::path path = "/tmp/suite-runtime-" + std::to_string(::getuid());
    if (!ensurePrivateDirectory(path, false))
        return std::nullopt;
    return path;
}

std::optional<std::filesystem::path> NotifyBus::busDirectory() {
    auto runtime = runtimeDirectory();
    if (!runtime)
        return std::nullopt;
    auto path = *runtime / "notify-bus";
    // Here the mode may be corrected, unlike that of the runtime folder around it, which may not
    // be ours to change.
    if (!ensurePrivateDirectory(path, true))
        return std::nullopt;
    return path;
}

bool NotifyBus::isValidSenderName(std::string_view name) {
    if (name.size() > kMaxNameLength)
        return false;
    for (char c : name) {
        // Printable ASCII only. Bytes above 0x7F fail whether char is signed (negative, so below
        // 0x20) or unsigned (above 0x7E).
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return true;
}

bool NotifyBus::isValidName(std::string_view name) {
    return !name.empty() && isValidSenderName(name);
}

std::string NotifyBus::processName(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::error_code error;
    // The link gives the full file name, whereas comm, the fallback below, is cut to 15 characters
    // by the kernel. If neither can be read, the result is empty.
    auto exe = std::filesystem::read_symlink(proc + "/exe", error);
    if (!error) {
        std::string name = exe.filename().string();
        constexpr std::string_view kDeleted = " (deleted)";
        // Linux adds this suffix to the link once the running program's file has been removed or
        // replaced, as an update does.
        if (name.ends_with(kDeleted))
            name.erase(name.size() - kDeleted.size());
        if (!name.empty())
            return name;
    }
    std::ifstream comm(proc + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

std::string NotifyBus::currentProcessName() {
    return processName(::getpid());
}

// MARK: - Wire form

std::string NotifyBus::encode(Kind kind,
                              std::string_view name,
                              std::string_view senderName,
                              const std::optional<std::string>& payload) {
    // Layout: magic, kind (1 byte), name length (2) and name, sender length (2) and sender,
    // payload flag (1), payload length (4) and payload. The name "abc" with no sender or payload
    // takes 4+1+2+3+2+1+4 = 17 bytes. Nothing is validated here; post() does that first. A change
    // here needs the same change in decode().
    std::string out(kMagic);
    out.push_back(static_cast<char>(kind));
    appendU16(out, name.size());
    out.append(name);
    appendU16(out, senderName.size());
    out.append(senderName);
    // The flag tells an empty payload from none, as both have length 0.
    out.push_back(payload ? 1 : 0);
    appendU32(out, payload ? payload->size() : 0);
    if (payload)
        out.append(*payload);
    return out;
}

std::optional<NotifyBus::Message> NotifyBus::decode(std::string_view bytes) {
    Reader reader{bytes};
    // Input shorter than the magic gives an empty view, which fails this comparison too.
    if (reader.take(kMagic.size()) != kMagic)
        return std::nullopt;
    Message message;
    auto kind = reader.number(1);
    if (kind != uint8_t(Kind::Plain) && kind != uint8_t(Kind::Distributed))
        return std::nullopt;
    message.kind = static_cast<Kind>(kind);
    message.name = std::string(reader.take(reader.number(2)));
    message.senderName = std::string(reader.take(reader.number(2)));
    auto hasPayload = reader.number(1);
    auto payloadSize = reader.number(4);
    // A read past the end of the header shows up here, and the size is checked before the payload
    // is copied.
    if (reader.failed || hasPayload > 1 || payloadSize > kMaxPayloadSize)
        return std::nullopt;
    if (!hasPayload && payloadSize != 0)
        return std::nullopt;
    if (hasPayload)
        message.payload = std::string(reader.take(payloadSize));
    // Bytes left over after the payload make the whole message invalid.
    if (reader.failed || !reader.bytes.empty())
        return std::nullopt;
    if (!isValidName(message.name) || !isValidSenderName(message.senderName))
        return std::nullopt;
    // The same rule as in post(): a plain notification carries neither sender name nor payload.
    if (message.kind == Kind::Plain && (!message.senderName.empty() || message.payload))
        return std::nullopt;
    return message;
}

// MARK: - Posting

namespace {

// One datagram to one socket of the folder. A socket file nobody is bound to
// any more (its process ended) is removed.
void sendTo(const std::filesystem::path& path, const std::string& bytes) {
    sockaddr_un address;
    if (!fillAddress(path, address))
        return;
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        // The file exists but no socket is bound to it. Other errors leave the file alone, since
        // its owner may still be running.
        if (errno == ECONNREFUSED)
            ::unlink(path.c_str());
        ::close(fd);
        return;
    }
    // A full queue is waited for at most twice, so one busy receiver delays the poster by about
    // 500 ms at worst.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // MSG_NOSIGNAL turns a broken connection into an error instead of a SIGPIPE that could end
        // the process.
        if (::send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL) >= 0)
            break;
        if (errno == ECONNREFUSED) {
            ::unlink(path.c_str());
            break;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            break;
        // The receiver's queue is full: give it a moment, never hang on it.
        pollfd entry{fd, POLLOUT, 0};
        if (::poll(&entry, 1, kSendWaitMilliseconds) <= 0) {
            logger().notice("dropped a notification for a busy receiver: " + path.string());
            break;
        }
    }
    ::close(fd);
}

}  // namespace

bool NotifyBus::post(Kind kind,
                     std::string_view name,
                     std::string_view senderName,
                     const std::optional<std::string>& payload) {
    if (!isValidName(name) || !isValidSenderName(senderName))
        return false;
    if (payload && payload->size() > kMaxPayloadSize)
        return false;
    if (kind == Kind::Plain && (!senderName.empty() || payload))
        return false;
    // From here on, true means that the notification was valid and the folder available, not that
    // anyone received it; sendTo() reports nothing back.
    auto folder = busDirectory();
    if (!folder)
        return false;
    const std::string bytes = encode(kind, name, senderName, payload);
    std::error_code error;
    for (std::filesystem::directory_iterator it(*folder, error), end; !error && it != end;
         it.increment(error)) {
        const auto& path = it->path();
        // Matches the extension startListener() gives its sockets; other files in the folder are
        // left alone.
        if (path.extension() == ".sock")
            sendTo(path, bytes);
    }
    return true;
}

// MARK: - Observing

std::shared_ptr<ObserverToken> NotifyBus::addObserver(Kind kind,
                                                      std::string_view name,
                                                      std::shared_ptr<DispatchQueue> queue,
                                                      Block block) {
    if (!isValidName(name) || !block)
        return nullptr;
    auto registration = std::make_shared<Registration>();
    registration->kind = kind;
    registration->name = std::string(name);
    registration->queue = queue ? std::move(queue) : DispatchQueue::main();
    registration->block = std::move(block);
    {
        // Held across startListener(), so two first observers cannot both open a socket. A message
        // that arrives before the registration is added is not lost either, because deliver()
        // waits for this lock.
        std::lock_guard lock(mutex_);
        if (!listener_) {
            auto folder = busDirectory();
            if (folder)
                listener_ = startListener(*folder);
            if (!listener_)
                return nullptr;
        }
        registration->id = nextID_++;
        registrations_.push_back(registration);
    }
    uint64_t id = registration->id;
    // The token keeps only the id and reaches the bus through shared(), which works at any time
    // because that bus is never destroyed.
    return std::make_shared<ObserverToken>([id] { NotifyBus::shared().removeRegistration(id); });
}

void NotifyBus::removeRegistration(uint64_t id) {
    // Moved out under the lock but stopped after it is released: joining the thread with the lock
    // held would deadlock if it were waiting for the lock in deliver().
    std::unique_ptr<Listener> finished;
    {
        std::lock_guard lock(mutex_);
        std::erase_if(registrations_, [id](const auto& registration) {
            if (registration->id != id)
                return false;
            registration->alive = false;
            return true;
        });
        // Nobody left to hear: leave the bus, so posters stop writing to us.
        if (registrations_.empty())
            finished = std::move(listener_);
    }
    if (finished)
        stopListener(std::move(finished));
}

std::optional<std::filesystem::path> NotifyBus::listeningPath() const {
    std::lock_guard lock(mutex_);
    if (!listener_)
        return std::nullopt;
    return listener_->path;
}

void NotifyBus::deliver(Message message) {
    std::vector<std::shared_ptr<Registration>> matching;
    {
        // Only the matching is done under the lock. The blocks go to their queues afterwards and
        // do not run on the listener thread's stack.
        std::lock_guard lock(mutex_);
        for (const auto& registration : registrations_) {
            if (registration->kind == message.kind && registration->name == message.name)
                matching.push_back(registration);
        }
    }
    if (matching.empty())
        return;
    auto shared = std::make_shared<const Message>(std::move(message));
    for (auto& registration : matching) {
        registration->queue->async([registration, shared] {
            // Tested when the block's turn comes, as the observer may have been removed while it
            // was queued.
            if (registration->alive)
                registration->block(*shared);
        });
    }
}

// MARK: - The listener

std::unique_ptr<NotifyBus::Listener> NotifyBus::startListener(const std::filesystem::path& folder) {
    auto listener = std::make_unique<Listener>();
    auto random = UUID().uuidString().substr(0, 8);
    // The random part gives a listener restarted in the same process a new path, so removing the
    // old socket file cannot hit the new one. Process 4242 gets "4242-", eight characters and
    // ".sock".
    listener->path = folder / (std::to_string(::getpid()) + "-" + random + ".sock");
    sockaddr_un address;
    if (!fillAddress(listener->path, address)) {
        logger().error("runtime folder path too long for a socket: " + folder.string());
        return nullptr;
    }
    listener->socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener->socket < 0)
        return nullptr;
    int on = 1;
    // Credentials are switched on before bind makes the socket reachable; a datagram that came
    // without them would be dropped as another user's.
    if (::setsockopt(listener->socket, SOL_SOCKET, SO_PASSCRED, &on, sizeof(on)) != 0 ||
        ::bind(listener->socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        logger().error("cannot listen at " + listener->path.string() + ": " + std::strerror(errno));
        ::close(listener->socket);
        return nullptr;
    }
    listener->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (listener->wake < 0) {
        ::close(listener->socket);
        ::unlink(listener->path.c_str());
        return nullptr;
    }
    static std::once_flag atExit;
    // Listeners may come and go, but one exit handler is enough, as it reads the path current at
    // exit.
    std::call_once(atExit, [] { std::atexit(removeListeningPathAtExit); });
    setListeningPath(listener->path.native());
    // Started last, since the thread uses the socket, the eventfd and the listener itself from its
    // first step. It holds a plain pointer, so the listener must outlive it.
    listener->thread = std::thread(runListener, &shared(), listener.get());
    return listener;
}

void NotifyBus::stopListener(std::unique_ptr<Listener> listener) {
    // Set before the write, so that the thread finds the flag set when the eventfd wakes it.
    listener->stopping = true;
    uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(listener->wake, &one, sizeof(one));
    if (listener->thread.get_id() == std::this_thread::get_id())
        listener->thread.detach();
    else if (listener->thread.joinable())
        listener->thread.join();
    clearListeningPath(listener->path.native());
    ::unlink(listener->path.c_str());
    ::close(listener->socket);
    ::close(listener->wake);
}

void NotifyBus::runListener(NotifyBus* bus, Listener* listener) {
    std::vector<char> buffer(kReceiveBufferSize);
    // Room for the credentials and up to 16 descriptors, aligned so that the headers can be read
    // in place.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred)) + CMSG_SPACE(16 * sizeof(int))];
    const uid_t ownUID = ::getuid();
    while (!listener->stopping) {
        pollfd entries[2] = {{listener->socket, POLLIN, 0}, {listener->wake, POLLIN, 0}};
        if (::poll(entries, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (listener->stopping)
            break;
        // Empties the socket before polling again; with nothing left, recvmsg fails and ends this
        // inner loop.
        while (true) {
            iovec io{buffer.data(), buffer.size()};
            // Built afresh for each datagram, because recvmsg overwrites the control length with
            // what it received.
            msghdr header{};
            header.msg_iov = &io;
            header.msg_iovlen = 1;
            header.msg_control = control;
            header.msg_controllen = sizeof(control);
            // Close-on-exec keeps a descriptor that comes along from leaking into a program
            // started before it is closed below.
            ssize_t size = ::recvmsg(listener->socket, &header, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
            if (size < 0)
                break;

            std::optional<ucred> credentials;
            for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
                if (c->cmsg_level != SOL_SOCKET)
                    continue;
                if (c->cmsg_type == SCM_CREDENTIALS && c->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
                    ucred value;
                    // Copied out because control data need not be aligned for the structure.
                    std::memcpy(&value, CMSG_DATA(c), sizeof(value));
                    credentials = value;
                } else if (c->cmsg_type == SCM_RIGHTS) {
                    // Nobody is meant to pass us descriptors; do not keep them.
                    size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
                    for (size_t i = 0; i < count; ++i) {
                        int fd;
                        std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
                        ::close(fd);
                    }
                }
            }
            // Comes after the control data is handled, so descriptors attached to a truncated
            // datagram are closed as well.
            if (header.msg_flags & MSG_TRUNC)
                continue;
            // The uid comes from the control data the kernel attaches, not from the message's own
            // bytes.
            if (!credentials || credentials->uid != ownUID) {
                logger().notice("dropped a notification from another user");
                continue;
            }
            auto message = decode(std::string_view(buffer.data(), static_cast<size_t>(size)));
            if (!message) {
                logger().notice("dropped a malformed notification");
                continue;
            }
            message->senderPID = credentials->pid;
            message->senderUID = credentials->uid;
            // Looked up for distributed notifications only. The name is empty if the sender has
            // already exited and its /proc entry is gone.
            if (message->kind == Kind::Distributed)
                message->senderProcessName = processName(credentials->pid);
            bus->deliver(std::move(*message));
        }
    }
}

}  // namespace base
