/*
 * Feeds decoded samples to an SDL audio device through SDL's own queue, without a callback.
 * openIfWindowed either returns an object owning an open device and one hold on the audio
 * subsystem, or undoes what it started and returns null. Sound queued before setPaused(false)
 * waits in the queue.
 */
#include "media/AudioOutput.h"

#include <SDL.h>

#include <string>

#include "base/Logger.h"
#include "media/SegmentDecoder.h"

namespace media {
namespace {

const base::Logger& logger() {
    static const base::Logger log("media", "AudioOutput");
    return log;
}

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::openIfWindowed() {
    // The window driver starts SDL's video; headless hosts never do.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return nullptr;
    // SDL counts these starts, so each success is matched by one quit: below if no device opens,
    // otherwise in the destructor.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logger().info(std::string("no sound: ") + SDL_GetError());
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = SegmentDecoder::kSoundRate;
    want.format = AUDIO_S16SYS;
    want.channels = SegmentDecoder::kSoundChannels;
    want.samples = 1024;
    SDL_AudioSpec have{};
    // The zero for allowed changes makes SDL convert to the device's format itself, so the samples
    // can stay in the requested one and have needs no check.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        logger().info(std::string("no sound device: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::unique_ptr<AudioOutput>(new AudioOutput(device));
}

AudioOutput::~AudioOutput() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::queue(const int16_t* samples, size_t frames) {
    // SDL counts in bytes: 1024 stereo frames of 16-bit samples are 4096. SDL copies them, so the
    // caller may reuse its buffer at once.
    auto bytes = static_cast<Uint32>(frames * SegmentDecoder::kSoundChannels * sizeof(int16_t));
    if (SDL_QueueAudio(device_, samples, bytes) != 0)
        logger().error(std::string("sound dropped: ") + SDL_GetError());
}

void AudioOutput::setPaused(bool paused) {
    SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void AudioOutput::clear() {
    SDL_ClearQueuedAudio(device_);
}

size_t AudioOutput::queuedFrames() const {
    return SDL_GetQueuedAudioSize(device_) / (SegmentDecoder::kSoundChannels * sizeof(int16_t));
}

}  // namespace media
