#include "health/PVCategoryType.h"

namespace health {

PVCategoryType::PVCategoryType(int64_t code, std::string identifier, PVEnumerationNames values)
    : PVSampleType(code, std::move(identifier), PVObjectTypeKind::Category),
      values_(std::move(values)) {}

std::optional<std::string> PVCategoryType::nameForValue(int64_t value) const {
    auto found = values_.find(value);
    if (found == values_.end())
        return std::nullopt;
    return found->second;
}

}  // namespace health
