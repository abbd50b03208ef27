/*
 * Ties a notification subscription to a handler that is looked up at delivery, so replacing it
 * needs no new subscription.
 */
#include "VellocNotificationObserver.h"

#include "base/CrossProcessNotification.h"
#include "base/DispatchQueue.h"
#include "base/SelfReference.h"

void VellocNotificationObserver::startListeningForSoundPreferenceChangesWithHandler(
    Handler handler) {
    std::weak_ptr<VellocNotificationObserver*> weak = self_;
    // Delivered on the main queue: the handler changes state that touches read there.
    token_ = base::CrossProcessNotification::addObserver(
        kSoundsPreferencesChangedNotification, base::DispatchQueue::main(),
        base::weakBlock(weak, [](const auto& self, const std::string&) {
            (*self)->soundPreferencesChanged();
        }));
    // Set after subscribing without a gap: deliveries wait for the main queue, which this call
    // occupies.
    handler_ = std::move(handler);
}

void VellocNotificationObserver::stopListeningForSoundPreferenceChanges() {
    token_.reset();
    // A delivery already queued then finds no handler and does nothing.
    handler_ = nullptr;
}

void VellocNotificationObserver::soundPreferencesChanged() {
    if (handler_)
        handler_();
}
