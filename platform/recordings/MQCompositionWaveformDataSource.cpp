/*
 * Loads a composition's samples once and reduces them to peaks for drawing. beginLoading runs load
 * at once for short recordings and on a background queue for longer ones. Both sides meet in
 * LoadState: its mutex guards the flags and samples, and its condition variable wakes a paused
 * load. waveformSegments uses the loaded samples, or reads the files itself until they are there.
 */
#include "recordings/MQCompositionWaveformDataSource.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "base/DispatchQueue.h"
#include "recordings/MQAudioFile.h"

// Held by shared_ptr so a background load can outlive the data source that began it.
struct MQCompositionWaveformDataSource::LoadState {
    std::mutex mutex;
    std::condition_variable resumed;
    bool started = false;
    bool running = false;
    bool paused = false;
    bool terminated = false;
    bool loaded = false;
    std::vector<float> samples;
};

MQCompositionWaveformDataSource::MQCompositionWaveformDataSource(
    std::shared_ptr<const MQComposition> composition)
    : composition_(std::move(composition)),
      duration_(composition_ ? composition_->composedDuration() : 0),
      state_(std::make_shared<LoadState>()) {}

MQCompositionWaveformDataSource::~MQCompositionWaveformDataSource() {
    // Only signals the load to end and does not wait for it.
    terminateLoadingImmediately();
}

bool MQCompositionWaveformDataSource::isLoaded() const {
    std::lock_guard lock(state_->mutex);
    return state_->loaded;
}

bool MQCompositionWaveformDataSource::isLoading() const {
    std::lock_guard lock(state_->mutex);
    return state_->running;
}

void MQCompositionWaveformDataSource::load(const std::shared_ptr<LoadState>& state,
                                           const MQComposition& composition) {
    // Read in stretches, so a pause or the end is heard between them.
    const int64_t stretch = MQFramesForSeconds(5);
    const int64_t total = composition.composedFrameCount();
    std::vector<float> samples;
    samples.reserve(static_cast<size_t>(std::max<int64_t>(0, total)));
    for (int64_t at = 0; at < total; at += stretch) {
        {
            std::unique_lock lock(state->mutex);
            // Waiting releases the mutex, so setPaused and terminateLoadingImmediately can get in.
            // The end also wakes a paused load, which would otherwise hold its thread for good.
            state->resumed.wait(lock, [&] { return !state->paused || state->terminated; });
            if (state->terminated)
                break;
        }
        // A 12 s recording is read as 5, 5 and 2 s.
        auto read = composition.readFrames(at, std::min(stretch, total - at));
        if (!read)
            break;
        samples.insert(samples.end(), read->begin(), read->end());
    }
    std::lock_guard lock(state->mutex);
    state->running = false;
    // A failed read leaves fewer samples than the total, so a partial result is dropped and loaded
    // stays false.
    if (!state->terminated && static_cast<int64_t>(samples.size()) == total) {
        state->samples = std::move(samples);
        state->loaded = true;
    }
    state->resumed.notify_all();
}

void MQCompositionWaveformDataSource::beginLoading() {
    if (!composition_ || composition_->isPlaceholder())
        return;
    {
        std::lock_guard lock(state_->mutex);
        // started is not reset, so a second call does nothing, even after a failed load.
        if (state_->started || state_->terminated)
            return;
        state_->started = true;
        state_->running = true;
    }
    if (duration_ < BackgroundLoadingDuration) {
        load(state_, *composition_);
        return;
    }
    // Copies of both pointers go into the block, which therefore does not touch this object.
    auto state = state_;
    auto composition = composition_;
    base::DispatchQueue::global()->async([state, composition] { load(state, *composition); });
}

bool MQCompositionWaveformDataSource::setPaused(bool paused) {
    std::lock_guard lock(state_->mutex);
    // True only if this call is what put a running load on hold; pausing twice answers false the
    // second time.
    bool held = paused && state_->running && !state_->paused;
    state_->paused = paused;
    state_->resumed.notify_all();
    return held;
}

void MQCompositionWaveformDataSource::terminateLoadingImmediately() {
    std::lock_guard lock(state_->mutex);
    // A finished load keeps its samples usable; otherwise the end is final and beginLoading
    // refuses from then on.
    if (!state_->loaded)
        state_->terminated = true;
    state_->resumed.notify_all();
}

std::vector<float> MQCompositionWaveformDataSource::waveformSegments(size_t count) const {
    if (!composition_ || composition_->isPlaceholder())
        return std::vector<float>(count, 0.0f);
    {
        std::lock_guard lock(state_->mutex);
        if (state_->loaded)
            return peaks(state_->samples, count);
    }
    // Reads on the calling thread, outside the lock; a failed read is passed on as no samples.
    auto samples = composition_->readFrames();
    return peaks(samples ? *samples : std::vector<float>{}, count);
}
