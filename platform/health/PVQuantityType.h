#pragma once
// A sample type whose samples carry a quantity: its aggregation style (summed
// over time, or discrete readings) and its canonical unit, which decides what
// units its quantities may have.

#include <memory>
#include <string>

#include "health/PVSampleType.h"
#include "health/PVUnit.h"

namespace health {

enum class PVQuantityAggregationStyle : int {
    Cumulative = 0,
    Discrete = 1,
};

class PVQuantityType : public PVSampleType {
  public:
    PVQuantityType(int64_t code,
                   std::string identifier,
                   PVQuantityAggregationStyle style,
                   PVUnit canonicalUnit);

    static std::shared_ptr<const PVQuantityType> dataTypeWithCode(int64_t code);
    static std::shared_ptr<const PVQuantityType> quantityTypeForIdentifier(const std::string& id) {
        return PVObjectType::quantityTypeForIdentifier(id);
    }

    PVQuantityAggregationStyle aggregationStyle() const { return aggregationStyle_; }
    bool isCumulative() const {
        return aggregationStyle_ == PVQuantityAggregationStyle::Cumulative;
    }
    // The unit the store keeps values in.
    const PVUnit& canonicalUnit() const { return canonicalUnit_; }
    // Whether a quantity in unit may be a sample of this type.
    bool isCompatibleWithUnit(const PVUnit& unit) const {
        return canonicalUnit_.isCompatibleWithUnit(unit);
    }

  private:
    PVQuantityAggregationStyle aggregationStyle_;
    PVUnit canonicalUnit_;
};

using PVQuantityTypePtr = std::shared_ptr<const PVQuantityType>;

}  // namespace health
