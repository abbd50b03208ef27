/*
 * Answers three kinds of URL, manifest, playlist and segment, from fixed lists and movie files
 * made beforehand. start passes install to the runner to register the routes; after that a request
 * is first logged under mutex_ and then matched to a route. Manifests and playlists are built in
 * memory, and only segment bytes come from disk, out of segmentDirectory_. A client goes from
 * manifest to language to playlist to segment, so the names the playlist prints must be ones the
 * segment route accepts.
 */
#include "VideoServer.h"

#include "TestPattern.h"

#include <httplib.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace videoserver {
namespace {

// The movie made at build time.
const TestPattern kMovie;
// This and the next constant are computed from kMovie at start-up, so they must stay below it:
// globals in one source file are initialised in order. The defaults, 10 s in 2 segments, give 5 s
// each.
const int kSegmentCount = kMovie.segments;
const double kSegmentSeconds = static_cast<double>(kMovie.seconds) / kMovie.segments;

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

const std::vector<std::string> kLanguages = {"de", "en", "fr"};

std::string playlist() {
    // The target duration is a whole number that must cover a segment, hence the rounding up: 5.0
    // stays 5, while 10 s in 3 segments would give 4.
    std::string text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:" +
                       std::to_string(static_cast<int>(std::ceil(kSegmentSeconds))) +
                       "\n#EXT-X-MEDIA-SEQUENCE:0\n#EXT-X-PLAYLIST-TYPE:VOD\n";
    // The names are relative, so a player looks for them beside stream.m3u8 and keeps the same
    // identifier and language in the path.
    for (int i = 0; i < kSegmentCount; ++i)
        text += "#EXTINF:" + std::to_string(kSegmentSeconds) + ",\n" + TestPattern::segmentName(i) +
                "\n";
    return text + "#EXT-X-ENDLIST\n";
}

void notFound(httplib::Response& response) {
    response.status = 404;
    response.set_content(
        "<!DOCTYPE html><html><head><title>Not found</title></head>"
        "<body><h1>Not found</h1></body></html>",
        "text/html");
}

}  // namespace

const std::vector<std::string>& VideoServer::videoIdentifiers() {
    static const std::vector<std::string> ids = {"activity", "mindfulness", "nutrition",
                                                 "sleep",    "heart",       "onboarding"};
    return ids;
}

const std::vector<std::string>& VideoServer::brokenIdentifiers() {
    static const std::vector<std::string> ids = {"empty-languages", "not-json", "json-array",
                                                 "bad-code"};
    return ids;
}

VideoServer::VideoServer() : segmentDirectory_(VIDEOSERVER_SEGMENT_DIR) {}

void VideoServer::setSegmentDirectory(std::filesystem::path directory) {
    // Set this before start: the segment route reads it while serving, without taking mutex_.
    segmentDirectory_ = std::move(directory);
}

VideoServer::~VideoServer() {
    // Stops serving while the members the handlers use still exist; mutex_ and requests_ are
    // destroyed before runner_.
    stop();
}

std::string VideoServer::baseURL() const {
    return runner_.address() + "/videos";
}

std::vector<std::string> VideoServer::requests() const {
    // Hands out a copy, so a caller can walk the list while new requests are being added.
    std::lock_guard lock(mutex_);
    return requests_;
}

void VideoServer::install(httplib::Server& server) {
    // Runs ahead of routing, so paths that end in a 404 are logged too. Unhandled lets the request
    // go on to its route.
    server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
        std::lock_guard lock(mutex_);
        requests_.push_back(request.path);
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.Get(R"(/videos/([^/]+)/manifest\.json)",
               [](const httplib::Request& request, httplib::Response& response) {
                   const std::string id = request.matches[1];
                   nlohmann::json body;
                   if (contains(videoIdentifiers(), id))
                       body = {{"languages", kLanguages}};
                   else if (id == "empty-languages")
                       body = {{"languages", nlohmann::json::array()}};
                   else if (id == "json-array")
                       body = nlohmann::json::array({"en"});
                   else if (id == "bad-code")
                       body = {{"languages", {"de/../x", "en?y", "fr"}}};
                   else if (id == "not-json")
                       return response.set_content("languages: en", "text/plain");
                   else
                       return notFound(response);
                   response.set_content(body.dump(), "application/json");
               });
    server.Get(R"(/videos/([^/]+)/([^/]+)/stream\.m3u8)", [](const httplib::Request& request,
                                                             httplib::Response& response) {
        const std::string id = request.matches[1];
        const std::string language = request.matches[2];
        // Broken identifiers count as known here because only their manifests are broken:
        // bad-code/fr still has a playlist and segments.
        bool known = contains(videoIdentifiers(), id) || contains(brokenIdentifiers(), id);
        if (!known || !contains(kLanguages, language))
            return notFound(response);
        response.set_content(playlist(), "application/vnd.apple.mpegurl");
    });
    server.Get(R"(/videos/([^/]+)/([^/]+)/segment([0-9])\.ts)",
               [this](const httplib::Request& request, httplib::Response& response) {
                   const std::string id = request.matches[1];
                   const std::string language = request.matches[2];
                   // The pattern admits exactly one digit, so stoi cannot fail. With two segments,
                   // segment2.ts passes the pattern and is turned away by the range check below.
                   // More than ten segments would need a wider pattern.
                   const int index = std::stoi(request.matches[3]);
                   bool known =
                       contains(videoIdentifiers(), id) || contains(brokenIdentifiers(), id);
                   if (!known || !contains(kLanguages, language) || index >= kSegmentCount)
                       return notFound(response);
                   std::ifstream file(segmentDirectory_ / TestPattern::segmentName(index),
                                      std::ios::binary);
                   std::ostringstream bytes;
                   bytes << file.rdbuf();
                   // A failed open leaves its mark on the stream, so one check after the copy is
                   // enough.
                   if (!file) {
                       response.status = 500;
                       return response.set_content("The segment is missing.", "text/plain");
                   }
                   response.set_content(bytes.str(), "video/mp2t");
               });
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        // Gives unmatched paths the HTML page. Answers that already have a body, and other
        // statuses such as the segment route's 500, stay as they are.
        if (response.status == 404 && response.body.empty())
            notFound(response);
    });
}

bool VideoServer::start(int port) {
    return runner_.start(port, [this](httplib::Server& server) {
        // One request a connection, so that a stop never waits for idle clients.
        server.set_keep_alive_max_count(1);
        install(server);
    }) != 0;
}

void VideoServer::stop() {
    runner_.stop();
}

}  // namespace videoserver
