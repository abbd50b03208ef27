#pragma once
// The app's one contact with the user-notification centre and with the
// badge counts the health store keeps per notification domain. It is the
// centre's delegate and routes each notification (and each response) to the
// delegate registered for the notification's domain, or answers with badge
// and sound when there is none. Routing and posting run on its "resource"
// queue, the delegate map only on its "delegate" queue, and everything that
// reaches a delegate or a caller runs on the main queue.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "VLUserNotificationCenter.h"
#include "base/DispatchQueue.h"
#include "base/Error.h"

namespace health {
class PVHealthStore;
}

class VLNotificationManager : public VLUserNotificationCenterDelegate,
                              public std::enable_shared_from_this<VLNotificationManager> {
  public:
    using Completion = std::function<void(bool success, std::optional<base::Error> error)>;
    static constexpr VLNotificationPresentationOptions kDefaultPresentationOptions =
        VLNotificationPresentationOptionBadge | VLNotificationPresentationOptionSound;

    explicit VLNotificationManager(std::shared_ptr<health::PVHealthStore> healthStore,
                                   std::shared_ptr<VLUserNotificationCenter> center =
                                       VLUserNotificationCenter::currentNotificationCenter());
    // Becomes the centre's delegate.
    void didCreate();

    void setBadgeCount(int64_t count, int64_t domain, Completion completion);
    void postNotificationWithIdentifier(std::string identifier,
                                        VLNotificationContent content,
                                        std::optional<VLNotificationTrigger> trigger,
                                        Completion completion);
    // Held weakly; replaces an earlier delegate of the domain.
    void setDelegate(const std::shared_ptr<VLUserNotificationCenterDelegate>& delegate,
                     int64_t domain);
    // Clears the emergency-contacts badge; a failure is logged.
    void setEmergencySOSBadgeCountToZero();

    // VLUserNotificationCenterDelegate:
    bool respondsToWillPresent() const override { return true; }
    void willPresentNotification(VLUserNotificationCenter& center,
                                 const VLNotification& notification,
                                 PresentationCompletion completion) override;
    bool respondsToDidReceiveResponse() const override { return true; }
    void didReceiveNotificationResponse(VLUserNotificationCenter& center,
                                        const VLNotificationResponse& response,
                                        std::function<void()> completion) override;

    const std::shared_ptr<VLUserNotificationCenter>& center() const { return center_; }

  private:
    std::shared_ptr<VLUserNotificationCenterDelegate> delegateForUserInfo(
        const base::Value& userInfo);
    static Completion completionOnMainQueue(Completion completion);

    std::shared_ptr<health::PVHealthStore> healthStore_;
    std::shared_ptr<VLUserNotificationCenter> center_;
    std::map<int64_t, std::weak_ptr<VLUserNotificationCenterDelegate>> delegates_;
    std::shared_ptr<base::DispatchQueue> delegateQueue_;
    std::shared_ptr<base::DispatchQueue> resourceQueue_;
};
