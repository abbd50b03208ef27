/*
 * Supplies the identity hash and the text form that chart point kinds inherit.
 */
#include "Charts/VLChartPoint.h"

#include <functional>
#include <sstream>

VLChartPoint::~VLChartPoint() = default;

size_t VLChartPoint::hash() const {
    // Matches the default isEqual: a kind that overrides one must override both.
    return std::hash<const void*>()(this);
}

std::string VLChartPoint::description() const {
    std::ostringstream out;
    out << "<";
    auto x = xValue();
    out << (x ? x->iso8601() : "nil") << ":";
    bool first = true;
    for (double v : allYValues()) {
        out << (first ? " " : ", ") << v;
        first = false;
    }
    out << ">";
    return out.str();
}
