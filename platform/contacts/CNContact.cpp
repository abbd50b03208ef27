/*
 * Picks the order of the two name parts from the language of a locale identifier and joins them
 * with one space. A missing part is dealt with before the order is asked for, so the locale
 * matters only when both parts are there.
 */
#include "contacts/CNContact.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/Locale.h"

namespace contacts {

namespace {

// ICU here formats no person names; these languages write the family name first.
constexpr std::array<std::string_view, 5> kFamilyNameFirstLanguages = {"ja", "ko", "zh", "hu",
                                                                       "vi"};

}  // namespace

bool CNContactIsGivenNameFirst(const std::string& localeIdentifier) {
    auto components = base::Locale::componentsFromIdentifier(localeIdentifier);
    auto language = components[base::Locale::kLanguageCode];
    // A language outside the list, such as "en", gives end() and so true: given name first is the
    // default.
    return std::find(kFamilyNameFirstLanguages.begin(), kFamilyNameFirstLanguages.end(),
                     language) == kFamilyNameFirstLanguages.end();
}

std::string CNContactMediumFullName(const std::string& givenName,
                                    const std::string& familyName,
                                    const std::string& localeIdentifier) {
    if (givenName.empty())
        return familyName;
    if (familyName.empty())
        return givenName;
    bool givenFirst = CNContactIsGivenNameFirst(localeIdentifier);
    const std::string& first = givenFirst ? givenName : familyName;
    const std::string& second = givenFirst ? familyName : givenName;
    return first + " " + second;
}

}  // namespace contacts
