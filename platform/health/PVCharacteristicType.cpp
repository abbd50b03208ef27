/*
 * Keeps a characteristic type's map of values to names and looks names up in it. A value outside
 * the map gives nullopt, so a type with an empty map names nothing.
 */
#include "health/PVCharacteristicType.h"

namespace health {

PVCharacteristicType::PVCharacteristicType(int64_t code,
                                           std::string identifier,
                                           PVEnumerationNames values)
    : PVObjectType(code, std::move(identifier), PVObjectTypeKind::Characteristic),
      values_(std::move(values)) {}

std::optional<std::string> PVCharacteristicType::nameForValue(int64_t value) const {
    auto found = values_.find(value);
    if (found == values_.end())
        return std::nullopt;
    return found->second;
}

}  // namespace health
