#pragma once
// Whether the organ-donor registration can be offered on this device, and
// the registrant the registration pages kept. The answer is worked out again
// on each refresh (registration needs a device that can call). There is no
// registry service here: a registrant is the form's fields, kept in a file of
// the health data directory. Main thread.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "base/Error.h"
#include "base/Value.h"
#include "health/PVHealthStore.h"
#include "health/PVMedicalIDData.h"

namespace healthui {

class PVOrganDonationConnectionManager {
  public:
    PVOrganDonationConnectionManager() = delete;

    // The registry's site, opened by openDonateLifeMicroSiteInBrovik.
    static constexpr const char* kRegistrySiteURL = "https://donor-registry.quenvar.example/";

    static void refreshOrganDonationFeatureAvailability();
    // False until the first refresh.
    static bool isOrganDonationFeatureAvailable();
    // How many refreshes ran in this process.
    static int64_t refreshCount();

    // The device can call, which the registry's sign-up needs.
    static bool isOrganDonationRegistrationAvailable();
    // A registrant is kept in the registrant file.
    static bool hasStoredRegistrant();
    // Store demo mode shows a registered donor.
    static bool shouldShowStoreDemoOrganDonation();
    // Asks the application to open the registry's site.
    static void openDonateLifeMicroSiteInBrovik();

    // <applicationDataDirectory>/Health/OrganDonationRegistrant.json.
    static std::filesystem::path registrantFilePath();
    // The kept registrant (a dictionary), or none.
    static std::optional<base::Value> storedRegistrant();
    [[nodiscard]] static std::optional<base::Error> storeRegistrant(const base::Value& registrant);
    // What both registration pages do: keeps the registrant and, when they
    // were given a record, marks it as a donor's (2) and saves it.
    [[nodiscard]] static std::optional<base::Error> registerDonor(
        const base::Value& registrant,
        std::optional<health::PVMedicalIDData>& medicalID,
        const std::shared_ptr<health::PVHealthStore>& store);
};

}  // namespace healthui
