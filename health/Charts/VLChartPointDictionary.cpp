/*
 * Implements a chart point whose y is a dictionary of numbers, which may be absent. The minimum,
 * maximum and mean are worked out anew from allYValues at each call, with nothing cached, so a
 * changed dictionary shows at once; averageYValue then picks one of the three. Equality and hash
 * rest on the same three fields and must change together.
 */
#include "Charts/VLChartPointDictionary.h"

#include <cmath>
#include <functional>

#include "base/Make.h"
#include "healthui/PVUIObjectComparison.h"

VLChartPointDictionary::VLChartPointDictionary(std::optional<base::Date> x,
                                               std::optional<VLChartYDictionary> y)
    : x_(x), y_(std::move(y)) {}

std::shared_ptr<VLChartPointDictionary> VLChartPointDictionary::chartPointWithXValue(
    std::optional<base::Date> x,
    std::optional<VLChartYDictionary> y) {
    return base::make<VLChartPointDictionary>(x, std::move(y));
}

VLChartYValue VLChartPointDictionary::yValue() const {
    if (y_)
        return *y_;
    return std::monostate();
}

void VLChartPointDictionary::setYValue(VLChartYValue y) {
    if (auto* d = std::get_if<VLChartYDictionary>(&y))
        y_ = std::move(*d);
    else
        y_.reset();
}

std::optional<double> VLChartPointDictionary::yValueForKey(const std::string& key) const {
    if (!y_)
        return std::nullopt;
    auto it = y_->find(key);
    if (it == y_->end())
        return std::nullopt;
    return it->second;
}

std::vector<double> VLChartPointDictionary::allYValues() const {
    std::vector<double> values;
    if (y_) {
        values.reserve(y_->size());
        for (const auto& [key, v] : *y_)
            values.push_back(v);
    }
    return values;
}

std::optional<double> VLChartPointDictionary::minYValue() const {
    // Starts with no value, so an absent or empty dictionary answers none rather than 0.
    std::optional<double> result;
    for (double v : allYValues())
        result = healthui::PVUIObjectMin(result, v);
    return result;
}

std::optional<double> VLChartPointDictionary::maxYValue() const {
    std::optional<double> result;
    for (double v : allYValues())
        result = healthui::PVUIObjectMax(result, v);
    return result;
}

std::optional<double> VLChartPointDictionary::mean() const {
    auto values = allYValues();
    if (values.empty())
        return std::nullopt;
    double sum = 0;
    for (double v : values)
        sum += v;
    // Also catches finite values whose sum overflows, so the mean never comes out infinite or NaN.
    if (!std::isfinite(sum))
        return std::nullopt;
    return sum / static_cast<double>(values.size());
}

std::optional<double> VLChartPointDictionary::averageYValue() const {
    // With min 50 and max 70, style 0 gives 60, style 1 gives 50, and 2 or -1 gives 70.
    switch (averageStyle_) {
        case 0:
            return mean();
        case 1:
            return minYValue();
        default:
            return maxYValue();
    }
}

bool VLChartPointDictionary::isEqual(const VLChartPoint* other) const {
    if (other == this)
        return true;
    // The cast gives null for a null pointer or another kind, so both compare unequal.
    auto* o = dynamic_cast<const VLChartPointDictionary*>(other);
    return o && o->x_ == x_ && o->y_ == y_ && o->averageStyle_ == averageStyle_;
}

size_t VLChartPointDictionary::hash() const {
    size_t x = x_ ? std::hash<double>()(x_->timeIntervalSinceReferenceDate()) : 0;
    size_t y = 0;
    if (y_) {
        // Order matters in this running product; equal dictionaries hash alike because both are
        // walked in key order.
        for (const auto& [key, v] : *y_)
            y = y * 31 + (std::hash<std::string>()(key) ^ std::hash<double>()(v));
    }
    return x ^ y ^ static_cast<size_t>(averageStyle_);
}
