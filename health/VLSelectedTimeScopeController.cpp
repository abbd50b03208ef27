/*
 * Stores the new scope before telling anyone, so observers that read it back see it.
 */
#include "VLSelectedTimeScopeController.h"

void VLSelectedTimeScopeController::setSelectedTimeScope(int64_t timeScope) {
    selectedTimeScope_ = timeScope;
    for (const auto& observer : observers_.allObjects())
        observer->timeScopeControllerDidUpdateSelectedTimeScope(*this);
}
