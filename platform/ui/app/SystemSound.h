#pragma once
// System sounds: the platform's short interface sounds by number (1104 is the
// keyboard click), played without waiting and without a completion, and their
// per-sound properties (the four-character "act!" switches a sound's
// keyboard-click behaviour on). A sound goes to the desktop's audio device
// through SDL2 while the app runs in a window and a device opens; otherwise
// (headless runs, no device) it goes to the host's audio sink in the data
// directory: <data dir>/AudioSink/sounds.wav (16-bit mono PCM at 44.1 kHz, one
// sound appended after the other) and sounds.log (one line a sound, its
// number), so tests can count what was played. Thread-safe. Not a mixer or a
// player for the app's own audio.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace ui {

using SystemSoundID = uint32_t;
using AudioServicesPropertyID = uint32_t;
// What the calls answer: 0 when done, else the four-character code of the error.
using AudioServicesStatus = int32_t;

// A four-character code as one big-endian 32-bit identifier ("act!").
constexpr uint32_t fourCharCode(const char (&code)[5]) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(code[3]));
}

inline constexpr SystemSoundID SystemSoundKeyboardClick = 1104;
// A sound's keyboard-click behaviour (a 32-bit flag; 0 off, else on).
inline constexpr AudioServicesPropertyID AudioServicesPropertyKeyboardClick = fourCharCode("act!");

inline constexpr AudioServicesStatus AudioServicesNoError = 0;
inline constexpr AudioServicesStatus AudioServicesUnsupportedPropertyError =
    static_cast<AudioServicesStatus>(fourCharCode("pty?"));
inline constexpr AudioServicesStatus AudioServicesBadSpecifierSizeError =
    static_cast<AudioServicesStatus>(fourCharCode("!spc"));
inline constexpr AudioServicesStatus AudioServicesBadPropertySizeError =
    static_cast<AudioServicesStatus>(fourCharCode("!siz"));
inline constexpr AudioServicesStatus AudioServicesUnknownSoundError =
    static_cast<AudioServicesStatus>(fourCharCode("!snd"));

class SystemSound {
  public:
    // Where sounds go: Automatic picks the audio device when the app runs in a
    // window and one opens, else the sink.
    enum class Output { Automatic, AudioDevice, Sink };

    SystemSound() = delete;

    static constexpr int SampleRate = 44100;

    // Plays a known sound; unknown numbers play nothing.
    static void play(SystemSoundID sound);
    // The specifier is the 4-byte sound number, the value a 4-byte flag.
    static AudioServicesStatus setProperty(AudioServicesPropertyID property,
                                           const void* specifier,
                                           uint32_t specifierSize,
                                           const void* value,
                                           uint32_t valueSize);
    // The property as last set for the sound; absent when never set.
    static std::optional<uint32_t> property(AudioServicesPropertyID property, SystemSoundID sound);
    static bool isKnownSound(SystemSoundID sound);

    static Output output();
    static void setOutput(Output output);

    // The sink, in the data directory as it is when asked.
    static std::filesystem::path audioSinkDirectory();
    static std::filesystem::path audioSinkWAVFile();
    static std::filesystem::path audioSinkLogFile();
    // The sounds the sink has received, in order (from sounds.log).
    static std::vector<SystemSoundID> audioSinkSounds();
    // The samples of a sound as they are written (empty for an unknown one).
    static const std::vector<int16_t>& samples(SystemSoundID sound);
};

}  // namespace ui
