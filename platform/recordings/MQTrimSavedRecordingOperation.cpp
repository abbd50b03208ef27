/*
 * Cuts a recording down to a range, or cuts the range out, and stores the result as one new audio
 * file in the destination folder. The constructor takes what it needs from both recordings, so
 * main works from its own composition and folder path. main reads the edited audio in chunks,
 * writes the file, then saves a composition that refers to it. The mutex covers the progress
 * block, the success flag and the error, which other threads may use while main runs.
 */
#include "recordings/MQTrimSavedRecordingOperation.h"

#include <algorithm>
#include <cctype>

#include "base/DispatchQueue.h"
#include "base/UUID.h"
#include "recordings/MQAudioFile.h"
#include "recordings/MQSavedRecording.h"

namespace {

constexpr int64_t kChunkFrames = MQSampleRate;  // a second of audio between progress reports

base::Error trimError(const std::string& description) {
    return base::Error::withDescription(MQAudioErrorDomain, 40, description);
}

}  // namespace

MQTrimSavedRecordingOperation::MQTrimSavedRecordingOperation(
    const std::shared_ptr<MQSavedRecording>& sourceRecording,
    const std::shared_ptr<MQSavedRecording>& destinationRecording,
    MQTimeRange timeRange,
    int64_t trimMode)
    : range_(timeRange), mode_(trimMode) {
    // A source that is missing or will not load leaves source_ as it was by default. main
    // recognises that by its empty folder and reports the error there, since a constructor has no
    // result to return.
    if (sourceRecording) {
        auto loaded = MQComposition::load(sourceRecording->folder());
        if (loaded)
            source_ = *loaded;
    }
    if (destinationRecording)
        destinationFolder_ = destinationRecording->folder();
}

void MQTrimSavedRecordingOperation::setProgressUpdateBlock(ProgressUpdateBlock block) {
    std::lock_guard lock(mutex_);
    progress_ = std::move(block);
}

bool MQTrimSavedRecordingOperation::success() const {
    std::lock_guard lock(mutex_);
    return success_;
}

std::optional<base::Error> MQTrimSavedRecordingOperation::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

// Copies the block under the lock and calls it later on the main queue without the lock, so the
// block may itself call success or error. A report already queued still goes to the old block
// after a replacement.
void MQTrimSavedRecordingOperation::reportProgress(double fraction) {
    ProgressUpdateBlock block;
    {
        std::lock_guard lock(mutex_);
        block = progress_;
    }
    if (block)
        base::DispatchQueue::main()->async([block, fraction] { block(fraction); });
}

void MQTrimSavedRecordingOperation::fail(base::Error error) {
    std::lock_guard lock(mutex_);
    error_ = std::move(error);
    success_ = false;
}

void MQTrimSavedRecordingOperation::main() {
    if (source_.folder().empty() || destinationFolder_.empty())
        return fail(trimError("no recording to trim"));
    if (mode_ != MQTrimModeKeepRange && mode_ != MQTrimModeDeleteRange)
        return fail(trimError("unknown trim mode"));
    int64_t total = source_.composedFrameCount();
    // Both ends are forced into the recording, and the end can't precede the begin. With 1000
    // frames, a range of 600 to 300 becomes the empty range 600 to 600. Clamping begin first also
    // keeps the bounds of the second clamp in order, as std::clamp requires.
    int64_t begin = std::clamp<int64_t>(MQFramesForSeconds(range_.begin), 0, total);
    int64_t end = std::clamp<int64_t>(MQFramesForSeconds(range_.end), begin, total);
    MQComposition result = mode_ == MQTrimModeKeepRange ? source_.keepingRange(begin, end)
                                                        : source_.deletingRange(begin, end);

    // The result read in chunks, for progress and to stop early when cancelled.
    int64_t frames = result.composedFrameCount();
    std::vector<float> samples;
    samples.reserve(static_cast<size_t>(frames));
    // Cancelling takes effect between chunks. The last chunk may be short: two and a half chunks
    // of audio are read as two full ones and a half.
    for (int64_t at = 0; at < frames; at += kChunkFrames) {
        if (isCancelled())
            return fail(trimError("cancelled"));
        auto chunk = result.readFrames(at, std::min(kChunkFrames, frames - at));
        if (!chunk)
            return fail(chunk.error());
        samples.insert(samples.end(), chunk->begin(), chunk->end());
        reportProgress(0.9 * static_cast<double>(at + kChunkFrames) / std::max<int64_t>(1, frames));
    }
    // The last look at cancellation, which also covers a result with no frames. Past this point
    // the operation runs to its end, so a cancel can't leave a file without its composition.
    if (isCancelled())
        return fail(trimError("cancelled"));

    // A fresh name keeps the new file from replacing one that the destination's current
    // composition still uses, which matters when source and destination are the same recording.
    std::string uuid = base::UUID().uuidString();
    for (auto& c : uuid)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string fileName = "trim-" + uuid + ".wav";
    if (auto error = MQWriteAudioFileAtomically(destinationFolder_ / fileName, samples))
        return fail(*error);
    // The sample count serves as the frame count, which holds because the audio has one sample per
    // frame.
    MQComposition trimmed(destinationFolder_,
                          {{fileName, 0, static_cast<int64_t>(samples.size())}});
    // Until this save succeeds, the folder's earlier composition has not been replaced. On failure
    // the new file is removed, and an error from that removal is dropped so that the save's own
    // error is the one reported.
    if (auto error = trimmed.save()) {
        std::error_code ignored;
        std::filesystem::remove(destinationFolder_ / fileName, ignored);
        return fail(*error);
    }
    {
        std::lock_guard lock(mutex_);
        success_ = true;
    }
    // Sent after success_ is set, so a block that receives 1.0 already finds success() true.
    reportProgress(1.0);
}
