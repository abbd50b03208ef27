/*
 * Keeps the donor registrant in one JSON file and answers whether the donation feature can be
 * offered, based on the telephony capability. registerDonor is the full path: it writes the file,
 * then marks the medical record and hands it to the store. storedRegistrant reads the same file
 * back, and hasStoredRegistrant relies on it.
 */
#include "healthui/PVOrganDonationConnectionManager.h"

#include "base/FileSystem.h"
#include "base/Json.h"
#include "base/URL.h"
#include "health/PVBehavior.h"
#include "ui/app/Application.h"

namespace healthui {

namespace {
// Shared by the whole process and false until the first refresh, so a refresh must come before
// isOrganDonationFeatureAvailable can answer true.
bool available = false;
int64_t refreshes = 0;
}  // namespace

void PVOrganDonationConnectionManager::refreshOrganDonationFeatureAvailability() {
    ++refreshes;
    available = health::PVBehavior::hasTelephonyCapability();
}

bool PVOrganDonationConnectionManager::isOrganDonationFeatureAvailable() {
    return available;
}

int64_t PVOrganDonationConnectionManager::refreshCount() {
    return refreshes;
}

bool PVOrganDonationConnectionManager::isOrganDonationRegistrationAvailable() {
    // Asks the device directly instead of the cached flag, so this answer does not depend on a
    // refresh.
    return health::PVBehavior::hasTelephonyCapability();
}

bool PVOrganDonationConnectionManager::hasStoredRegistrant() {
    return storedRegistrant().has_value();
}

bool PVOrganDonationConnectionManager::shouldShowStoreDemoOrganDonation() {
    return health::PVBehavior::isRunningStoreDemoMode();
}

void PVOrganDonationConnectionManager::openDonateLifeMicroSiteInBrovik() {
    auto application = ui::Application::shared();
    auto url = base::URL::parse(kRegistrySiteURL);
    // Without a running application or a parsable address the call does nothing.
    if (application && url)
        application->openURL(*url);
}

std::filesystem::path PVOrganDonationConnectionManager::registrantFilePath() {
    return base::applicationDataDirectory() / "Health" / "OrganDonationRegistrant.json";
}

std::optional<base::Value> PVOrganDonationConnectionManager::storedRegistrant() {
    auto text = base::readFile(registrantFilePath(), 1 << 20);
    if (!text)
        return std::nullopt;
    auto value = base::parseJSON(*text);
    // A damaged file is no registrant: the offer shows again.
    if (!value || !value->isDictionary())
        return std::nullopt;
    return *value;
}

std::optional<base::Error> PVOrganDonationConnectionManager::storeRegistrant(
    const base::Value& registrant) {
    const auto path = registrantFilePath();
    // The folder may not exist before the first registrant is stored, and the write needs it.
    if (auto error = base::createDirectories(path.parent_path()))
        return error;
    // Mode 0600 lets only the file's owner read and write the registrant.
    return base::writeFileAtomically(path, base::toJSON(registrant), 0600);
}

std::optional<base::Error> PVOrganDonationConnectionManager::registerDonor(
    const base::Value& registrant,
    std::optional<health::PVMedicalIDData>& medicalID,
    const std::shared_ptr<health::PVHealthStore>& store) {
    // The file comes first: if it cannot be written, the medical record stays unmarked and is not
    // sent to the store.
    if (auto error = storeRegistrant(registrant))
        return error;
    if (medicalID) {
        // Changes the caller's record in place, even when there is no store to save it to.
        medicalID->isOrganDonor = 2;
        if (store)
            store->updateMedicalIDData(*medicalID);
    }
    return std::nullopt;
}

}  // namespace healthui
