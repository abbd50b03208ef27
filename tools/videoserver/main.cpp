// The loopback video service from the command line, for demo runs of the
// health app without a network:
//   videoserver [--port N]
// Prints the base address; point the app at it with SUITE_VIDEOS_BASE_URL.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "VideoServer.h"
#include "loopback/CommandLine.h"

int main(int argc, char** argv) {
    int port = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: videoserver [--port N]\n");
            return 2;
        }
    }
    videoserver::VideoServer server;
    if (!server.start(port)) {
        std::fprintf(stderr, "videoserver: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    loopback::announceAndWaitForStop({server.baseURL()});
    server.stop();
    return 0;
}
