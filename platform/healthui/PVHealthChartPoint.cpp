/*
 * Answers a chart's questions about one data source value: x as seconds since the reference date,
 * y as a number in the display unit or nothing. The y methods call each other in both directions,
 * and the range test decides which of them reads the quantities.
 */
#include "healthui/PVHealthChartPoint.h"

namespace healthui {

using health::PVStatisticsOptionCumulativeSum;
using health::PVStatisticsOptionDiscreteMax;
using health::PVStatisticsOptionDiscreteMin;

PVHealthChartPoint::PVHealthChartPoint(PVQuantityTypeDataSourceValue value,
                                       uint32_t options,
                                       health::PVUnit unit,
                                       PVDisplayTypePtr displayType)
    : value_(std::move(value)),
      options_(options),
      unit_(std::move(unit)),
      displayType_(std::move(displayType)) {}

// Both bits are needed: options 12 (4 | 8) make a range, while 4 alone plots as a plain minimum.
bool PVHealthChartPoint::isRange() const {
    constexpr uint32_t kRange = PVStatisticsOptionDiscreteMin | PVStatisticsOptionDiscreteMax;
    return (options_ & kRange) == kRange;
}

std::optional<double> PVHealthChartPoint::inUnit(
    const std::optional<health::PVQuantity>& quantity) const {
    // Tested before converting, so that a missing quantity or one of another dimension gives no y
    // instead of a number.
    if (!quantity || !quantity->isCompatibleWithUnit(unit_))
        return std::nullopt;
    return quantity->doubleValueForUnit(unit_);
}

double PVHealthChartPoint::xValueAsGenericType() const {
    return value_.startDate.timeIntervalSinceReferenceDate();
}

double PVHealthChartPoint::minXValueAsGenericType() const {
    return value_.startDate.timeIntervalSinceReferenceDate();
}

double PVHealthChartPoint::maxXValueAsGenericType() const {
    return value_.endDate.timeIntervalSinceReferenceDate();
}

std::optional<double> PVHealthChartPoint::yValueForKey(const std::string& /*key*/) const {
    if (isRange())
        return maxYValue();
    // The order decides when several bits are set: sum wins over minimum, and average is what
    // remains.
    if (options_ & PVStatisticsOptionCumulativeSum)
        return inUnit(value_.sumQuantity);
    if (options_ & PVStatisticsOptionDiscreteMin)
        return inUnit(value_.minQuantity);
    return inUnit(value_.averageQuantity);
}

std::optional<double> PVHealthChartPoint::minYValue() const {
    return isRange() ? inUnit(value_.minQuantity) : yValueForKey({});
}

// Calls yValueForKey only without a range, and yValueForKey calls this only with one. Changing one
// test without the other would make the two recurse without end.
std::optional<double> PVHealthChartPoint::maxYValue() const {
    return isRange() ? inUnit(value_.maxQuantity) : yValueForKey({});
}

std::vector<double> PVHealthChartPoint::allYValues() const {
    std::vector<double> values;
    if (isRange()) {
        // Minimum goes first, and a side without a value is left out, so a range can give two, one
        // or no numbers.
        for (auto v : {minYValue(), maxYValue()})
            if (v)
                values.push_back(*v);
    } else if (auto v = yValueForKey({})) {
        values.push_back(*v);
    }
    return values;
}

}  // namespace healthui
