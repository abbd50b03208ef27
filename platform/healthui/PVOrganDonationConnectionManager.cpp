#include "healthui/PVOrganDonationConnectionManager.h"

#include "health/PVBehavior.h"

namespace healthui {

namespace {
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

}  // namespace healthui
