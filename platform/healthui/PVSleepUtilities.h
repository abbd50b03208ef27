#pragma once
// Shared pieces of the sleep charts.

#include <memory>

#include "healthui/PVSleepNumericAxis.h"

namespace healthui {

class PVSleepUtilities {
  public:
    // A y axis for a sleep series: labels on the plot's left, no cap on their
    // number until the caller sets one.
    static std::shared_ptr<PVSleepNumericAxis> verticalNumericalAxis();
};

}  // namespace healthui
