#pragma once
// An axis dimension for counts: whole-number steps of 1, 2 or 5 times a power
// of ten, never below 1, and labels without decimals.

#include <string>

#include "healthui/PVAxisLabelDimension.h"

namespace healthui {

class PVAxisLabelDimensionInteger : public PVAxisLabelDimension {
  public:
    // PVAxisLabelDimension:
    double niceStepSizeLargerThan(double step) const override;
    double ticksPerStepSize(double step) const override;
    std::string stringForLocation(double value) const override;
    void setStepSizeForLabels(double) override {}
};

}  // namespace healthui
