/*
 * Implements a chart point that holds one optional number and answers the y queries from it,
 * passing absence on as none or an empty list.
 */
#include "Charts/VLChartPointNumeric.h"

#include <functional>

#include "base/Make.h"

namespace {

size_t hashOf(const std::optional<base::Date>& d) {
    // The 0 for an absent value may collide with the hash of a real one; isEqual still tells the
    // two apart.
    return d ? std::hash<double>()(d->timeIntervalSinceReferenceDate()) : 0;
}

size_t hashOf(const std::optional<double>& v) {
    return v ? std::hash<double>()(*v) : 0;
}

}  // namespace

VLChartPointNumeric::VLChartPointNumeric(std::optional<base::Date> x, std::optional<double> y)
    : x_(x), y_(y) {}

std::shared_ptr<VLChartPointNumeric> VLChartPointNumeric::chartPointWithXValue(
    std::optional<base::Date> x,
    std::optional<double> y) {
    return base::make<VLChartPointNumeric>(x, y);
}

VLChartYValue VLChartPointNumeric::yValue() const {
    if (y_)
        return *y_;
    return std::monostate();
}

void VLChartPointNumeric::setYValue(VLChartYValue y) {
    y_ = VLChartYValueNumber(y);
}

std::optional<double> VLChartPointNumeric::yValueForKey(const std::string&) const {
    // The key is ignored, so "min" and "max" both give the same number.
    return y_;
}

std::vector<double> VLChartPointNumeric::allYValues() const {
    if (y_)
        return {*y_};
    return {};
}

bool VLChartPointNumeric::isEqual(const VLChartPoint* other) const {
    if (other == this)
        return true;
    auto* o = dynamic_cast<const VLChartPointNumeric*>(other);
    return o && o->x_ == x_ && o->y_ == y_;
}

size_t VLChartPointNumeric::hash() const {
    return hashOf(x_) ^ hashOf(y_);
}
