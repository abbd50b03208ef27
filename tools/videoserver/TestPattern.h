#pragma once
// The test movie the video service streams: colour bars over a dark strip in
// which a white box slides from the left edge to the right over the whole
// duration, with a steady tone, cut into transport-stream segments of equal
// length. Made with the system's video encoder (H.264 where there is one),
// so the service serves real streams without shipping binary fixtures.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace videoserver {

struct TestPattern {
    int width = 1280;
    int height = 720;
    int framesPerSecond = 30;
    int seconds = 10;
    int segments = 2;
    double toneHertz = 440;
    int64_t bitRate = 2'000'000;
    // The encoder's speed preset: the fastest makes the build quick, slower
    // ones use the coding tools streamed movies use (and decoders pay for).
    std::string encoderPreset = "ultrafast";
    // Fine grain drifting over the bars, so frames cost a decoder what
    // filmed scenes do rather than almost nothing.
    bool grain = false;

    // The box's left edge and size in pixels at `seconds` into the movie.
    int boxLeft(double seconds) const;
    int boxSize() const { return height / 6; }
    // The strip the box slides in: its top row.
    int stripTop() const { return height - height / 4; }

    static std::string segmentName(int index) { return "segment" + std::to_string(index) + ".ts"; }

    // Writes segment0.ts … into `directory` (made if missing); an error text on failure.
    std::optional<std::string> write(const std::filesystem::path& directory) const;
};

}  // namespace videoserver
