#pragma once
// Where played samples go: the desktop's audio device through SDL2 while the
// app runs in a window; otherwise the WAV file named by
// MQTestPlaybackOutputFile (made anew for each play), or nowhere. Main queue.

#include <memory>
#include <vector>

class MQAudioOutput {
  public:
    virtual ~MQAudioOutput() = default;
    virtual void write(const std::vector<float>& samples) = 0;
    // Drops what is queued and not yet heard.
    virtual void stop() = 0;

    static std::unique_ptr<MQAudioOutput> makeDefault();
    // For short sounds of the library's own: the desktop's device in a window,
    // else nowhere (never the playback test file).
    static std::unique_ptr<MQAudioOutput> makeForSoundEffects();
};
