#pragma once
// The waveform shown while a placeholder composition stands in for the real
// one: as long as the memo, and empty, so the screen has its final scale
// before the audio is at hand.

#include <memory>
#include <vector>

#include "recordings/MQWaveformDataSource.h"

class MQPlaceholderWaveformDataSource : public MQWaveformDataSource {
  public:
    explicit MQPlaceholderWaveformDataSource(double duration);

    // MQWaveformDataSource:
    std::shared_ptr<const MQComposition> capturedComposition() const override { return nullptr; }
    double duration() const override { return duration_; }
    std::vector<float> waveformSegments(size_t count) const override;

  private:
    double duration_;
};
