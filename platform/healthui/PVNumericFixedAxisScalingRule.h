#pragma once
// A scaling rule that never fits the axis to the data: the axis shows the
// default bounds, or the override of the zoom when one is given.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "healthui/PVAxisScalingRule.h"
#include "healthui/PVValueRange.h"

namespace healthui {

class PVNumericFixedAxisScalingRule : public PVAxisScalingRule {
  public:
    static std::shared_ptr<PVNumericFixedAxisScalingRule> ruleWithDefaultAxisBounds(
        PVNumberRange defaultBounds,
        std::optional<std::map<int64_t, PVNumberRange>> axisBoundsOverrides);

    PVNumericFixedAxisScalingRule(PVNumberRange defaultBounds,
                                  std::map<int64_t, PVNumberRange> overrides)
        : defaultBounds_(std::move(defaultBounds)), overrides_(std::move(overrides)) {}

    const PVNumberRange& defaultAxisBounds() const { return defaultBounds_; }
    // The bounds at a zoom: its override, else the defaults; an absent end is 0
    // (minimum) or 1 above the minimum (maximum).
    Range boundsForZoom(std::optional<int64_t> zoom) const;

    // PVAxisScalingRule:
    Range rangeForData(std::optional<double> minimum,
                       std::optional<double> maximum,
                       const PVNumericAxis& axis) const override;

  private:
    PVNumberRange defaultBounds_;
    std::map<int64_t, PVNumberRange> overrides_;
};

}  // namespace healthui
