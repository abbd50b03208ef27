#pragma once
// Audio files of the recordings library, through libsndfile: every stored
// fragment is 16-bit PCM WAV, mono, at MQSampleRate. Reading takes any file
// libsndfile knows (an input file of a headless capture) and mixes it down to
// mono at MQSampleRate. Samples in memory are floats in [-1, 1].

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/Error.h"

inline constexpr int MQSampleRate = 44100;
inline constexpr const char* MQAudioErrorDomain = "MQAudioErrorDomain";

// Frames [beginFrame, beginFrame + frameCount) (to the end without a count),
// fewer when the file is shorter.
base::Result<std::vector<float>> MQReadAudioFrames(const std::filesystem::path& path,
                                                   int64_t beginFrame = 0,
                                                   std::optional<int64_t> frameCount = {});
// Frames at MQSampleRate.
base::Result<int64_t> MQAudioFileFrameCount(const std::filesystem::path& path);
// A whole file written beside its final name, synced and renamed into place,
// so the name holds the old contents or the complete new ones.
[[nodiscard]] std::optional<base::Error> MQWriteAudioFileAtomically(
    const std::filesystem::path& path,
    const std::vector<float>& samples);

inline double MQSecondsForFrames(int64_t frames) {
    return static_cast<double>(frames) / MQSampleRate;
}
int64_t MQFramesForSeconds(double seconds);

// A file that grows while it is written: the header is brought up to date
// after every block, so after a crash of the process the file reads up to its
// last complete block; it is synced to the disk at least once a second of audio.
class MQAudioFileWriter {
  public:
    MQAudioFileWriter() = default;
    ~MQAudioFileWriter();
    MQAudioFileWriter(const MQAudioFileWriter&) = delete;
    MQAudioFileWriter& operator=(const MQAudioFileWriter&) = delete;

    // Makes a new file; an existing one is never overwritten.
    [[nodiscard]] std::optional<base::Error> open(const std::filesystem::path& path);
    [[nodiscard]] std::optional<base::Error> append(const std::vector<float>& samples);
    void close();
    bool isOpen() const { return file_ != nullptr; }
    int64_t framesWritten() const { return frames_; }
    const std::filesystem::path& path() const { return path_; }

  private:
    void* file_ = nullptr;  // SNDFILE*
    std::filesystem::path path_;
    int64_t frames_ = 0;
    int64_t syncedFrames_ = 0;
};
