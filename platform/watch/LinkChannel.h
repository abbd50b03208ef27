#pragma once
// The wire of the watch link: a stream Unix socket carrying frames of a
// 4-byte big-endian length and a JSON object {"kind": …, "payload": {…}}.
// Frames over kMaxFrameSize end the connection. Both ends check with
// SO_PEERCRED that the other end runs as the same user. Helpers only; the
// session and the peer own the sockets.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace watch {

class LinkChannel {
  public:
    static constexpr size_t kMaxFrameSize = 1 << 20;

    // Kinds of frames. Phone to watch: the first five; watch to phone: message.
    static constexpr const char* kApplicationContext = "applicationContext";
    static constexpr const char* kUserInfo = "userInfo";
    static constexpr const char* kComplicationUserInfo = "complicationUserInfo";
    static constexpr const char* kMessage = "message";
    static constexpr const char* kWake = "wake";

    static std::string encode(const std::string& kind, const nlohmann::json& payload);
    // Writes the whole frame (blocking); false when the connection failed.
    static bool writeFrame(int fd, const std::string& frame);
    // Whether the process at the other end of the socket runs as this user.
    static bool peerIsSameUser(int fd, uid_t* peerUID = nullptr);

    // Collects bytes and hands out whole frames.
    void append(const char* bytes, size_t length) { buffer_.append(bytes, length); }
    // The next whole frame; none when more bytes are needed. Sets failed()
    // for an oversized frame or one that is not a JSON object with a kind.
    std::optional<nlohmann::json> nextFrame();
    bool failed() const { return failed_; }

  private:
    std::string buffer_;
    bool failed_ = false;
};

}  // namespace watch
