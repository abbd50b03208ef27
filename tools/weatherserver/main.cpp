// The loopback forecast service from the command line, for demo runs of the
// weather app without a network:
//   weatherserver [--port N] [--fixtures DIR] [--delay SECONDS] [--fail STATUS]
// Prints the base address; point the app at it with SUITE_WEATHER_BASE_URL.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "WeatherServer.h"

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) {
    stopRequested = 1;
}
}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::filesystem::path fixtures = weatherserver::WeatherServer::defaultFixturesDirectory();
    double delay = 0;
    std::optional<int> failure;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--port" && hasValue)
            port = std::atoi(argv[++i]);
        else if (arg == "--fixtures" && hasValue)
            fixtures = argv[++i];
        else if (arg == "--delay" && hasValue)
            delay = std::atof(argv[++i]);
        else if (arg == "--fail" && hasValue)
            failure = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr,
                         "usage: weatherserver [--port N] [--fixtures DIR] [--delay SECONDS] "
                         "[--fail STATUS]\n");
            return 2;
        }
    }
    weatherserver::WeatherServer server(fixtures);
    server.setDelay(delay);
    server.setFailureStatus(failure);
    if (!server.start(port)) {
        std::fprintf(stderr, "weatherserver: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("%s\n", server.baseURL().c_str());
    std::fflush(stdout);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!stopRequested)
        pause();
    server.stop();
    return 0;
}
