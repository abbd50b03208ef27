/*
 * Reads audio files into mono float samples at MQSampleRate and writes such samples out as 16-bit
 * WAV. Reading mixes the channels block by block; a file at another rate is decoded whole,
 * resampled and only then cut to the asked range. Writing has two ways:
 * MQWriteAudioFileAtomically() fills, syncs and renames a temporary file, while MQAudioFileWriter
 * goes from open() through append() to close() and counts the frames written and synced between
 * calls.
 */
#include "recordings/MQAudioFile.h"

#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>

namespace {

base::Error audioError(const std::string& what, const std::filesystem::path& path) {
    return base::Error(MQAudioErrorDomain, 1,
                       {{base::Error::kDescriptionKey, what + ": " + path.string()},
                        {base::Error::kFilePathKey, path.string()}});
}

// Closes the file on every way out of a scope; a null handle from a failed sf_open is allowed.
struct FileCloser {
    SNDFILE* file;
    ~FileCloser() {
        if (file)
            sf_close(file);
    }
};

// Linear interpolation is enough for speech recorded from a test file.
std::vector<float> resample(const std::vector<float>& input, int fromRate) {
    if (fromRate == MQSampleRate || input.empty())
        return input;
    // Input frames per output frame: 22050 Hz gives 0.5, so 100 samples become 200, and 88200 Hz
    // gives 2, so they become 50.
    double ratio = static_cast<double>(fromRate) / MQSampleRate;
    auto count = static_cast<size_t>(std::floor(input.size() / ratio));
    std::vector<float> output(count);
    for (size_t i = 0; i < count; ++i) {
        double position = i * ratio;
        auto index = static_cast<size_t>(position);
        double fraction = position - index;
        float a = input[index];
        // Past the last input sample there is no neighbour, so that sample is held. With 100
        // samples at ratio 0.5, output 199 lies at 99.5 and takes input 99 unchanged.
        float b = index + 1 < input.size() ? input[index + 1] : a;
        output[i] = static_cast<float>(a + (b - a) * fraction);
    }
    return output;
}

[[nodiscard]] std::optional<base::Error> syncPath(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return base::posixError(errno, "open " + path.string());
    int result = ::fsync(fd);
    // Saved at once, since close() may overwrite errno.
    int saved = errno;
    ::close(fd);
    if (result != 0)
        return base::posixError(saved, "fsync " + path.string());
    return std::nullopt;
}

}  // namespace

int64_t MQFramesForSeconds(double seconds) {
    // NaN, infinities and negative times all give frame 0, so llround gets only finite positive
    // input; 1.5 seconds gives 66150.
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    return static_cast<int64_t>(std::llround(seconds * MQSampleRate));
}

base::Result<std::vector<float>> MQReadAudioFrames(const std::filesystem::path& path,
                                                   int64_t beginFrame,
                                                   std::optional<int64_t> frameCount) {
    SF_INFO info{};
    FileCloser file{sf_open(path.c_str(), SFM_READ, &info)};
    if (!file.file)
        return audioError("cannot read audio", path);
    if (info.channels <= 0 || info.samplerate <= 0)
        return audioError("not audio", path);
    // Positions are at MQSampleRate; a file at another rate is converted whole.
    bool native = info.samplerate == MQSampleRate;
    // At another rate beginFrame does not match the file's own frames, so reading starts at 0 and
    // the range is cut after resampling.
    int64_t start = native ? std::max<int64_t>(0, beginFrame) : 0;
    if (start > 0 && sf_seek(file.file, start, SEEK_SET) < 0)
        return std::vector<float>{};
    int64_t remaining = info.frames - start;
    // A negative count is taken as 0 and reads nothing.
    if (native && frameCount)
        remaining = std::min(remaining, std::max<int64_t>(0, *frameCount));
    std::vector<float> mono;
    mono.reserve(static_cast<size_t>(std::max<int64_t>(0, remaining)));
    std::vector<float> block(4096 * static_cast<size_t>(info.channels));
    while (remaining > 0) {
        sf_count_t want = std::min<int64_t>(remaining, 4096);
        sf_count_t got = sf_readf_float(file.file, block.data(), want);
        // A file that holds less than its header says ends the loop early, and the frames read so
        // far are kept.
        if (got <= 0)
            break;
        for (sf_count_t f = 0; f < got; ++f) {
            float sum = 0;
            for (int c = 0; c < info.channels; ++c)
                sum += block[static_cast<size_t>(f * info.channels + c)];
            // The mean of the channels keeps the mix in range: 0.5 and -0.1 give 0.2.
            mono.push_back(sum / info.channels);
        }
        remaining -= got;
    }
    if (native)
        return mono;
    auto converted = resample(mono, info.samplerate);
    // beginFrame is limited to the converted length, so a start past the end gives an empty
    // result.
    int64_t from = std::min<int64_t>(std::max<int64_t>(0, beginFrame), converted.size());
    int64_t to = frameCount ? std::min<int64_t>(converted.size(), from + *frameCount)
                            : static_cast<int64_t>(converted.size());
    return std::vector<float>(converted.begin() + from, converted.begin() + to);
}

