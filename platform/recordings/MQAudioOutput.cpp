/*
 * Sends played samples to a file, to an SDL device or nowhere, behind one interface. The factories
 * choose by trying a target and moving on when it is not available, so callers get a working
 * object even with no audio device and need not check for null. Writes go straight to the writer
 * or to SDL's queue, with no buffer kept here.
 */
#include "recordings/MQAudioOutput.h"

#include <SDL.h>

#include <filesystem>

#include "recordings/MQAudioFile.h"
#include "recordings/MQLog.h"
#include "recordings/MQTestSettings.h"

namespace {

constexpr const char* kLogFile = "MQAudioOutput";

class NullOutput final : public MQAudioOutput {
  public:
    void write(const std::vector<float>&) override {}
    void stop() override {}
};

class FileOutput final : public MQAudioOutput {
  public:
    explicit FileOutput(const std::filesystem::path& path) {
        std::error_code ignored;
        // Clears the clip of an earlier play; the error is ignored because the file may well not
        // exist.
        std::filesystem::remove(path, ignored);
        if (auto error = writer_.open(path))
            MQLog(MQLogCategory::Default, MQLogLevelWarning, kLogFile,
                  "cannot open the playback file: " + error->localizedDescription());
    }
    void write(const std::vector<float>& samples) override {
        // Without this check a file that could not be opened would bring a warning for each write.
        if (!writer_.isOpen())
            return;
        if (auto error = writer_.append(samples))
            MQLog(MQLogCategory::Default, MQLogLevelWarning, kLogFile,
                  "cannot write the playback file: " + error->localizedDescription());
    }
    void stop() override { writer_.close(); }

  private:
    MQAudioFileWriter writer_;
};

class DeviceOutput final : public MQAudioOutput {
  public:
    // Kept out of the constructor so that a factory can drop an object that failed to open. The
    // destructor releases whatever part had succeeded.
    bool open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        initialised_ = true;
        SDL_AudioSpec want{};
        want.freq = MQSampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = 1024;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0)
            return false;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }
    ~DeviceOutput() override {
        if (device_ != 0)
            SDL_CloseAudioDevice(device_);
        if (initialised_)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    void write(const std::vector<float>& samples) override {
        // SDL copies the samples into its queue and takes the length in bytes: 1024 floats are
        // passed as 4096.
        if (device_ != 0 && !samples.empty())
            SDL_QueueAudio(device_, samples.data(),
                           static_cast<Uint32>(samples.size() * sizeof(float)));
    }
    // The device stays open and running, so a later write is heard without opening it again.
    void stop() override {
        if (device_ != 0)
            SDL_ClearQueuedAudio(device_);
    }

  private:
    SDL_AudioDeviceID device_ = 0;
    bool initialised_ = false;
};

}  // namespace

std::unique_ptr<MQAudioOutput> MQAudioOutput::makeDefault() {
    // The file is asked for first, so it wins over the device even in a window.
    if (auto file = MQTestPlaybackOutputFile())
        return std::make_unique<FileOutput>(*file);
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        auto device = std::make_unique<DeviceOutput>();
        if (device->open())
            return device;
    }
    return std::make_unique<NullOutput>();
}

std::unique_ptr<MQAudioOutput> MQAudioOutput::makeForSoundEffects() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        auto device = std::make_unique<DeviceOutput>();
        if (device->open())
            return device;
    }
    return std::make_unique<NullOutput>();
}
