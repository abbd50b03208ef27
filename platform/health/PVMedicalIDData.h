#pragma once
// The user's medical ID (_PVMedicalIDData): what first responders may read
// from a locked phone. A value the store keeps at most one of; fields the
// user left empty are absent. Not the characteristics (the store keeps those
// apart) and not a contact card.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Date.h"
#include "base/DateComponents.h"
#include "base/Value.h"
#include "health/PVQuantity.h"

namespace health {

// Posted across processes when the stored medical ID is saved or deleted.
inline constexpr const char* kPVMedicalIDDidChangeNotification =
    "com.quenvar.health.MedicalIDDidChange";

// The keys of one emergency contact's dictionary.
inline constexpr const char* kPVEmergencyContactNameKey = "name";
inline constexpr const char* kPVEmergencyContactPhoneNumberKey = "phoneNumber";
inline constexpr const char* kPVEmergencyContactRelationshipKey = "relationship";

class PVMedicalIDData {
  public:
    PVMedicalIDData() = default;

    std::optional<std::string> name;
    // Year, month and day in the Gregorian calendar.
    std::optional<base::DateComponents> gregorianBirthday;
    // A length and a mass.
    std::optional<PVQuantity> height;
    std::optional<PVQuantity> weight;
    // 0 not set, 1-8 as PVBloodType.
    int64_t bloodType = 0;
    // Absent: never chosen; the organ-donation pages write 1 (no) or 2 (yes).
    std::optional<int64_t> isOrganDonor;
    std::optional<std::string> medicalConditions;
    std::optional<std::string> medicalNotes;
    std::optional<std::string> allergiesInfo;
    std::optional<std::string> medicationInfo;
    std::optional<std::string> primaryLanguageCode;
    // An array of dictionaries (name, phone number, relationship), as the
    // emergency-contacts pages write them.
    base::Value emergencyContacts;
    // When the store last saved the record (absent for a record never saved).
    std::optional<base::Date> dateSaved;

    // The record's emergency contacts, then those of `others` (name, phone
    // number) whose number the record does not hold yet; numbers compare by
    // their digits and '+'. Duplicates among `others` go in once.
    base::Value consolidatedSOSContacts(
        const std::vector<std::pair<std::string, std::string>>& others) const;

    // The record as one property-list dictionary, and back. fromValue answers
    // nothing for a value that is not such a dictionary.
    base::Value toValue() const;
    static std::optional<PVMedicalIDData> fromValue(const base::Value& value);

    // Why the record cannot be saved (a height that is no length, a weight
    // that is no mass, a day that does not exist, a blood type out of range),
    // or nothing.
    std::optional<std::string> validationFailure() const;

    bool operator==(const PVMedicalIDData&) const;
};

}  // namespace health
