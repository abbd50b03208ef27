/*
 * Keeps the list of added requests and routes arriving notifications and responses to the
 * delegate. One mutex guards both the list and the delegate pointer, but it is released before a
 * completion or the delegate runs, so either may call back into the centre without deadlock.
 */
#include "VLUserNotificationCenter.h"

const std::shared_ptr<VLUserNotificationCenter>&
VLUserNotificationCenter::currentNotificationCenter() {
    static const auto center = std::make_shared<VLUserNotificationCenter>();
    return center;
}

std::shared_ptr<VLUserNotificationCenterDelegate> VLUserNotificationCenter::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

void VLUserNotificationCenter::setDelegate(
    std::weak_ptr<VLUserNotificationCenterDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

void VLUserNotificationCenter::addNotificationRequest(
    VLNotificationRequest request,
    std::function<void(std::optional<base::Error>)> completion) {
    std::optional<base::Error> error;
    if (request.identifier.empty()) {
        error = base::Error(
            "UserNotificationErrorDomain", 1,
            {{base::Error::kDescriptionKey, "A notification request needs an identifier."}});
    } else {
        std::lock_guard lock(mutex_);
        // A request with a known identifier replaces the old one and moves to the end: adding a, b
        // and then a again leaves b, a.
        std::erase_if(pending_, [&](const auto& r) { return r.identifier == request.identifier; });
        pending_.push_back(std::move(request));
    }
    if (completion)
        completion(error);
}

std::vector<VLNotificationRequest> VLUserNotificationCenter::pendingNotificationRequests() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

void VLUserNotificationCenter::deliver(
    const VLNotification& notification,
    VLUserNotificationCenterDelegate::PresentationCompletion completion) {
    // The strong pointer keeps the delegate alive for the whole call, even if its owner lets go
    // meanwhile. The completion moves on to the delegate, which then has to call it.
    auto d = delegate();
    if (d)
        d->willPresentNotification(*this, notification, std::move(completion));
    else if (completion)
        completion(0);
}

void VLUserNotificationCenter::respond(const VLNotificationResponse& response,
                                       std::function<void()> completion) {
    auto d = delegate();
    if (d)
        d->didReceiveNotificationResponse(*this, response, std::move(completion));
    else if (completion)
        completion();
}
