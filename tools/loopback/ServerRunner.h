#pragma once
// Serves a cpp-httplib server on 127.0.0.1 on a thread of its own, for the
// loopback fixture services: start binds a given port or any free one and
// returns once the server listens (a stop before that would be lost and its
// join would hang); stop ends listening, lets answers under way finish and
// joins. Each start serves a fresh server that the caller sets up. Not a
// server itself: it knows no paths.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace loopback {

class ServerRunner {
  public:
    using Setup = std::function<void(httplib::Server&)>;

    ServerRunner();
    ~ServerRunner();
    ServerRunner(const ServerRunner&) = delete;
    ServerRunner& operator=(const ServerRunner&) = delete;

    // Serves a new server, given its handlers and options by `setup`, on
    // 127.0.0.1:port (0: any free port). Answers the port, or 0 when it
    // cannot be bound. While running, answers the port it serves.
    int start(int port, const Setup& setup);
    void stop();
    bool isRunning() const { return running_; }
    // The port last served (kept after a stop); 0 before any.
    int port() const { return port_; }
    // "http://127.0.0.1:<port>".
    std::string address() const;

  private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> listenEnded_{false};
    int port_ = 0;
};

}  // namespace loopback
