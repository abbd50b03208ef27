#pragma once
// An object type of a fact about the user that does not change over time
// (biological sex, blood type, birth date). Not a sample type: the store keeps
// one value, through its characteristic getters and setters.

#include <memory>
#include <optional>
#include <string>

#include "health/PVObjectType.h"

namespace health {

class PVCharacteristicType : public PVObjectType {
  public:
    PVCharacteristicType(int64_t code, std::string identifier, PVEnumerationNames values);

    static std::shared_ptr<const PVCharacteristicType> dataTypeWithCode(int64_t code);
    static std::shared_ptr<const PVCharacteristicType> characteristicTypeForIdentifier(
        const std::string& id) {
        return PVObjectType::characteristicTypeForIdentifier(id);
    }

    // The enumerated values and their names ("PVBloodTypeAPositive"); empty for
    // a characteristic that is not enumerated (the birth date).
    const PVEnumerationNames& values() const { return values_; }
    std::optional<std::string> nameForValue(int64_t value) const;

  private:
    PVEnumerationNames values_;
};

}  // namespace health
