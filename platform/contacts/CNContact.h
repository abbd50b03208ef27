#pragma once
// One person of the user's address book as a vCard file describes them: the
// names, a birthday that may lack its year, a picture and phone numbers. A
// value; the store reads it afresh on every fetch. Not a card editor.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/DateComponents.h"

namespace contacts {

struct CNContact {
    // The card's UID, else its file name without ".vcf".
    std::string identifier;
    std::string givenName;
    std::string familyName;
    // Day and month, and the year when the card gives one.
    std::optional<base::DateComponents> birthday;
    // PNG bytes of the card's picture; empty when it has none.
    std::vector<uint8_t> imageData;
    std::vector<std::string> phoneNumbers;
};

// "Ana Lima" or, for languages that put the family name first, "Lima Ana";
// one part alone when the other is empty.
std::string CNContactMediumFullName(const std::string& givenName,
                                    const std::string& familyName,
                                    const std::string& localeIdentifier);
// Whether the locale's language writes the given name before the family name.
bool CNContactIsGivenNameFirst(const std::string& localeIdentifier);

}  // namespace contacts
