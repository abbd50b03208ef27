#pragma once
// Sound of a player on the sound device: interleaved 16-bit stereo at
// 48 kHz, queued as it is decoded. Only where a window is shown; headless
// runs play no sound, so they stay silent and repeatable.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace media {

class AudioOutput {
  public:
    // An output on the default device, paused; nullptr headless or without a device.
    static std::unique_ptr<AudioOutput> openIfWindowed();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    void queue(const int16_t* samples, size_t frames);
    void setPaused(bool paused);
    // Drops what is queued and not yet played.
    void clear();
    // Frames queued and not yet played.
    size_t queuedFrames() const;

  private:
    explicit AudioOutput(uint32_t device) : device_(device) {}
    uint32_t device_;
};

}  // namespace media
