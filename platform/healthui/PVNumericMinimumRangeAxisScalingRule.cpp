/*
 * Fits an axis range to the data in fixed stages: take the data's ends, widen to the least span,
 * round outwards to steps, then move inside the bounds. The order matters because rounding can
 * push an end past a bound, and the bounds must have the later say. rangeForData asks for the span
 * without a zoom, so it uses the default one.
 */
#include "healthui/PVNumericMinimumRangeAxisScalingRule.h"

#include <algorithm>
#include <cmath>

#include "healthui/PVNumericAxis.h"

namespace healthui {

std::shared_ptr<PVNumericMinimumRangeAxisScalingRule>
PVNumericMinimumRangeAxisScalingRule::ruleWithDefaultYAxisRange(
    double defaultRange,
    std::optional<std::map<int64_t, double>> axisRangeOverrides) {
    return std::make_shared<PVNumericMinimumRangeAxisScalingRule>(
        defaultRange, std::move(axisRangeOverrides).value_or(std::map<int64_t, double>{}));
}

double PVNumericMinimumRangeAxisScalingRule::minimumRangeForZoom(
    std::optional<int64_t> zoom) const {
    if (zoom) {
        // A negative span, override or default, counts as 0 and so asks for no widening.
        if (auto it = overrides_.find(*zoom); it != overrides_.end())
            return std::max(0.0, it->second);
    }
    return std::max(0.0, defaultRange_);
}

PVAxisScalingRule::Range PVNumericMinimumRangeAxisScalingRule::rangeForData(
    std::optional<double> minimum,
    std::optional<double> maximum,
    const PVNumericAxis& axis) const {
    const double span = minimumRangeForZoom(std::nullopt);
    // An absent bound becomes infinite, so the comparisons below need no separate case for it.
    const double lowerBound = axisBounds_ ? axisBounds_->minValue().value_or(-INFINITY) : -INFINITY;
    const double upperBound = axisBounds_ ? axisBounds_->maxValue().value_or(INFINITY) : INFINITY;
    Range range;
    if (!minimum && !maximum) {
        range.minimum = std::isfinite(lowerBound) ? lowerBound : 0;
        range.maximum = range.minimum + span;
    } else {
        range.minimum = minimum.value_or(*maximum);
        range.maximum = maximum.value_or(*minimum);
        if (range.maximum < range.minimum)
            std::swap(range.minimum, range.maximum);
        if (range.maximum - range.minimum < span) {
            // Data from 60 to 64 with a least span of 20 has its centre at 62 and becomes 52 to
            // 72.
            const double centre = (range.minimum + range.maximum) / 2;
            range.minimum = centre - span / 2;
            range.maximum = centre + span / 2;
        }
    }
    if (prettyRule_ != 0 && range.maximum > range.minimum) {
        const double step = axis.stepForRange(range.minimum, range.maximum);
        if (step > 0) {
            // With a step of 5, 52 to 72 becomes 50 to 75.
            range.minimum = std::floor(range.minimum / step) * step;
            range.maximum = std::ceil(range.maximum / step) * step;
        }
    }
    // Inside the bounds, shifted rather than cut while the span fits.
    if (range.minimum < lowerBound) {
        // Both ends move by the same amount: with a lower bound of 55, 50 to 75 becomes 55 to 80.
        range.maximum += lowerBound - range.minimum;
        range.minimum = lowerBound;
    }
    if (range.maximum > upperBound) {
        range.minimum -= range.maximum - upperBound;
        range.maximum = upperBound;
    }
    // The shift down from the upper bound may pass the lower one again. With bounds 55 and 78, 55
    // to 80 shifts to 53 to 78 and is then cut to 55 to 78.
    range.minimum = std::max(range.minimum, lowerBound);
    if (range.maximum <= range.minimum)
        range.maximum = range.minimum + 1;
    return range;
}

}  // namespace healthui
