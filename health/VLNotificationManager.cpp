/*
 * Posts notifications, passes badge counts to the health store, and routes notification events to
 * the delegate registered for their domain. The manager is itself the centre's delegate: an
 * incoming event moves to the resource queue, where the domain number in its user info selects a
 * delegate, and then to the main queue, where that delegate or a default answer runs. The
 * delegates_ table is touched only on the delegate queue; as lookups start from the separate
 * resource queue, their synchronous hop does not wait on itself.
 */
#include "VLNotificationManager.h"

#include "base/StringFormat.h"
#include "health/PVCreateSerialDispatchQueue.h"
#include "health/PVHealthStore.h"
#include "health/PVLogging.h"

VLNotificationManager::VLNotificationManager(std::shared_ptr<health::PVHealthStore> healthStore,
                                             std::shared_ptr<VLUserNotificationCenter> center)
    : healthStore_(std::move(healthStore)),
      center_(std::move(center)),
      delegateQueue_(health::PVCreateSerialDispatchQueue("VLNotificationManager", "delegate")),
      resourceQueue_(health::PVCreateSerialDispatchQueue("VLNotificationManager", "resource")) {}

// weak_from_this() yields something only once a shared_ptr owns the manager, so this cannot move
// into the constructor.
void VLNotificationManager::didCreate() {
    center_->setDelegate(weak_from_this());
}

// The completion goes to the store as it is, without the move to the main queue that posted
// notifications get.
void VLNotificationManager::setBadgeCount(int64_t count, int64_t domain, Completion completion) {
    healthStore_->setBadgeCount(count, domain, std::move(completion));
}

void VLNotificationManager::setEmergencySOSBadgeCountToZero() {
    setBadgeCount(
        0, health::PVNotificationsDomainEmergencySOS, [](bool, std::optional<base::Error> error) {
            if (error)
                health::PVLogMedicalID().notice(
                    base::format("Failed to set Emergency SOS badge count to zero with error: %@",
                                 error->localizedDescription()));
        });
}

// The returned function can be called even when completion is empty, so its users need no check of
// their own.
VLNotificationManager::Completion VLNotificationManager::completionOnMainQueue(
    Completion completion) {
    return [completion = std::move(completion)](bool success, std::optional<base::Error> error) {
        if (!completion)
            return;
        base::DispatchQueue::main()->async(
            [completion, success, error] { completion(success, error); });
    };
}

void VLNotificationManager::postNotificationWithIdentifier(
    std::string identifier,
    VLNotificationContent content,
    std::optional<VLNotificationTrigger> trigger,
    Completion completion) {
    // The block holds the centre itself, not the manager, so a queued request does not need the
    // manager to still exist.
    auto center = center_;
    auto done = completionOnMainQueue(std::move(completion));
    resourceQueue_->async([center, identifier, content, trigger, done] {
        center->addNotificationRequest(
            {identifier, content, trigger},
            [done](std::optional<base::Error> error) { done(!error.has_value(), error); });
    });
}

void VLNotificationManager::setDelegate(
    const std::shared_ptr<VLUserNotificationCenterDelegate>& delegate,
    int64_t domain) {
    std::weak_ptr<VLUserNotificationCenterDelegate> weak = delegate;
    // Waiting here keeps the captured references valid and makes the delegate visible to lookups
    // once this returns. A later call for the same domain replaces the earlier delegate, and a
    // null one acts like none.
    delegateQueue_->sync([&] { delegates_[domain] = weak; });
}

std::shared_ptr<VLUserNotificationCenterDelegate> VLNotificationManager::delegateForUserInfo(
    const base::Value& userInfo) {
    if (!userInfo.isDictionary() || userInfo.empty())
        return nullptr;
    const base::Value* domain = userInfo.find(health::kPVNotificationsDomainKey);
    if (!domain || !domain->isInteger())
        return nullptr;
    const int64_t key = domain->asInt64();
    // Must not be reached from the delegate queue, as a synchronous call from a serial queue onto
    // itself deadlocks. A delegate that has since been destroyed comes back as null, just like an
    // unregistered domain.
    return delegateQueue_->sync([&]() -> std::shared_ptr<VLUserNotificationCenterDelegate> {
        auto found = delegates_.find(key);
        return found == delegates_.end() ? nullptr : found->second.lock();
    });
}

void VLNotificationManager::willPresentNotification(VLUserNotificationCenter& center,
                                                    const VLNotification& notification,
                                                    PresentationCompletion completion) {
    std::weak_ptr<VLNotificationManager> weakSelf = weak_from_this();
    // Turns the reference into an owning pointer that can outlive this call; a centre other than
    // the manager's own gives null and so the default answer.
    auto centerPtr = center_.get() == &center ? center_ : nullptr;
    resourceQueue_->async([weakSelf, centerPtr, notification, completion] {
        auto answerDefault = [completion] {
            base::DispatchQueue::main()->async([completion] {
                if (completion)
                    completion(kDefaultPresentationOptions);
            });
        };
        auto self = weakSelf.lock();
        auto delegate = self ? self->delegateForUserInfo(notification.pv_userInfo()) : nullptr;
        if (!delegate || !delegate->respondsToWillPresent() || !centerPtr) {
            answerDefault();
            return;
        }
        // The block owns the delegate, keeping it alive until the call; from then on, answering
        // the completion is up to the delegate.
        base::DispatchQueue::main()->async([delegate, centerPtr, notification, completion] {
            delegate->willPresentNotification(*centerPtr, notification, completion);
        });
    });
}

void VLNotificationManager::didReceiveNotificationResponse(VLUserNotificationCenter& center,
                                                           const VLNotificationResponse& response,
                                                           std::function<void()> completion) {
    std::weak_ptr<VLNotificationManager> weakSelf = weak_from_this();
    auto centerPtr = center_.get() == &center ? center_ : nullptr;
    resourceQueue_->async([weakSelf, centerPtr, response, completion] {
        auto self = weakSelf.lock();
        auto delegate =
            self ? self->delegateForUserInfo(response.notification.pv_userInfo()) : nullptr;
        // The completion is still answered when the manager is gone, the domain has no delegate,
        // or the delegate does not handle responses.
        if (!delegate || !delegate->respondsToDidReceiveResponse() || !centerPtr) {
            base::DispatchQueue::main()->async([completion] {
                if (completion)
                    completion();
            });
            return;
        }
        base::DispatchQueue::main()->async([delegate, centerPtr, response, completion] {
            delegate->didReceiveNotificationResponse(*centerPtr, response, completion);
        });
    });
}
