/*
 * Prefills a medical record from a contact card, touching only a name or birthday the record
 * lacks. The keys listed for loading are the ones the fill reads, so the two functions must change
 * together.
 */
#include "healthui/PVMedicalIDContactLoading.h"

#include "base/Locale.h"

namespace healthui {

std::vector<std::string> PVMedicalIDContactKeysToLoad() {
    return {"givenName", "familyName", "birthday"};
}

void PVMedicalIDLoadFromContact(health::PVMedicalIDData& medicalID,
                                const std::optional<contacts::CNContact>& contact) {
    if (!contact)
        return;
    // An empty name counts as missing, just like an absent one.
    if (!medicalID.name || medicalID.name->empty()) {
        auto name = contacts::CNContactMediumFullName(contact->givenName, contact->familyName,
                                                      base::Locale::current().identifier());
        if (!name.empty())
            medicalID.name = name;
    }
    // A birthday without its year gives no age, so the record keeps none.
    if (!medicalID.gregorianBirthday && contact->birthday && contact->birthday->year() &&
        contact->birthday->month() && contact->birthday->day()) {
        // Copies just year, month and day, so other components of the card's birthday stay out.
        base::DateComponents day;
        day.setYear(contact->birthday->year());
        day.setMonth(contact->birthday->month());
        day.setDay(contact->birthday->day());
        medicalID.gregorianBirthday = day;
    }
}

}  // namespace healthui
