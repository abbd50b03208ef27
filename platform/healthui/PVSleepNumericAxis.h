#pragma once
// The y axis of the sleep charts: a numeric axis that can cap how many labels
// it shows (every other tick is dropped until they fit), so hours of the day
// stay readable on a short chart.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "healthui/PVNumericAxis.h"

namespace healthui {

class PVSleepNumericAxis : public PVNumericAxis {
  public:
    // None: no cap.
    const std::optional<int64_t>& maximumLabelCount() const { return maximumLabelCount_; }
    void setMaximumLabelCount(std::optional<int64_t> count) { maximumLabelCount_ = count; }

    // PVNumericAxis:
    std::shared_ptr<PVNumericAxis> copy() const override {
        return std::make_shared<PVSleepNumericAxis>(*this);
    }
    std::vector<Tick> ticksForRange(double minimum, double maximum, int count) const override;

  private:
    std::optional<int64_t> maximumLabelCount_;
};

}  // namespace healthui
