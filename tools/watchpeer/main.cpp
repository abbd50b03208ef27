// watchpeer: the watch's end of the link for running the stocks app by hand.
// Usage: watchpeer [--socket PATH] [--record FILE] [--send JSON]... [--lifetime SECONDS]
// Connects to the phone's session (retrying until the lifetime ends), prints
// every frame it receives as a JSON line (and appends it to FILE), sends each
// --send message after connecting and every line typed on standard input.

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "watch/Peer.h"
#include "watch/WatchSettings.h"

int main(int argc, char** argv) {
    std::optional<std::filesystem::path> socket;
    std::optional<std::filesystem::path> record;
    std::vector<nlohmann::json> messages;
    double lifetime = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc && arg != "--help") {
            std::cerr << "watchpeer: " << arg << " needs a value\n";
            return 2;
        }
        if (arg == "--socket") {
            socket = argv[++i];
        } else if (arg == "--record") {
            record = argv[++i];
        } else if (arg == "--lifetime") {
            lifetime = std::atof(argv[++i]);
        } else if (arg == "--send") {
            auto message = nlohmann::json::parse(argv[++i], nullptr, false);
            if (message.is_discarded()) {
                std::cerr << "watchpeer: --send needs JSON\n";
                return 2;
            }
            messages.push_back(message);
        } else {
            std::cerr << "usage: watchpeer [--socket PATH] [--record FILE] [--send JSON]... "
                         "[--lifetime SECONDS]\n";
            return arg == "--help" ? 0 : 2;
        }
    }
    if (!socket) {
        auto folder = watch::watchDirectory();
        if (!folder) {
            std::cerr << "watchpeer: no runtime folder\n";
            return 1;
        }
        socket = *folder / "link.sock";
    }
    watch::Peer peer(*socket);
    peer.setRecordPath(record);
    auto start = std::chrono::steady_clock::now();
    auto expired = [&] {
        return lifetime > 0 &&
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >=
                   lifetime;
    };
    while (!peer.connect()) {
        if (expired()) {
            std::cerr << "watchpeer: no session at " << socket->string() << "\n";
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::cerr << "watchpeer: connected to " << socket->string() << "\n";
    for (const auto& message : messages)
        peer.sendMessage(message);
    size_t printed = 0;
    std::string line;
    bool readsInput = true;
    while (!expired() && peer.isConnected()) {
        peer.waitForFrames(printed + 1, 0.2);
        auto frames = peer.received();
        for (; printed < frames.size(); ++printed)
            std::cout << frames[printed].dump() << std::endl;
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (readsInput && ::poll(&in, 1, 0) > 0 && (in.revents & (POLLIN | POLLHUP))) {
            // The end of the input ends sending, not recording.
            if (!std::getline(std::cin, line)) {
                readsInput = false;
                continue;
            }
            auto message = nlohmann::json::parse(line, nullptr, false);
            if (message.is_discarded())
                std::cerr << "watchpeer: not JSON: " << line << "\n";
            else
                peer.sendMessage(message);
        }
    }
    return 0;
}
