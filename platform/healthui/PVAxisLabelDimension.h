#pragma once
// How a numeric chart axis of the graph kit spaces and writes its labels: the
// step between labelled values, the ticks within a step, and the text of a
// value. Abstract; the apps give their own for their display types.

#include <memory>
#include <string>

namespace healthui {

class PVAxisLabelDimension {
  public:
    virtual ~PVAxisLabelDimension() = default;

    // The first step the dimension offers above (not at) x.
    virtual double niceStepSizeLargerThan(double x) const = 0;
    // How many ticks divide the step that x calls for.
    virtual double ticksPerStepSize(double x) const = 0;
    virtual std::string stringForLocation(double location) const = 0;
    // A hint of the step the axis settled on; dimensions may ignore it.
    virtual void setStepSizeForLabels(double stepSize) = 0;
};

using PVAxisLabelDimensionPtr = std::shared_ptr<PVAxisLabelDimension>;

}  // namespace healthui
