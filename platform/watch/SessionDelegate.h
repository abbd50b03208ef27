#pragma once
// Hears the watch link's session: activation, deactivation, the watch's
// reachability and its messages. Called on the session's delegate queue, not
// necessarily the main thread.

#include <optional>

#include "base/Error.h"
#include "base/Value.h"

namespace watch {

class Session;

enum class ActivationState { NotActivated = 0, Inactive = 1, Activated = 2 };

class SessionDelegate {
  public:
    virtual ~SessionDelegate() = default;
    virtual void sessionActivationDidCompleteWithState(Session& session,
                                                       ActivationState state,
                                                       const std::optional<base::Error>& error) = 0;
    virtual void sessionDidBecomeInactive(Session& session) { (void)session; }
    virtual void sessionDidDeactivate(Session& session) { (void)session; }
    virtual void sessionReachabilityDidChange(Session& session) { (void)session; }
    // Messages are dictionaries; anything else never arrives here.
    virtual void sessionDidReceiveMessage(Session& session,
                                          const base::Value::Dictionary& message) {
        (void)session;
        (void)message;
    }
};

}  // namespace watch
