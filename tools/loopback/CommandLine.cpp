#include "loopback/CommandLine.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace loopback {
namespace {

volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int) {
    stopRequested = 1;
}

}  // namespace

void announceAndWaitForStop(const std::vector<std::string>& addresses, double lifetimeSeconds) {
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    for (const std::string& address : addresses)
        std::printf("%s\n", address.c_str());
    std::fflush(stdout);
    // The signal may land on any of the server's threads, so the flag is
    // polled rather than waited for with pause().
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(lifetimeSeconds);
    while (!stopRequested && (lifetimeSeconds <= 0 || std::chrono::steady_clock::now() < end))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

}  // namespace loopback
