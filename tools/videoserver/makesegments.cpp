// Writes the video service's test movie into a folder, at build time:
//   videosegments DIRECTORY
// The movie's layout is TestPattern's.

#include <cstdio>

#include "TestPattern.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: videosegments DIRECTORY\n");
        return 2;
    }
    if (auto error = videoserver::TestPattern{}.write(argv[1])) {
        std::fprintf(stderr, "videosegments: %s\n", error->c_str());
        return 1;
    }
    return 0;
}
