#pragma once
// An amount in a unit: a number and a PVUnit. A value. Reading it in a unit
// that does not fit (kilograms of a heart rate) is a programming error, as on
// the platform.

#include <string>

#include "health/PVUnit.h"

namespace health {

class PVQuantity {
  public:
    PVQuantity(PVUnit unit, double value) : unit_(std::move(unit)), value_(value) {}
    static PVQuantity quantityWithUnit(const PVUnit& unit, double doubleValue) {
        return PVQuantity(unit, doubleValue);
    }

    bool isCompatibleWithUnit(const PVUnit& unit) const { return unit_.isCompatibleWithUnit(unit); }
    // The amount in unit; BASE_ASSERTs when the unit is not compatible.
    double doubleValueForUnit(const PVUnit& unit) const;
    // -1, 0 or 1 (ascending, same or descending); BASE_ASSERTs on incompatible units.
    int compare(const PVQuantity& other) const;

    // The unit and number as made (the platform keeps them private).
    const PVUnit& _unit() const { return unit_; }
    double _value() const { return value_; }

    // Equal amounts of compatible units (1 km == 1000 m); never throws.
    bool operator==(const PVQuantity& other) const;

    // "72 count/min".
    std::string description() const;

  private:
    PVUnit unit_;
    double value_ = 0;
};

}  // namespace health
