/*
 * Passes code and identifier to the sample type base with the Quantity kind fixed, and keeps the
 * aggregation style and canonical unit.
 */
#include "health/PVQuantityType.h"

namespace health {

PVQuantityType::PVQuantityType(int64_t code,
                               std::string identifier,
                               PVQuantityAggregationStyle style,
                               PVUnit canonicalUnit)
    : PVSampleType(code, std::move(identifier), PVObjectTypeKind::Quantity),
      aggregationStyle_(style),
      canonicalUnit_(std::move(canonicalUnit)) {}

}  // namespace health
