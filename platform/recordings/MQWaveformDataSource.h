#pragma once
// The waveform of a composition controller's recording: peak levels computed
// from the composed samples, in as many segments as a view asks for. While a
// take is captured it includes what was written so far. Main queue. Not a view.

#include <cstddef>
#include <memory>
#include <vector>

#include "recordings/MQComposition.h"

class MQSavedRecordingCompositionController;

class MQWaveformDataSource {
  public:
    explicit MQWaveformDataSource(std::weak_ptr<MQSavedRecordingCompositionController> controller);

    std::shared_ptr<MQSavedRecordingCompositionController> compositionController() const {
        return controller_.lock();
    }
    // The composition being shown (the controller's), or none once the controller is gone.
    std::shared_ptr<const MQComposition> capturedComposition() const;
    double duration() const;
    // Peaks in [0, 1], one a segment, over the whole composition.
    std::vector<float> waveformSegments(size_t count) const;

    // The largest absolute sample of each of count equal stretches.
    static std::vector<float> peaks(const std::vector<float>& samples, size_t count);

  private:
    std::weak_ptr<MQSavedRecordingCompositionController> controller_;
};
