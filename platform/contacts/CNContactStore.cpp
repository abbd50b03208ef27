/*
 * Turns a folder of vCard files into one list of contacts and picks the user's own card out of it.
 * Each fetch asks for the folder and reads the files again; the only state shared between calls is
 * the override folder, kept behind a mutex. A file that fails to read or parse ends the fetch with
 * a store error that carries the path and the cause.
 */
#include "contacts/CNContactStore.h"

#include <cstdlib>
#include <mutex>

#include <nlohmann/json.hpp>

#include "base/FileSystem.h"
#include "base/UserDefaults.h"
#include "contacts/CNVCardParser.h"

namespace contacts {

namespace {

std::mutex& directoryMutex() {
    static std::mutex mutex;
    return mutex;
}

// Callers must hold directoryMutex() while they use the reference. An empty path means no
// override.
std::filesystem::path& overrideDirectory() {
    static std::filesystem::path path;
    return path;
}

base::Error unreadable(const std::filesystem::path& path, const base::Error& cause) {
    base::Error error(kCNErrorDomain, CNErrorCodeStoreUnreadable,
                      {{base::Error::kDescriptionKey, "Cannot read " + path.string()},
                       {base::Error::kFilePathKey, path.string()}});
    error.setUnderlyingError(cause);
    return error;
}

}  // namespace

std::filesystem::path CNContactStore::contactsDirectory() {
    {
        // The returned path is copied before the lock is released, so a later change of folder
        // cannot touch it.
        std::lock_guard lock(directoryMutex());
        if (!overrideDirectory().empty())
            return overrideDirectory();
    }
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("SUITE_CONTACTS_DIR"); dir && *dir)
        return dir;
    return base::UserDefaults::sharedDefaultsDirectory().parent_path() / "contacts";
}

void CNContactStore::setContactsDirectory(std::filesystem::path path) {
    std::lock_guard lock(directoryMutex());
    overrideDirectory() = std::move(path);
}

base::Result<std::vector<CNContact>> CNContactStore::unifiedContacts() {
    auto dir = contactsDirectory();
    if (!base::isDirectory(dir))
        return std::vector<CNContact>{};
    auto names = base::contentsOfDirectory(dir);
    if (!names)
        return unreadable(dir, names.error());
    std::vector<CNContact> all;
    for (const auto& name : *names) {
        std::filesystem::path path = dir / name;
        if (path.extension() != ".vcf")
            continue;
        auto text = base::readFile(path);
        // One bad file fails the whole fetch; the cards gathered so far are dropped, so a caller
        // never takes a partial list for the full book.
        if (!text)
            return unreadable(path, text.error());
        auto cards = CNVCardParser::parse(*text);
        if (!cards)
            return unreadable(path, cards.error());
        for (auto& card : *cards) {
            // A card without a UID in "family.vcf" gets the identifier "family", which is then
            // what the settings must name.
            if (card.identifier.empty())
                card.identifier = path.stem().string();
            all.push_back(std::move(card));
        }
    }
    return all;
}

base::Result<std::optional<CNContact>> CNContactStore::unifiedMeContact() {
    auto dir = contactsDirectory();
    auto settingsPath = dir / kSettingsFileName;
    if (!base::fileExists(settingsPath))
        return std::optional<CNContact>{};
    auto text = base::readFile(settingsPath);
    if (!text)
        return unreadable(settingsPath, text.error());
    // With exceptions off, malformed text comes back as a discarded value, which the next check
    // turns into an error.
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return unreadable(settingsPath,
                          base::Error::withDescription(kCNErrorDomain, CNErrorCodeCorruptCard,
                                                       "settings are not an object"));
    auto me = json.find(kMeIdentifierKey);
    if (me == json.end() || !me->is_string())
        return std::optional<CNContact>{};
    auto all = unifiedContacts();
    if (!all)
        return all.error();
    for (auto& contact : *all) {
        // The first match in file order wins. Moving it out is fine because the list is dropped on
        // return.
        if (contact.identifier == me->get<std::string>())
            return std::optional<CNContact>(std::move(contact));
    }
    return std::optional<CNContact>{};
}

}  // namespace contacts
