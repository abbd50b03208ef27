#include "loopback/ServerRunner.h"

#include <httplib.h>

namespace loopback {

ServerRunner::ServerRunner() = default;

ServerRunner::~ServerRunner() {
    stop();
}

int ServerRunner::start(int port, const Setup& setup) {
    if (running_)
        return port_;
    auto server = std::make_unique<httplib::Server>();
    setup(*server);
    int bound = port ? (server->bind_to_port("127.0.0.1", port) ? port : -1)
                     : server->bind_to_any_port("127.0.0.1");
    if (bound <= 0)
        return 0;
    server_ = std::move(server);
    listenEnded_ = false;
    thread_ = std::thread([this, server = server_.get()] {
        server->listen_after_bind();
        listenEnded_ = true;
    });
    // The loop marks itself running as it begins; a loop that ends at once
    // (its socket failed) never does, so the wait ends with it too.
    while (!server_->is_running() && !listenEnded_)
        std::this_thread::yield();
    if (!server_->is_running()) {
        thread_.join();
        server_.reset();
        return 0;
    }
    port_ = bound;
    running_ = true;
    return port_;
}

std::string ServerRunner::address() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void ServerRunner::stop() {
    if (!server_)
        return;
    server_->stop();
    if (thread_.joinable())
        thread_.join();
    server_.reset();
    running_ = false;
}

}  // namespace loopback
