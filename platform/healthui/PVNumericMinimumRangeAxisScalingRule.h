#pragma once
// A scaling rule that fits the axis to the data but never shows less than a
// minimum span (the default, or the zoom's override), centred on the data and
// kept inside the axis bounds; without data the span starts at the lower
// bound. With a pretty-number rule other than 0 the ends round outwards to
// the axis's steps.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "healthui/PVAxisScalingRule.h"
#include "healthui/PVValueRange.h"

namespace healthui {

class PVNumericMinimumRangeAxisScalingRule : public PVAxisScalingRule {
  public:
    static std::shared_ptr<PVNumericMinimumRangeAxisScalingRule> ruleWithDefaultYAxisRange(
        double defaultRange,
        std::optional<std::map<int64_t, double>> axisRangeOverrides);

    PVNumericMinimumRangeAxisScalingRule(double defaultRange, std::map<int64_t, double> overrides)
        : defaultRange_(defaultRange), overrides_(std::move(overrides)) {}

    double defaultYAxisRange() const { return defaultRange_; }
    const std::map<int64_t, double>& axisRangeOverrides() const { return overrides_; }
    // The least span at a zoom.
    double minimumRangeForZoom(std::optional<int64_t> zoom) const;
    const std::optional<PVNumberRange>& axisBounds() const { return axisBounds_; }
    void setAxisBounds(std::optional<PVNumberRange> bounds) { axisBounds_ = std::move(bounds); }
    int64_t portraitPrettyNumberRule() const { return prettyRule_; }
    void setPortraitPrettyNumberRule(int64_t rule) { prettyRule_ = rule; }

    // PVAxisScalingRule:
    Range rangeForData(std::optional<double> minimum,
                       std::optional<double> maximum,
                       const PVNumericAxis& axis) const override;

  private:
    double defaultRange_;
    std::map<int64_t, double> overrides_;
    std::optional<PVNumberRange> axisBounds_;
    int64_t prettyRule_ = 0;
};

}  // namespace healthui
