#pragma once
// The process's user-notification centre as the app sees it: local
// notification requests are added to it, and notifications that arrive
// while the app is in front (or the user's responses to them) go to its one
// delegate, held weakly. Delivery is driven from outside (deliver / respond).
// Thread-safe; the delegate is called on the delivering thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/Value.h"

using VLNotificationPresentationOptions = uint64_t;
enum : VLNotificationPresentationOptions {
    VLNotificationPresentationOptionBadge = 1 << 0,
    VLNotificationPresentationOptionSound = 1 << 1,
    VLNotificationPresentationOptionAlert = 1 << 2,
};

struct VLNotificationContent {
    std::string title;
    std::string body;
    base::Value userInfo = base::Value::dictionary();
};

// When a request fires: after a delay, or at once when absent.
struct VLNotificationTrigger {
    double timeInterval = 0;
};

struct VLNotificationRequest {
    std::string identifier;
    VLNotificationContent content;
    std::optional<VLNotificationTrigger> trigger;
};

struct VLNotification {
    VLNotificationRequest request;
    // The user info of the request's content.
    const base::Value& pv_userInfo() const { return request.content.userInfo; }
};

struct VLNotificationResponse {
    VLNotification notification;
    std::string actionIdentifier;
};

class VLUserNotificationCenter;

// Both callbacks optional; the defaults say they are not implemented.
class VLUserNotificationCenterDelegate {
  public:
    using PresentationCompletion = std::function<void(VLNotificationPresentationOptions)>;
    virtual ~VLUserNotificationCenterDelegate() = default;
    virtual bool respondsToWillPresent() const { return false; }
    virtual void willPresentNotification(VLUserNotificationCenter&,
                                         const VLNotification&,
                                         PresentationCompletion) {}
    virtual bool respondsToDidReceiveResponse() const { return false; }
    virtual void didReceiveNotificationResponse(VLUserNotificationCenter&,
                                                const VLNotificationResponse&,
                                                std::function<void()>) {}
};

class VLUserNotificationCenter {
  public:
    static const std::shared_ptr<VLUserNotificationCenter>& currentNotificationCenter();

    std::shared_ptr<VLUserNotificationCenterDelegate> delegate() const;
    void setDelegate(std::weak_ptr<VLUserNotificationCenterDelegate> delegate);

    // Refuses a request without an identifier; the completion runs on the caller's thread.
    void addNotificationRequest(VLNotificationRequest request,
                                std::function<void(std::optional<base::Error>)> completion);
    std::vector<VLNotificationRequest> pendingNotificationRequests() const;

    // A notification arrives while the app is in front: the delegate decides
    // how it shows (nothing shows without a delegate).
    void deliver(const VLNotification& notification,
                 VLUserNotificationCenterDelegate::PresentationCompletion completion);
    void respond(const VLNotificationResponse& response, std::function<void()> completion);

  private:
    mutable std::mutex mutex_;
    std::weak_ptr<VLUserNotificationCenterDelegate> delegate_;
    std::vector<VLNotificationRequest> pending_;
};
