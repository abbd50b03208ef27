#pragma once
// The user's address book: one or more vCard files in a folder that every
// process of the user shares, read afresh on each fetch, and a settings file
// there ("settings.json", {"me": "<identifier>"}) that names the user's own
// card. Read-only; thread-safe (it keeps no state but the folder).

#include <filesystem>
#include <optional>
#include <vector>

#include "base/Error.h"
#include "contacts/CNContact.h"

namespace contacts {

class CNContactStore {
  public:
    static constexpr const char* kSettingsFileName = "settings.json";
    static constexpr const char* kMeIdentifierKey = "me";

    // $SUITE_CONTACTS_DIR, else "contacts" beside the shared defaults' folder.
    static std::filesystem::path contactsDirectory();
    // Another folder (tests); empty goes back to the default.
    static void setContactsDirectory(std::filesystem::path path);

    // Every card of every ".vcf" file, files in name order. A missing folder
    // is an empty book; an unreadable file or a broken card is an error.
    static base::Result<std::vector<CNContact>> unifiedContacts();
    // The card the settings name; none when they name none or it is not there.
    static base::Result<std::optional<CNContact>> unifiedMeContact();
};

}  // namespace contacts
