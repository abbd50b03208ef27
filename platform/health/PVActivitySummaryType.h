#pragma once
// The object type of daily activity summaries (move, exercise, stand). Not a
// sample type: a summary belongs to a calendar day, not to a span of time.

#include <memory>
#include <string>

#include "health/PVObjectType.h"

namespace health {

class PVActivitySummaryType : public PVObjectType {
  public:
    PVActivitySummaryType(int64_t code, std::string identifier)
        : PVObjectType(code, std::move(identifier), PVObjectTypeKind::ActivitySummary) {}

    static std::shared_ptr<const PVActivitySummaryType> dataTypeWithCode(int64_t code);
};

}  // namespace health
