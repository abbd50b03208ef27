/*
 * Answers an axis range from stored bounds, whatever the data is. rangeForData passes no zoom and
 * so gets the default bounds; overrides count only for callers that give boundsForZoom a zoom.
 */
#include "healthui/PVNumericFixedAxisScalingRule.h"

#include <utility>

namespace healthui {

std::shared_ptr<PVNumericFixedAxisScalingRule>
PVNumericFixedAxisScalingRule::ruleWithDefaultAxisBounds(
    PVNumberRange defaultBounds,
    std::optional<std::map<int64_t, PVNumberRange>> axisBoundsOverrides) {
    return std::make_shared<PVNumericFixedAxisScalingRule>(
        std::move(defaultBounds),
        std::move(axisBoundsOverrides).value_or(std::map<int64_t, PVNumberRange>{}));
}

PVAxisScalingRule::Range PVNumericFixedAxisScalingRule::boundsForZoom(
    std::optional<int64_t> zoom) const {
    const PVNumberRange* bounds = &defaultBounds_;
    if (zoom) {
        // A zoom without an override keeps the defaults.
        if (auto it = overrides_.find(*zoom); it != overrides_.end())
            bounds = &it->second;
    }
    Range range;
    range.minimum = bounds->minValue().value_or(0);
    range.maximum = bounds->maxValue().value_or(range.minimum + 1);
    // Filling in an absent end can reverse the order: a lone maximum of -5 meets a minimum of 0,
    // and the swap gives -5 to 0.
    if (range.maximum < range.minimum)
        std::swap(range.minimum, range.maximum);
    // Equal ends would leave an axis without height, so 3 to 3 becomes 3 to 4.
    if (range.maximum == range.minimum)
        range.maximum = range.minimum + 1;
    return range;
}

PVAxisScalingRule::Range PVNumericFixedAxisScalingRule::rangeForData(std::optional<double>,
                                                                     std::optional<double>,
                                                                     const PVNumericAxis&) const {
    return boundsForZoom(std::nullopt);
}

}  // namespace healthui
