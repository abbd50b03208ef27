#pragma once
// A small test movie (160x90, 10 frames a second, 10 s in two segments of
// 5 s, the video service's layout) made once per test process in a temporary
// folder, and helpers to find its moving box in drawn pixels.

#include <filesystem>
#include <memory>
#include <string>

#include "TestPattern.h"
#include "VideoServer.h"
#include "base/URL.h"
#include "gfx/Bitmap.h"

namespace media_test {

const videoserver::TestPattern& smallPattern();
// The folder holding segment0.ts and segment1.ts.
const std::filesystem::path& smallMovie();
std::shared_ptr<const std::string> segmentBytes(int index);

// The video service on a free port, serving the small movie.
class MovieServer {
  public:
    // False when it cannot listen.
    bool start();
    // The playlist of one of its streams.
    base::URL streamURL() const;
    std::string baseURL() const { return server_.baseURL(); }

  private:
    videoserver::VideoServer server_;
};

// Where the box's centre falls at `seconds` in a bitmap of the movie drawn
// at (left, top) with the given size in pixels.
struct Probe {
    int x, y;
};
Probe boxCentre(double seconds, double left, double top, double width, double height);
// Whether the pixel is the box's near-white.
bool isBox(const gfx::Bitmap& bitmap, Probe probe);

}  // namespace media_test
