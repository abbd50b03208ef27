#pragma once
// Cross-process notifications: a name posted on this machine reaches every
// process observing that name (this one included), without data. Built on
// NotifyBus; messages from other users never arrive. Delivery is best effort
// and carries nothing but the name; for a sender's name and a small payload use
// DistributedNotification.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/ObserverToken.h"

namespace base {

class DispatchQueue;

class CrossProcessNotification {
  public:
    using Block = std::function<void(const std::string& name)>;

    CrossProcessNotification() = delete;

    // Non-empty, at most 255 bytes of printable ASCII.
    static bool isValidName(std::string_view name);

    // Posts name to every observing process. False for an invalid name or when
    // the bus folder cannot be used.
    static bool post(std::string_view name);

    // Calls block on queue (nullptr: the main queue) for each post of name
    // until the token is released. nullptr for an invalid name or when no
    // socket could be bound.
    [[nodiscard]] static std::shared_ptr<ObserverToken>
    addObserver(std::string_view name, std::shared_ptr<DispatchQueue> queue, Block block);
};

}  // namespace base
