/*
 * Supplies captured samples from one of two sources behind the same interface: a microphone opened
 * through SDL, or a vector in memory released at the pace of base::Clock. makeDefault picks the
 * source and falls back to an empty vector, which reads as silence. Callers poll read(), which
 * hands over what has come due since the previous call. Both sources leave the time spent paused
 * out of later reads.
 */
#include "recordings/MQAudioInput.h"

#include <SDL.h>

#include <cmath>

#include "base/Clock.h"
#include "recordings/MQAudioFile.h"
#include "recordings/MQLog.h"
#include "recordings/MQTestSettings.h"

namespace {

constexpr const char* kLogFile = "MQAudioInput";

// Samples in memory handed out as base::Clock moves.
class ClockPacedInput final : public MQAudioInput {
  public:
    explicit ClockPacedInput(std::vector<float> samples) : samples_(std::move(samples)) {}

    // Neither activeSeconds_ nor delivered_ is reset, so starting after a stop goes on from the
    // sample reached before.
    [[nodiscard]] std::optional<base::Error> start() override {
        running_ = true;
        lastUptime_ = base::Clock::current().uptime();
        return std::nullopt;
    }
    // Turns the active time so far into a total sample count and returns the part not yet
    // delivered. With 3 samples, delivered_ at 2 and due at 5, it returns the last sample and two
    // zeros.
    std::vector<float> read() override {
        accumulate();
        // The small addition absorbs rounding in the summed seconds: a product of 479.9999999995
        // counts as 480 samples, not 479.
        auto due = static_cast<int64_t>(std::floor(activeSeconds_ * MQSampleRate + 1e-6));
        std::vector<float> out;
        if (due <= delivered_)
            return out;
        out.reserve(static_cast<size_t>(due - delivered_));
        for (int64_t i = delivered_; i < due; ++i)
            out.push_back(i < static_cast<int64_t>(samples_.size())
                              ? samples_[static_cast<size_t>(i)]
                              : 0.0f);
        delivered_ = due;
        return out;
    }
    // The time up to now must be added while running_ is still true, or the samples since the last
    // read would be lost.
    void pause() override {
        accumulate();
        running_ = false;
    }
    // Moving lastUptime_ first keeps the paused span out of the next accumulate().
    void resume() override {
        lastUptime_ = base::Clock::current().uptime();
        running_ = true;
    }
    // Time since the last read() is not added here, so a caller that wants the tail reads before
    // stopping.
    void stop() override { running_ = false; }

  private:
    // lastUptime_ moves even when not running, so no span is counted twice; a clock that steps
    // back adds zero.
    void accumulate() {
        double now = base::Clock::current().uptime();
        if (running_)
            activeSeconds_ += std::max(0.0, now - lastUptime_);
        lastUptime_ = now;
    }

    std::vector<float> samples_;
    bool running_ = false;
    double lastUptime_ = 0;
    double activeSeconds_ = 0;
    int64_t delivered_ = 0;
};

// The desktop's microphone; samples queue up in SDL until read.
class DeviceInput final : public MQAudioInput {
  public:
    ~DeviceInput() override { stop(); }

    // Opens the device; once open, starting again only lets samples flow.
    [[nodiscard]] std::optional<base::Error> start() override {
        if (device_ != 0) {
            resume();
            return std::nullopt;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return base::Error::withDescription(MQAudioErrorDomain, 10, SDL_GetError());
        initialised_ = true;
        SDL_AudioSpec want{};
        want.freq = MQSampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = 1024;
        SDL_AudioSpec have{};
        // A null name asks for the default device, 1 means capture, and the final 0 makes SDL
        // convert to the wanted format, so have needs no check.
        device_ = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
        if (device_ == 0)
            return base::Error::withDescription(MQAudioErrorDomain, 11, SDL_GetError());
        // SDL opens devices paused.
        SDL_PauseAudioDevice(device_, 0);
        return std::nullopt;
    }
    std::vector<float> read() override {
        std::vector<float> out;
        if (device_ == 0)
            return out;
        float buffer[4096];
        while (true) {
            // SDL counts in bytes, hence the division below. With 10000 floats queued the passes
            // yield 4096, 4096 and 1808, then 0 ends the loop.
            Uint32 got = SDL_DequeueAudio(device_, buffer, sizeof buffer);
            if (got == 0)
                break;
            out.insert(out.end(), buffer, buffer + got / sizeof(float));
        }
        return out;
    }
    void pause() override {
        if (device_ != 0) {
            // Drains the queue and drops the result, so a caller that wants these samples reads
            // before pausing.
            read();
            SDL_PauseAudioDevice(device_, 1);
        }
    }
    void resume() override {
        if (device_ != 0) {
            // Clearing before the device runs again leaves only sound from after the resume.
            SDL_ClearQueuedAudio(device_);
            SDL_PauseAudioDevice(device_, 0);
        }
    }
    void stop() override {
        if (device_ != 0) {
            SDL_CloseAudioDevice(device_);
            device_ = 0;
        }
        // Tracked apart from device_, because a failed open still leaves an initialised subsystem
        // to release.
        if (initialised_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            initialised_ = false;
        }
    }

    bool isOpen() const { return device_ != 0; }

  private:
    SDL_AudioDeviceID device_ = 0;
    bool initialised_ = false;
};

}  // namespace

std::unique_ptr<MQAudioInput> MQAudioInput::makeWithSamples(std::vector<float> samples) {
    return std::make_unique<ClockPacedInput>(std::move(samples));
}

std::unique_ptr<MQAudioInput> MQAudioInput::makeDefault() {
    auto file = MQTestCaptureInputFile();
    // A window run (SDL video up) records from the microphone unless a test file is set.
    if (!file && SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        auto device = std::make_unique<DeviceInput>();
        // An empty optional means success. The open here proves that a microphone exists; it then
        // waits paused, and the caller's own start() finds it open and resumes it.
        if (!device->start()) {
            device->pause();
            return device;
        }
        MQLog(MQLogCategory::Default, MQLogLevelWarning, kLogFile,
              "no microphone; recording silence");
    }
    // Stays empty when there is no file or it cannot be read, which gives silence.
    std::vector<float> samples;
    if (file) {
        auto read = MQReadAudioFrames(*file);
        if (read)
            samples = std::move(*read);
        else
            MQLog(MQLogCategory::Default, MQLogLevelWarning, kLogFile,
                  "cannot read the capture input file: " + read.error().localizedDescription());
    }
    return makeWithSamples(std::move(samples));
}
