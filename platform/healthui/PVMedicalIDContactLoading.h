#pragma once
// What the medical ID takes from the user's own card when a record is made:
// the keys to load and the fill. Fields the record already holds stay.

#include <optional>
#include <string>
#include <vector>

#include "contacts/CNContact.h"
#include "health/PVMedicalIDData.h"

namespace healthui {

// The card's keys a new record reads: given name, family name, birthday.
std::vector<std::string> PVMedicalIDContactKeysToLoad();

// Takes the card's full name (in the current locale's order) and a birthday
// that has its year into the record where it has none; no card changes nothing.
void PVMedicalIDLoadFromContact(health::PVMedicalIDData& medicalID,
                                const std::optional<contacts::CNContact>& contact);

}  // namespace healthui
