#pragma once
// The waveform of one fixed composition (what the edit screen shows while
// nothing is captured). beginLoading reads the samples once, on a worker for
// long recordings, so later draws only scan memory; until then a draw reads
// what it needs itself. Loading can be held back (during a trim) and ended.
// Main queue, except the worker. Not a view.

#include <memory>
#include <vector>

#include "recordings/MQWaveformDataSource.h"

class MQCompositionWaveformDataSource : public MQWaveformDataSource {
  public:
    // Recordings at least this long load on a worker.
    static constexpr double BackgroundLoadingDuration = 10;

    explicit MQCompositionWaveformDataSource(std::shared_ptr<const MQComposition> composition);
    ~MQCompositionWaveformDataSource() override;

    // The last take drawn apart (the next undo takes it out).
    bool highlightsLastDecomposedFragment() const { return highlightLast_; }
    void setHighlightLastDecomposedFragment(bool highlight) { highlightLast_ = highlight; }
    bool isLoaded() const;
    // A worker is reading (or held back).
    bool isLoading() const;

    // MQWaveformDataSource:
    std::shared_ptr<const MQComposition> capturedComposition() const override {
        return composition_;
    }
    double duration() const override { return duration_; }
    std::vector<float> waveformSegments(size_t count) const override;
    void beginLoading() override;
    bool setPaused(bool paused) override;
    void terminateLoadingImmediately() override;

  private:
    struct LoadState;
    static void load(const std::shared_ptr<LoadState>& state, const MQComposition& composition);

    std::shared_ptr<const MQComposition> composition_;
    double duration_;
    std::shared_ptr<LoadState> state_;
    bool highlightLast_ = false;
};
