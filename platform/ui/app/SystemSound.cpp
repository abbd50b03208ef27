/*
 * Makes the keyboard click in memory and sends it either to an SDL audio queue or to a WAV file
 * with a log beside it. The public functions check their arguments and pass them to one shared
 * player, which holds the chosen output, the device and the sound properties under a mutex. The
 * device is opened when a sound first needs it; without one, sounds are appended to the files, and
 * the log can be read back as a list of sound numbers.
 */
#include "ui/app/SystemSound.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "base/FileSystem.h"
#include "base/Logger.h"

namespace ui {

namespace {

const base::Logger& logger() {
    static const base::Logger log("ui", "SystemSound");
    return log;
}

// 12 bytes of RIFF preamble, 24 of format chunk and 8 of data chunk header.
constexpr size_t kWAVHeaderSize = 44;

// A short tick: a decaying tone over a little noise, about 12 ms.
std::vector<int16_t> makeClick() {
    // 0.012 s at 44100 Hz is 529.2, cut to 529 frames. By then the envelope has fallen to about
    // exp(-4.8), under one percent, so the sound ends without an audible step.
    constexpr double kLength = 0.012;
    constexpr double kDecay = 0.0025;
    constexpr double kTone = 3200;
    const int frames = static_cast<int>(kLength * SystemSound::SampleRate);
    std::vector<int16_t> samples(static_cast<size_t>(frames));
    uint32_t noise = 0x2545F491u;  // fixed seed: every click is the same
    for (int i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / SystemSound::SampleRate;
        // Unsigned overflow wraps by definition, which this generator relies on. The top 24 bits,
        // divided by 2^24 and stretched, give noise from -1 up to just under 1.
        noise = noise * 1664525u + 1013904223u;
        double n = (static_cast<double>(noise >> 8) / (1u << 24)) * 2 - 1;
        double envelope = std::exp(-t / kDecay);
        // Tone and noise together stay within 0.55 + 0.25 = 0.8, so a sample stays within 0.8 *
        // 0.6 * 32767, about 15728, and the cast to 16 bits cannot overflow. Louder weights must
        // keep that product below 32767.
        double value = envelope * (0.55 * std::sin(2 * M_PI * kTone * t) + 0.25 * n);
        samples[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(value * 0.6 * 32767));
    }
    return samples;
}

// Written byte by byte so the file is little-endian on any host.
void putLE32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t getLE32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void wavHeader(uint8_t (&h)[kWAVHeaderSize], uint32_t dataBytes) {
    std::memcpy(h, "RIFF", 4);
    // The RIFF size counts everything after its own first 8 bytes: 44 - 8 = 36, plus the samples.
    // One click of 529 samples is 1058 bytes, giving 1094.
    putLE32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    putLE32(h + 16, 16);
    h[20] = 1;  // PCM
    h[21] = 0;
    h[22] = 1;  // mono
    h[23] = 0;
    putLE32(h + 24, SystemSound::SampleRate);
    // Bytes per second: 44100 frames of 2 bytes each, 88200.
    putLE32(h + 28, SystemSound::SampleRate * 2);
    h[32] = 2;  // block align
    h[33] = 0;
    h[34] = 16;  // bits
    h[35] = 0;
    std::memcpy(h + 36, "data", 4);
    putLE32(h + 40, dataBytes);
}

// The public methods take the mutex; the private helpers expect it to be held already and must not
// lock it again, since std::mutex is not recursive.
class Player {
  public:
    static Player& shared() {
        static Player player;
        return player;
    }

    void play(SystemSoundID sound) {
        // Needs no lock: the reference is to a static vector that does not change once made. An
        // unknown sound has no samples and ends here.
        const auto& data = SystemSound::samples(sound);
        if (data.empty())
            return;
        std::lock_guard lock(mutex_);
        if (useDevice() && device_ != 0) {
            // SDL copies the samples into its queue and returns without waiting for playback. The
            // length is in bytes, two per sample.
            SDL_QueueAudio(device_, data.data(), static_cast<Uint32>(data.size() * 2));
            return;
        }
        // Also reached with the output set to AudioDevice when no device could be opened.
        writeToSink(sound, data);
    }

