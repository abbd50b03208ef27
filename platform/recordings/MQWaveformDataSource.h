#pragma once
// What a waveform view draws: peak levels of a recording, in as many segments
// as the view asks for. This one follows a composition controller, so while
// a take is captured it includes what was written so far; subclasses show a
// fixed composition (MQCompositionWaveformDataSource) or only a length.
// Main queue. Not a view.

#include <cstddef>
#include <memory>
#include <vector>

#include "recordings/MQComposition.h"

class MQSavedRecordingCompositionController;

class MQWaveformDataSource {
  public:
    explicit MQWaveformDataSource(std::weak_ptr<MQSavedRecordingCompositionController> controller);
    virtual ~MQWaveformDataSource();

    std::shared_ptr<MQSavedRecordingCompositionController> compositionController() const {
        return controller_.lock();
    }
    // The composition being shown, or none (the controller gone, or nothing to show).
    virtual std::shared_ptr<const MQComposition> capturedComposition() const;
    virtual double duration() const;
    // Peaks in [0, 1], one a segment, over the whole composition.
    virtual std::vector<float> waveformSegments(size_t count) const;

    // Starts reading the samples ahead of drawing; drawing works without it.
    virtual void beginLoading() {}
    // Holds loading back (or lets it go on); answers whether loading was
    // running and is now held, so the caller knows to let it go on later.
    virtual bool setPaused(bool paused);
    // Stops a load under way for good.
    virtual void terminateLoadingImmediately() {}

    // The largest absolute sample of each of count equal stretches.
    static std::vector<float> peaks(const std::vector<float>& samples, size_t count);

  protected:
    MQWaveformDataSource() = default;

  private:
    std::weak_ptr<MQSavedRecordingCompositionController> controller_;
};
