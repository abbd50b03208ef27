#pragma once
// A view an app serves to another process (the lock-screen host): a Unix
// stream socket <runtime dir>/remote-views/<service>.sock in a folder only the
// user may enter (0700), the socket itself 0600. A connecting peer is checked
// by the credentials the kernel gives (SO_PEERCRED): one of another user is
// refused. Messages are JSON objects, one a line, both ways. The app side
// runs a listening thread and hands each host's messages to the main queue;
// the host side (MQRemoteViewClient) reads and writes in its own thread.

#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "base/Error.h"

// One host's connection, as the app sees it.
class MQRemoteViewConnection {
  public:
    explicit MQRemoteViewConnection(int fd) : fd_(fd) {}
    // Writes one message; false once the host has gone. Any thread.
    bool send(const nlohmann::json& message);
    void close();
    pid_t peerPID() const { return peerPID_; }

  private:
    friend class MQRemoteViewService;
    std::mutex mutex_;
    int fd_;
    pid_t peerPID_ = 0;
};

class MQRemoteViewService {
  public:
    // What the app does with one host: its messages and its end, on the main queue.
    struct Session {
        std::function<void(const nlohmann::json& message)> onMessage;
        std::function<void()> onClose;
    };
    using SessionFactory = std::function<Session(std::shared_ptr<MQRemoteViewConnection>)>;

    // Messages longer than this end the connection.
    static constexpr size_t MaxMessageSize = 32 << 20;

    // <runtime dir>/remote-views/<service>.sock; none for a name that is not a plain word.
    static std::optional<std::filesystem::path> socketPath(const std::string& serviceName);
    static base::Result<std::unique_ptr<MQRemoteViewService>> start(const std::string& serviceName,
                                                                    SessionFactory factory);
    ~MQRemoteViewService();
    MQRemoteViewService(const MQRemoteViewService&) = delete;
    MQRemoteViewService& operator=(const MQRemoteViewService&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // How many peers were turned away for their credentials.
    int64_t refusedPeerCount() const { return refused_; }

  private:
    MQRemoteViewService(std::filesystem::path path, int listenFD, SessionFactory factory);
    void run();

    std::filesystem::path path_;
    ino_t socketInode_ = 0;
    dev_t socketDevice_ = 0;
    int listenFD_;
    int wakeFDs_[2] = {-1, -1};
    SessionFactory factory_;
    std::atomic<int64_t> refused_{0};
    std::thread thread_;
};

// The host's end of a connection.
class MQRemoteViewClient {
  public:
    static base::Result<std::unique_ptr<MQRemoteViewClient>> connect(
        const std::string& serviceName);
    explicit MQRemoteViewClient(int fd) : fd_(fd) {}
    ~MQRemoteViewClient();
    MQRemoteViewClient(const MQRemoteViewClient&) = delete;
    MQRemoteViewClient& operator=(const MQRemoteViewClient&) = delete;

    bool send(const nlohmann::json& message);
    // The next message, waiting up to `timeout` seconds; none on timeout or once
    // the app closed the connection (isClosed()).
    std::optional<nlohmann::json> receive(double timeout);
    bool isClosed() const { return closed_; }

  private:
    int fd_;
    bool closed_ = false;
    std::string buffer_;
};