base::Result<int64_t> MQAudioFileFrameCount(const std::filesystem::path& path) {
    SF_INFO info{};
    FileCloser file{sf_open(path.c_str(), SFM_READ, &info)};
    if (!file.file)
        return audioError("cannot read audio", path);
    if (info.samplerate == MQSampleRate)
        return static_cast<int64_t>(info.frames);
    // Rounded down, as in resample(): 48001 frames at 48000 Hz count as 44100.
    return static_cast<int64_t>(
        std::floor(static_cast<double>(info.frames) * MQSampleRate / info.samplerate));
}

std::optional<base::Error> MQWriteAudioFileAtomically(const std::filesystem::path& path,
                                                      const std::vector<float>& samples) {
    // In the same folder as the target, so the rename stays within one file system; "take.wav" is
    // written as ".take.wav.partial".
    auto partial = path.parent_path() / ("." + path.filename().string() + ".partial");
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    {
        // The inner scope closes the file before syncPath() runs, so the finished header and all
        // samples are in it when it is synced.
        SF_INFO info{};
        info.samplerate = MQSampleRate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        FileCloser file{sf_open(partial.c_str(), SFM_WRITE, &info)};
        if (!file.file)
            return audioError("cannot write audio", partial);
        // Samples beyond [-1, 1] are held at the limit instead of wrapping round in the 16-bit
        // conversion.
        sf_command(file.file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
        if (!samples.empty() &&
            sf_writef_float(file.file, samples.data(), static_cast<sf_count_t>(samples.size())) !=
                static_cast<sf_count_t>(samples.size())) {
            std::filesystem::remove(partial, ignored);
            return audioError("cannot write audio", partial);
        }
    }
    if (auto error = syncPath(partial)) {
        std::filesystem::remove(partial, ignored);
        return error;
    }
    // Done only after the sync succeeded; an existing file at the path is replaced in one step.
    if (::rename(partial.c_str(), path.c_str()) != 0) {
        int saved = errno;
        std::filesystem::remove(partial, ignored);
        return base::posixError(saved, "rename " + path.string());
    }
    return std::nullopt;
}

MQAudioFileWriter::~MQAudioFileWriter() {
    close();
}

std::optional<base::Error> MQAudioFileWriter::open(const std::filesystem::path& path) {
    close();
    if (std::filesystem::exists(path))
        return base::posixError(EEXIST, "create " + path.string());
    SF_INFO info{};
    info.samplerate = MQSampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    auto* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return audioError("cannot write audio", path);
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // The header follows every write, so the file is whole up to its last block.
    sf_command(file, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
    file_ = file;
    path_ = path;
    // Both counters restart together, because append() relies on their difference.
    frames_ = 0;
    syncedFrames_ = 0;
    return std::nullopt;
}

std::optional<base::Error> MQAudioFileWriter::append(const std::vector<float>& samples) {
    if (!file_)
        return audioError("not open", path_);
    if (samples.empty())
        return std::nullopt;
    auto* file = static_cast<SNDFILE*>(file_);
    auto written = sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    // A short write still counts the frames that went in, so framesWritten() stays right when the
    // call then returns an error.
    if (written > 0)
        frames_ += written;
    // The header is already current (a process crash loses nothing written);
    // syncing to the disk once a second of audio bounds what a system crash loses.
    if (frames_ - syncedFrames_ >= MQSampleRate) {
        // With blocks of 4096 frames the first sync comes at the eleventh, when 45056 unsynced
        // frames pass 44100.
        sf_write_sync(file);
        syncedFrames_ = frames_;
    }
    if (written != static_cast<sf_count_t>(samples.size()))
        return audioError("cannot write audio", path_);
    return std::nullopt;
}

// May be called repeatedly, as open() and the destructor do. The path and the frame count stay
// readable afterwards.
void MQAudioFileWriter::close() {
    if (file_) {
        sf_write_sync(static_cast<SNDFILE*>(file_));
        sf_close(static_cast<SNDFILE*>(file_));
        file_ = nullptr;
    }
}
