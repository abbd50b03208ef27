/*
 * Answers value queries for a point holding either one plain y or a map of keyed ones. The plain y
 * takes precedence wherever it is set, and the minimum and maximum are both worked out from
 * allYValues, so they follow the same choice.
 */
#include "healthui/PVBasicChartPoint.h"

#include <algorithm>

namespace healthui {

PVBasicChartPoint::PVBasicChartPoint(double minX,
                                     double maxX,
                                     std::map<std::string, double> yValues)
    : minX_(minX), maxX_(maxX), yValues_(std::move(yValues)) {}

PVBasicChartPoint::PVBasicChartPoint(double minX, double maxX, double y)
    : minX_(minX), maxX_(maxX), y_(y) {}

std::optional<double> PVBasicChartPoint::yValueForKey(const std::string& key) const {
    if (y_)
        return y_;
    if (auto it = yValues_.find(key); it != yValues_.end())
        return it->second;
    return std::nullopt;
}

std::vector<double> PVBasicChartPoint::allYValues() const {
    if (y_)
        return {*y_};
    // The values come out in the map's key order, not by size.
    std::vector<double> values;
    for (const auto& [key, value] : yValues_)
        values.push_back(value);
    return values;
}

std::optional<double> PVBasicChartPoint::minYValue() const {
    auto values = allYValues();
    // An empty map has no extreme, and dereferencing the end iterator would be undefined;
    // PVBarSeries skips points without a maximum.
    if (values.empty())
        return std::nullopt;
    return *std::min_element(values.begin(), values.end());
}

std::optional<double> PVBasicChartPoint::maxYValue() const {
    auto values = allYValues();
    if (values.empty())
        return std::nullopt;
    return *std::max_element(values.begin(), values.end());
}

}  // namespace healthui
