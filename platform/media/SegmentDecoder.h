#pragma once
// Decodes one transport-stream segment held in memory: its video pictures in
// presentation order, timed from the segment's first picture, and, when a
// sound handler is set, its sound resampled to interleaved 16-bit stereo at
// 48 kHz as the demuxer meets it. One thread at a time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/Error.h"

namespace media {

class Picture;

class SegmentDecoder {
  public:
    static constexpr int kSoundRate = 48000;
    static constexpr int kSoundChannels = 2;
    // Interleaved frames of kSoundChannels samples.
    using SoundHandler = std::function<void(const int16_t* samples, size_t frames)>;

    // An error in kMediaErrorDomain when the bytes hold no decodable video.
    static base::Result<std::unique_ptr<SegmentDecoder>> open(
        std::shared_ptr<const std::string> bytes);
    ~SegmentDecoder();
    SegmentDecoder(const SegmentDecoder&) = delete;
    SegmentDecoder& operator=(const SegmentDecoder&) = delete;

    int width() const;
    int height() const;

    void setSoundHandler(SoundHandler handler);

    // The next picture; nullptr at the end of the segment (or where the
    // decoder gives up). A damaged packet is skipped, as players do.
    std::shared_ptr<const Picture> nextPicture();

  private:
    struct State;
    explicit SegmentDecoder(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace media
