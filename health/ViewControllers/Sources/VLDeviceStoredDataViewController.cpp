/*
 * Limits a stored-data screen to one device and deletes that device's objects. Deletion walks the
 * captured sample types, sends a request for each with the same device predicate, and lets the
 * completions share one flag. Until the types are captured there is no delete button, and deletion
 * does nothing.
 */
#include "ViewControllers/Sources/VLDeviceStoredDataViewController.h"

#include <atomic>

#include "VLProfile.h"
#include "health/PVHealthStore.h"
#include "health/PVLogging.h"
#include "health/PVQuery.h"

health::PVPredicate VLDeviceStoredDataViewController::storedDataPredicate() const {
    return health::PVQuery::predicateForObjectsFromDevices({device_.value_or(health::PVDevice())});
}

std::string VLDeviceStoredDataViewController::storedDataDisplayName() const {
    // A name that was set wins even if it is empty; only an unset one falls back to the device's
    // own.
    if (displayName_)
        return *displayName_;
    return device_ ? device_->name().value_or("") : std::string();
}

bool VLDeviceStoredDataViewController::shouldShowDeleteAllDataButton() const {
    return capturedSampleTypes() && !capturedSampleTypes()->empty();
}

void VLDeviceStoredDataViewController::deleteAllStoredData() {
    if (!capturedSampleTypes())
        return;
    const auto predicate = storedDataPredicate();
    const auto navigation = deletionNavigation();
    // One alert for the whole deletion, however many types fail.
    auto reported = std::make_shared<std::atomic<bool>>(false);
    for (const auto& type : *capturedSampleTypes()) {
        profile()->healthStore()->deleteObjectsOfType(
            type, predicate,
            [type, navigation, reported, name = storedDataDisplayName()](
                bool success, int64_t, std::optional<base::Error> error) {
                if (success)
                    return;
                health::PVLogTivoran().error(
                    "deleteAllStoredData deleteObjectsOfType: " + type->identifier() + " " +
                    (error ? error->localizedDescription() : std::string("(null)")));
                // exchange returns the old value: if three types fail, the first completion reads
                // false and presents the alert, the other two read true and only log.
                if (!reported->exchange(true))
                    presentDeletionFailure(navigation, name);
            });
    }
}