    SystemSound::Output output() {
        std::lock_guard lock(mutex_);
        return output_;
    }
    void setOutput(SystemSound::Output output) {
        std::lock_guard lock(mutex_);
        output_ = output;
    }

    AudioServicesStatus setProperty(AudioServicesPropertyID property,
                                    SystemSoundID sound,
                                    uint32_t value) {
        std::lock_guard lock(mutex_);
        properties_[{property, sound}] = value;
        return AudioServicesNoError;
    }
    std::optional<uint32_t> property(AudioServicesPropertyID property, SystemSoundID sound) {
        std::lock_guard lock(mutex_);
        auto it = properties_.find({property, sound});
        if (it == properties_.end())
            return std::nullopt;
        return it->second;
    }

  private:
    // Whether this sound goes to the device; opens it on first need.
    bool useDevice() {
        switch (output_) {
            case SystemSound::Output::Sink:
                return false;
            case SystemSound::Output::Automatic:
                // Headless runs (no SDL video) write the sink, so they stay silent
                // and countable.
                if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
                    return false;
                break;
            case SystemSound::Output::AudioDevice:
                break;
        }
        // The device is tried once per process; after a failure, later sounds go straight to the
        // sink. A headless Automatic run returns above without using up the try, so a device can
        // still be opened if SDL video starts later.
        if (!triedDevice_) {
            triedDevice_ = true;
            openDevice();
        }
        return device_ != 0;
    }

    void openDevice() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            logger().info(std::string("no audio: ") + SDL_GetError());
            return;
        }
        SDL_AudioSpec want{};
        want.freq = SystemSound::SampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        SDL_AudioSpec have{};
        // Allowing no changes makes SDL convert to the hardware's format, so the samples can be
        // queued as they are. No callback is set in the request, which SDL_QueueAudio requires.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            logger().info(std::string("no audio device: ") + SDL_GetError());
            // Balances the successful SDL_InitSubSystem above.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        // SDL opens devices paused; without this the queue would fill and nothing would be heard.
        SDL_PauseAudioDevice(device_, 0);
    }

    void writeToSink(SystemSoundID sound, const std::vector<int16_t>& data) {
        auto dir = SystemSound::audioSinkDirectory();
        if (auto error = base::createDirectories(dir)) {
            logger().error("cannot make the audio sink " + dir.string() + ": " +
                           error->localizedDescription());
            return;
        }
        auto wav = SystemSound::audioSinkWAVFile();
        // "r+b" opens an existing file without emptying it and fails when there is none, which
        // leads to "w+b" below.
        std::FILE* file = std::fopen(wav.c_str(), "r+b");
        uint32_t dataBytes = 0;
        if (file) {
            uint8_t header[kWAVHeaderSize];
            // Only a file with the "data" tag at offset 36, as wavHeader lays it out, is
            // continued. Any other is closed here and then emptied by "w+b".
            bool ours = std::fread(header, 1, kWAVHeaderSize, file) == kWAVHeaderSize &&
                        std::memcmp(header, "RIFF", 4) == 0 &&
                        std::memcmp(header + 36, "data", 4) == 0;
            if (ours) {
                dataBytes = getLE32(header + 40);
            } else {
                std::fclose(file);
                file = nullptr;
            }
        }
        if (!file)
            file = std::fopen(wav.c_str(), "w+b");
        if (!file) {
            logger().error("cannot write the audio sink " + wav.string());
            return;
        }
        // New samples go right after those the header counts: the second click starts at 44 + 1058
        // = 1102. The seek is also required by C between reading and writing the same stream.
        std::fseek(file, static_cast<long>(kWAVHeaderSize + dataBytes), SEEK_SET);
        std::fwrite(data.data(), sizeof(int16_t), data.size(), file);
        dataBytes += static_cast<uint32_t>(data.size() * sizeof(int16_t));
        uint8_t header[kWAVHeaderSize];
        // The header is written again with the new total, 2116 bytes after two clicks, because the
        // next call finds its append position there.
        wavHeader(header, dataBytes);
        std::fseek(file, 0, SEEK_SET);
        std::fwrite(header, 1, kWAVHeaderSize, file);
        std::fclose(file);

        std::ofstream log(SystemSound::audioSinkLogFile(), std::ios::app);
        log << sound << '\n';
    }

