#pragma once
// A video service on 127.0.0.1 in the layout the health app reads:
// /videos/<identifier>/manifest.json lists the languages of a video and
// /videos/<identifier>/<language>/stream.m3u8 is that language's playlist
// (two segments of 5 s), whose segments are the test movie made at build
// time (TestPattern), the same for every video and language. Every
// identifier the app knows is served; a few more answer the broken manifests
// tests need (see brokenIdentifiers), and any other identifier gets a 404
// page in HTML.

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "loopback/ServerRunner.h"

namespace httplib {
class Server;
}

namespace videoserver {

class VideoServer {
  public:
    // Identifiers with manifests of the app's videos: languages de, en, fr.
    static const std::vector<std::string>& videoIdentifiers();
    // Identifiers whose manifests are broken on purpose: "empty-languages"
    // ({"languages": []}), "not-json" (plain text), "json-array" (["en"]),
    // "bad-code" (languages holding "de/../x" and "en?y" beside "fr").
    static const std::vector<std::string>& brokenIdentifiers();

    VideoServer();
    ~VideoServer();
    VideoServer(const VideoServer&) = delete;
    VideoServer& operator=(const VideoServer&) = delete;

    // Listens on 127.0.0.1:port (0: any free port). False when it cannot bind.
    bool start(int port = 0);
    void stop();
    int port() const { return runner_.port(); }
    // "http://127.0.0.1:<port>/videos".
    std::string baseURL() const;

    // The folder the segments are read from; the build's by default.
    void setSegmentDirectory(std::filesystem::path directory);
    const std::filesystem::path& segmentDirectory() const { return segmentDirectory_; }

    // Paths asked for, in order.
    std::vector<std::string> requests() const;

  private:
    void install(httplib::Server& server);

    loopback::ServerRunner runner_;
    std::filesystem::path segmentDirectory_;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
};

}  // namespace videoserver
