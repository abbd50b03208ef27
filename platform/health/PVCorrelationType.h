#pragma once
// A sample type that groups samples of other types taken together (blood
// pressure: a systolic and a diastolic reading).

#include <memory>
#include <set>
#include <string>

#include "health/PVSampleType.h"

namespace health {

class PVCorrelationType : public PVSampleType {
  public:
    PVCorrelationType(int64_t code, std::string identifier, std::set<int64_t> memberTypeCodes);

    static std::shared_ptr<const PVCorrelationType> dataTypeWithCode(int64_t code);
    static std::shared_ptr<const PVCorrelationType> correlationTypeForIdentifier(
        const std::string& id) {
        return PVObjectType::correlationTypeForIdentifier(id);
    }

    // The data-type codes whose samples may be members.
    const std::set<int64_t>& memberTypeCodes() const { return memberTypeCodes_; }
    bool allowsMemberType(const PVObjectType& type) const {
        return memberTypeCodes_.count(type.code()) != 0;
    }

  private:
    std::set<int64_t> memberTypeCodes_;
};

using PVCorrelationTypePtr = std::shared_ptr<const PVCorrelationType>;

}  // namespace health