    std::mutex mutex_;
    SystemSound::Output output_ = SystemSound::Output::Automatic;
    bool triedDevice_ = false;
    SDL_AudioDeviceID device_ = 0;
    std::map<std::pair<AudioServicesPropertyID, SystemSoundID>, uint32_t> properties_;
};

}  // namespace

void SystemSound::play(SystemSoundID sound) {
    Player::shared().play(sound);
}

AudioServicesStatus SystemSound::setProperty(AudioServicesPropertyID property,
                                             const void* specifier,
                                             uint32_t specifierSize,
                                             const void* value,
                                             uint32_t valueSize) {
    // Checks run from property to specifier to value to sound, and the first that fails decides
    // the status. The sizes must be checked before the copies below read through the pointers.
    if (property != AudioServicesPropertyKeyboardClick)
        return AudioServicesUnsupportedPropertyError;
    if (!specifier || specifierSize != sizeof(SystemSoundID))
        return AudioServicesBadSpecifierSizeError;
    if (!value || valueSize != sizeof(uint32_t))
        return AudioServicesBadPropertySizeError;
    SystemSoundID sound;
    uint32_t flag;
    // Copied rather than cast, because the caller's pointers carry no promise of alignment.
    std::memcpy(&sound, specifier, sizeof sound);
    std::memcpy(&flag, value, sizeof flag);
    if (!isKnownSound(sound))
        return AudioServicesUnknownSoundError;
    return Player::shared().setProperty(property, sound, flag);
}

std::optional<uint32_t> SystemSound::property(AudioServicesPropertyID property,
                                              SystemSoundID sound) {
    return Player::shared().property(property, sound);
}

// A new sound must be added both here and in samples(): this check governs setProperty, while play
// goes by the samples alone.
bool SystemSound::isKnownSound(SystemSoundID sound) {
    return sound == SystemSoundKeyboardClick;
}

SystemSound::Output SystemSound::output() {
    return Player::shared().output();
}

void SystemSound::setOutput(Output output) {
    Player::shared().setOutput(output);
}

std::filesystem::path SystemSound::audioSinkDirectory() {
    return base::applicationDataDirectory() / "AudioSink";
}

std::filesystem::path SystemSound::audioSinkWAVFile() {
    return audioSinkDirectory() / "sounds.wav";
}

std::filesystem::path SystemSound::audioSinkLogFile() {
    return audioSinkDirectory() / "sounds.log";
}

std::vector<SystemSoundID> SystemSound::audioSinkSounds() {
    std::vector<SystemSoundID> sounds;
    std::ifstream log(audioSinkLogFile());
    std::string line;
    while (std::getline(log, line)) {
        if (line.empty())
            continue;
        // std::stoul throws on a line that does not begin with a number; such a line is skipped
        // and the rest still count.
        try {
            sounds.push_back(static_cast<SystemSoundID>(std::stoul(line)));
        } catch (const std::exception&) {
        }
    }
    return sounds;
}

// The click is made on the first call, and C++ runs that initialisation once even when threads
// race for it. Callers get references to static vectors, so play can use them without copying.
const std::vector<int16_t>& SystemSound::samples(SystemSoundID sound) {
    static const std::vector<int16_t> click = makeClick();
    static const std::vector<int16_t> none;
    return sound == SystemSoundKeyboardClick ? click : none;
}

}  // namespace ui
