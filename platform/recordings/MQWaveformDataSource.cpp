/*
 * Turns the composition of a followed controller into peak levels for drawing. Both duration and
 * waveformSegments start from the virtual capturedComposition, so a subclass that overrides it
 * changes the two together. This class keeps no samples between calls.
 */
#include "recordings/MQWaveformDataSource.h"

#include <algorithm>
#include <cmath>

#include "recordings/MQAudioFile.h"
#include "recordings/MQCaptureSession.h"
#include "recordings/MQSavedRecordingCompositionController.h"

MQWaveformDataSource::MQWaveformDataSource(
    std::weak_ptr<MQSavedRecordingCompositionController> controller)
    : controller_(std::move(controller)) {}

MQWaveformDataSource::~MQWaveformDataSource() = default;

bool MQWaveformDataSource::setPaused(bool) {
    // This class has no load to hold back, so the caller is told there is nothing to resume.
    return false;
}

std::shared_ptr<const MQComposition> MQWaveformDataSource::capturedComposition() const {
    auto controller = controller_.lock();
    if (!controller)
        return nullptr;
    // A take being captured shows in place, over the range it replaces.
    if (auto session = controller->activeCaptureSession()) {
        // The insertion range is in seconds while replacingRange is given frames, so both ends are
        // converted.
        const auto& range = session->captureInsertionRange();
        return std::make_shared<MQComposition>(session->baseComposition().replacingRange(
            MQFramesForSeconds(range.begin), MQFramesForSeconds(range.end),
            session->capturedFragment()));
    }
    return controller->composition();
}

double MQWaveformDataSource::duration() const {
    auto composition = capturedComposition();
    return composition ? composition->composedDuration() : 0;
}

std::vector<float> MQWaveformDataSource::waveformSegments(size_t count) const {
    auto composition = capturedComposition();
    if (!composition)
        return std::vector<float>(count, 0.0f);
    auto samples = composition->readFrames();
    return peaks(samples ? *samples : std::vector<float>{}, count);
}

std::vector<float> MQWaveformDataSource::peaks(const std::vector<float>& samples, size_t count) {
    std::vector<float> result(count, 0.0f);
    if (count == 0 || samples.empty())
        return result;
    for (size_t i = 0; i < count; ++i) {
        size_t from = samples.size() * i / count;
        // Ten samples in 4 segments give the stretches 0–2, 2–5, 5–7 and 7–10, ends excluded, so
        // no sample is skipped. With 2 samples in 4 segments, from is 0, 0, 1, 1, and from + 1
        // keeps one sample in each stretch.
        size_t to = std::max(from + 1, samples.size() * (i + 1) / count);
        float peak = 0;
        for (size_t s = from; s < to && s < samples.size(); ++s)
            peak = std::max(peak, std::fabs(samples[s]));
        // Samples beyond full scale, such as -1.3, are held to 1.
        result[i] = std::min(1.0f, peak);
    }
    return result;
}
