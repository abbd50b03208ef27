#pragma once
// A sample type whose samples carry one integer value out of a fixed
// enumeration (sleep analysis: in bed, asleep, awake).

#include <memory>
#include <optional>
#include <string>

#include "health/PVSampleType.h"

namespace health {

class PVCategoryType : public PVSampleType {
  public:
    PVCategoryType(int64_t code, std::string identifier, PVEnumerationNames values);

    static std::shared_ptr<const PVCategoryType> dataTypeWithCode(int64_t code);
    static std::shared_ptr<const PVCategoryType> categoryTypeForIdentifier(const std::string& id) {
        return PVObjectType::categoryTypeForIdentifier(id);
    }

    // The allowed values and their names.
    const PVEnumerationNames& values() const { return values_; }
    bool isAllowedValue(int64_t value) const { return values_.count(value) != 0; }
    // "PVCategoryValueSleepAnalysisAsleep"; nullopt for a value not of this type.
    std::optional<std::string> nameForValue(int64_t value) const;

  private:
    PVEnumerationNames values_;
};

using PVCategoryTypePtr = std::shared_ptr<const PVCategoryType>;

}  // namespace health
