#pragma once
// Whether the organ-donor registration can be offered on this device. The
// answer is worked out again on each refresh (registration needs a device
// that can call); the registration itself is not here. Main thread.

#include <cstdint>

namespace healthui {

class PVOrganDonationConnectionManager {
  public:
    PVOrganDonationConnectionManager() = delete;

    static void refreshOrganDonationFeatureAvailability();
    // False until the first refresh.
    static bool isOrganDonationFeatureAvailable();
    // How many refreshes ran in this process.
    static int64_t refreshCount();
};

}  // namespace healthui
