/*
 * Connects to a Unix socket and gathers the frames that arrive on it. A reader thread feeds the
 * bytes to a LinkChannel, stores each whole frame under the mutex and wakes waiters, while callers
 * send messages and read copies of the stored frames. A pipe tells the reader to stop, and close
 * joins it before releasing the descriptors.
 */
#include "watch/Peer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

#include "watch/LinkChannel.h"

namespace watch {

Peer::Peer(std::filesystem::path socketPath) : socketPath_(std::move(socketPath)) {}

Peer::~Peer() {
    close();
}

bool Peer::connect() {
    close();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An equal size is refused too, because the terminating null needs a byte of sun_path.
    if (socketPath_.native().size() >= sizeof address.sun_path)
        return false;
    std::strcpy(address.sun_path, socketPath_.c_str());
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        !LinkChannel::peerIsSameUser(fd)) {
        ::close(fd);
        return false;
    }
    // Made before the thread starts, because readLoop polls the read end from its first pass.
    if (::pipe2(stopPipe_, O_CLOEXEC) != 0) {
        ::close(fd);
        return false;
    }
    std::lock_guard lock(mutex_);
    fd_ = fd;
    reader_ = std::thread([this, fd] { readLoop(fd); });
    return true;
}

void Peer::close() {
    std::thread reader;
    {
        std::lock_guard lock(mutex_);
        // Taken out under the lock but joined without it: the reader locks the same mutex to store
        // a frame, so joining while holding it could deadlock.
        reader = std::move(reader_);
    }
    if (stopPipe_[1] >= 0) {
        char byte = 1;
        (void)!::write(stopPipe_[1], &byte, 1);
    }
    if (reader.joinable())
        reader.join();
    std::lock_guard lock(mutex_);
    // Closed only after the join, so the reader cannot poll a descriptor number that has been
    // reused. Resetting to -1 lets close run again, as connect and the destructor do.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    for (int& end : stopPipe_) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

bool Peer::isConnected() const {
    std::lock_guard lock(mutex_);
    return fd_ >= 0;
}

void Peer::setRecordPath(std::optional<std::filesystem::path> path) {
    std::lock_guard lock(mutex_);
    recordPath_ = std::move(path);
}

bool Peer::sendMessage(const nlohmann::json& message) {
    std::lock_guard lock(mutex_);
    if (fd_ < 0)
        return false;
    // Writing under the lock keeps frames from concurrent senders from mixing on the stream.
    return LinkChannel::writeFrame(fd_, LinkChannel::encode(LinkChannel::kMessage, message));
}

void Peer::readLoop(int fd) {
    LinkChannel channel;
    char buffer[4096];
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // The stop pipe is looked at before the socket, so a steady flow of data cannot delay
        // close.
        if (fds[1].revents)
            break;
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        channel.append(buffer, static_cast<size_t>(n));
        // Drains every whole frame from this read; a partial one stays in the channel for the
        // next.
        while (auto frame = channel.nextFrame()) {
            std::lock_guard lock(mutex_);
            if (recordPath_) {
                // The stream closes at the end of this block, before waiters are notified, so a
                // woken waiter can already find the line in the record.
                std::ofstream out(*recordPath_, std::ios::app);
                out << frame->dump() << "\n";
            }
            frames_.push_back(std::move(*frame));
            arrived_.notify_all();
        }
        if (channel.failed())
            break;
    }
}

std::vector<nlohmann::json> Peer::received() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

std::vector<nlohmann::json> Peer::received(const std::string& kind) const {
    std::lock_guard lock(mutex_);
    std::vector<nlohmann::json> matching;
    for (const auto& frame : frames_) {
        // Indexing a const object needs the key to exist, which nextFrame ensures before handing
        // out a frame.
        if (frame["kind"] == kind)
            matching.push_back(frame);
    }
    return matching;
}

size_t Peer::receivedCount() const {
    std::lock_guard lock(mutex_);
    return frames_.size();
}

// The count is a total, not a number of new frames: with 3 stored, pass 4 to wait for one more.
// Returns at once if the total is already reached, and false on timeout.
bool Peer::waitForFrames(size_t count, double timeoutSeconds) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                             [&] { return frames_.size() >= count; });
}

}  // namespace watch
