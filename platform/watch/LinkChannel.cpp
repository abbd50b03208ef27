/*
 * Turns messages into length-prefixed frames and back. Received bytes gather in a buffer through
 * append, and nextFrame is then called until it returns nothing, since one read may hold several
 * frames or part of one. A failure is permanent for the channel.
 */
#include "watch/LinkChannel.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <nlohmann/json.hpp>

namespace watch {

std::string LinkChannel::encode(const std::string& kind, const nlohmann::json& payload) {
    // Invalid UTF-8 is replaced instead of making dump throw.
    std::string body = nlohmann::json{{"kind", kind}, {"payload", payload}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
    // A body of 300 bytes gets the prefix 0, 0, 1, 44, as 300 = 1 * 256 + 44.
    uint32_t n = static_cast<uint32_t>(body.size());
    std::string frame;
    frame.push_back(static_cast<char>((n >> 24) & 0xff));
    frame.push_back(static_cast<char>((n >> 16) & 0xff));
    frame.push_back(static_cast<char>((n >> 8) & 0xff));
    frame.push_back(static_cast<char>(n & 0xff));
    return frame + body;
}

bool LinkChannel::writeFrame(int fd, const std::string& frame) {
    size_t done = 0;
    while (done < frame.size()) {
        // May send only part of the frame, hence the loop. MSG_NOSIGNAL turns a closed peer into
        // an error return instead of SIGPIPE.
        ssize_t n = ::send(fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool LinkChannel::peerIsSameUser(int fd, uid_t* peerUID) {
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials)
        return false;
    if (peerUID)
        *peerUID = credentials.uid;
    return credentials.uid == ::geteuid();
}

std::optional<nlohmann::json> LinkChannel::nextFrame() {
    if (failed_ || buffer_.size() < 4)
        return std::nullopt;
    auto byte = [&](size_t i) {
        // Where char is signed, a byte of 0x80 or more would otherwise sign-extend and spoil the
        // length.
        return static_cast<uint32_t>(static_cast<unsigned char>(buffer_[i]));
    };
    uint32_t n = (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
    // Checked before waiting for the body, so an oversized frame fails on its prefix alone.
    if (n > kMaxFrameSize) {
        failed_ = true;
        return std::nullopt;
    }
    if (buffer_.size() < 4 + n)
        return std::nullopt;
    // With exceptions off, bad JSON yields a discarded value, which fails the object check below.
    auto json = nlohmann::json::parse(buffer_.begin() + 4, buffer_.begin() + 4 + n, nullptr, false);
    buffer_.erase(0, 4 + n);
    if (!json.is_object() || !json.contains("kind") || !json["kind"].is_string()) {
        failed_ = true;
        return std::nullopt;
    }
    return json;
}

}  // namespace watch
