#pragma once
// The watch's end of the link, for the watch-peer tool and tests: connects
// to the phone's session socket, refuses a session of another user
// (SO_PEERCRED), records every frame it receives (and, when asked, appends
// each as a JSON line to a file), and sends messages to the phone.
// Thread-safe; frames are read on a thread of its own.

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace watch {

class Peer {
  public:
    explicit Peer(std::filesystem::path socketPath);
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // One attempt; false when nobody listens or the session is another user's.
    bool connect();
    void close();
    bool isConnected() const;

    void setRecordPath(std::optional<std::filesystem::path> path);

    // Sends {"kind": "message", "payload": message}; the payload may be any
    // JSON (the phone drops what is not an object).
    bool sendMessage(const nlohmann::json& message);

    // The frames received so far ({"kind", "payload"}), in order.
    std::vector<nlohmann::json> received() const;
    std::vector<nlohmann::json> received(const std::string& kind) const;
    size_t receivedCount() const;
    // Waits (real time) until count frames arrived; for the command-line tool.
    bool waitForFrames(size_t count, double timeoutSeconds);

  private:
    void readLoop(int fd);

    std::filesystem::path socketPath_;
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    int fd_ = -1;
    int stopPipe_[2] = {-1, -1};
    std::thread reader_;
    std::vector<nlohmann::json> frames_;
    std::optional<std::filesystem::path> recordPath_;
};

}  // namespace watch
