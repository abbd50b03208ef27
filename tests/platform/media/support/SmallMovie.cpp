/*
 * Writes the test movie to a temporary folder on first use and gives out its segments, as bytes or
 * through the video server. The pattern that draws the movie also says where its box is at a given
 * time, so probes and pictures share one geometry.
 */
#include "SmallMovie.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/TempDir.h"

namespace media_test {

const videoserver::TestPattern& smallPattern() {
    static const videoserver::TestPattern pattern{160, 90, 10, 10, 2, 440};
    return pattern;
}

const std::filesystem::path& smallMovie() {
    static testing_support::TempDir folder;
    // A static initialiser runs once, even with several threads; if it throws, the next call tries
    // again.
    static const bool made = [] {
        if (auto error = smallPattern().write(folder.path()))
            throw std::runtime_error(*error);
        return true;
    }();
    (void)made;
    return folder.path();
}

std::shared_ptr<const std::string> segmentBytes(int index) {
    std::ifstream file(smallMovie() / videoserver::TestPattern::segmentName(index),
                       std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return std::make_shared<const std::string>(bytes.str());
}

bool MovieServer::start() {
    server_.setSegmentDirectory(smallMovie());
    return server_.start();
}

base::URL MovieServer::streamURL() const {
    return *base::URL::parse(server_.baseURL() + "/activity/en/stream.m3u8");
}

Probe boxCentre(double seconds, double left, double top, double width, double height) {
    const auto& p = smallPattern();
    double box = p.boxSize();
    double sourceX = p.boxLeft(seconds) + box / 2;
    // Halfway between the top of the strip and the bottom edge of the movie.
    double sourceY = p.stripTop() + (p.height - p.stripTop()) / 2.0;
    return {static_cast<int>(left + sourceX * width / p.width),
            static_cast<int>(top + sourceY * height / p.height)};
}

bool isBox(const gfx::Bitmap& bitmap, Probe probe) {
    auto c = bitmap.rgba8(probe.x, probe.y);
    // The threshold of 200 lies above the 192 of the grey bar, so bars do not pass for the box.
    return c.r > 200 && c.g > 200 && c.b > 200;
}

}  // namespace media_test
