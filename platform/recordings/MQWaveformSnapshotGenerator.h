#pragma once
// A still picture of a composition's waveform (the whole recording fitted to
// a size): background, baseline and mirrored peaks in the UI configuration's
// colours. For previews and debugging, not the live waveform view.

#include <memory>

#include "gfx/Geometry.h"

class MQComposition;
namespace gfx {
class Image;
}

class MQWaveformSnapshotGenerator {
  public:
    // Points wide each bar takes, its gap included.
    static constexpr double BarPitch = 2;

    // None for an empty size; an empty or unreadable composition draws only the baseline.
    static std::shared_ptr<gfx::Image> snapshotForComposition(const MQComposition& composition,
                                                              gfx::Size size,
                                                              double scale = 1);
};
