/*
 * Turns the lowest and highest data values into axis bounds that lie on multiples of the axis's
 * step. Data bounds win over the default ones, which are first converted to the rule's unit. The
 * range is then put in order, extended to zero if asked, widened if it has no height, and rounded
 * outwards, and each stage relies on the one before.
 */
#include "healthui/PVAxisScalingRule.h"

#include <algorithm>
#include <cmath>

#include "healthui/PVNumericAxis.h"

namespace healthui {

PVAxisScalingRule::PVAxisScalingRule(std::optional<health::PVQuantity> defaultMinimum,
                                     std::optional<health::PVQuantity> defaultMaximum,
                                     bool startsAtZero)
    : defaultMinimum_(std::move(defaultMinimum)),
      defaultMaximum_(std::move(defaultMaximum)),
      startsAtZero_(startsAtZero) {}

std::optional<double> PVAxisScalingRule::inUnit(
    const std::optional<health::PVQuantity>& quantity) const {
    if (!quantity)
        return std::nullopt;
    // Without a unit, or with one that doesn't fit the quantity, its raw value is used
    // unconverted.
    if (unit_ && quantity->isCompatibleWithUnit(*unit_))
        return quantity->doubleValueForUnit(*unit_);
    return quantity->_value();
}

PVAxisScalingRule::Range PVAxisScalingRule::rangeForData(std::optional<double> minimum,
                                                         std::optional<double> maximum,
                                                         const PVNumericAxis& axis) const {
    double low = minimum.value_or(inUnit(defaultMinimum_).value_or(0));
    double high = maximum.value_or(inUnit(defaultMaximum_).value_or(low + 1));
    if (!minimum && !maximum) {
        low = inUnit(defaultMinimum_).value_or(0);
        high = inUnit(defaultMaximum_).value_or(low + 1);
    }
    if (high < low)
        std::swap(low, high);
    if (startsAtZero_)
        low = std::min(0.0, low);
    if (high - low <= 0) {
        // One value: a band around it (or above zero).
        const double pad = std::abs(high) > 0 ? std::abs(high) * 0.1 : 1;
        // A lone 50 without the zero floor becomes 45 to 55; a lone 0 with it becomes 0 to 1.
        high += pad;
        if (!startsAtZero_ || low < 0)
            low -= pad;
    }
    const double step = axis.stepForRange(low, high);
    Range range;
    range.minimum = std::floor(low / step) * step;
    range.maximum = std::ceil(high / step) * step;
    // Data ending exactly on a step gets one more for headroom: with a step of 20, 95 gives 100
    // but 100 gives 120.
    if (range.maximum <= high)
        range.maximum += step;
    if (startsAtZero_ && low >= 0)
        range.minimum = 0;
    return range;
}

}  // namespace healthui
