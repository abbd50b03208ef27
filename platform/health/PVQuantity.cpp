/*
 * Converts, compares and prints amounts with units, bringing the other amount into this one's unit
 * before comparing.
 */
#include "health/PVQuantity.h"

#include <cmath>
#include <cstdio>

#include "base/Assert.h"

namespace health {

double PVQuantity::doubleValueForUnit(const PVUnit& unit) const {
    BASE_ASSERT(unit_.isCompatibleWithUnit(unit));
    return unit_._valueByConvertingValue(value_, unit);
}

// Exact after conversion, with no tolerance, so rounding can order two amounts that operator==
// treats as equal.
int PVQuantity::compare(const PVQuantity& other) const {
    BASE_ASSERT(unit_.isCompatibleWithUnit(other.unit_));
    double mine = value_;
    double theirs = other.unit_._valueByConvertingValue(other.value_, unit_);
    if (mine < theirs)
        return -1;
    if (mine > theirs)
        return 1;
    return 0;
}

bool PVQuantity::operator==(const PVQuantity& other) const {
    if (unit_ == other.unit_)
        return value_ == other.value_;
    // Incompatible units make the amounts unequal here, where compare asserts.
    if (!unit_.isCompatibleWithUnit(other.unit_))
        return false;
    // The tolerance scales with the larger magnitude: around 1000 it is 1e-9. Two zeros pass
    // because the test is <=.
    double theirs = other.unit_._valueByConvertingValue(other.value_, unit_);
    // Conversions round; amounts that agree to the last few bits are the same.
    return std::fabs(value_ - theirs) <= 1e-12 * std::max(std::fabs(value_), std::fabs(theirs));
}

std::string PVQuantity::description() const {
    char number[64];
    // %g keeps six significant digits, so 1234567 prints as 1.23457e+06.
    std::snprintf(number, sizeof number, "%g", value_);
    return std::string(number) + " " + unit_.unitString();
}

}  // namespace health
