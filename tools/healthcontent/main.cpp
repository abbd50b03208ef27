// The loopback recommended-apps service from the command line, for demo runs of the
// health app without a network:
//   healthcontent [--port N] [--delay MS] [--fail] [--no-items]
// Prints the two base addresses; point the app at them with
// SUITE_ASSETS_BASE_URL and SUITE_STORE_BASE_URL.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "HealthContentServer.h"
#include "loopback/CommandLine.h"

int main(int argc, char** argv) {
    int port = 0;
    int delay = 0;
    bool failing = false;
    bool noItems = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (arg == "--delay" && i + 1 < argc) {
            delay = std::atoi(argv[++i]);
        } else if (arg == "--fail") {
            failing = true;
        } else if (arg == "--no-items") {
            noItems = true;
        } else {
            std::fprintf(stderr,
                         "usage: healthcontent [--port N] [--delay MS] [--fail] [--no-items]\n");
            return 2;
        }
    }
    healthcontent::HealthContentServer server;
    server.setDelayMilliseconds(delay);
    server.setFailing(failing);
    server.setAnswersNoItems(noItems);
    if (!server.start(port)) {
        std::fprintf(stderr, "healthcontent: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    loopback::announceAndWaitForStop({server.assetsBaseURL(), server.storeBaseURL()});
    server.stop();
    return 0;
}
