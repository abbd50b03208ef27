/*
 * Hands the code and identifier to the base under the Correlation kind and keeps the member type
 * codes that allowsMemberType looks up.
 */
#include "health/PVCorrelationType.h"

namespace health {

PVCorrelationType::PVCorrelationType(int64_t code,
                                     std::string identifier,
                                     std::set<int64_t> memberTypeCodes)
    : PVSampleType(code, std::move(identifier), PVObjectTypeKind::Correlation),
      memberTypeCodes_(std::move(memberTypeCodes)) {}

}  // namespace health
