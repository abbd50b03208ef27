/*
 * Passes posts and observer registrations to the shared NotifyBus under its Distributed kind, and
 * copies each bus message into a DistributedNotification before the caller's block runs. The
 * sender filter is applied here, in the wrapper block handed to the bus; the bus is given just the
 * name and the queue.
 */
#include "base/DistributedNotification.h"

#include <unistd.h>

#include "base/NotifyBus.h"

namespace base {

bool DistributedNotification::isFromThisProcess() const {
    return senderPID == ::getpid();
}

std::string DistributedNotification::currentProcessName() {
    return NotifyBus::currentProcessName();
}

bool DistributedNotification::post(std::string_view name,
                                   std::string_view senderName,
                                   const std::optional<std::string>& payload) {
    return NotifyBus::shared().post(NotifyBus::Kind::Distributed, name, senderName, payload);
}

std::shared_ptr<ObserverToken> DistributedNotification::addObserver(
    std::string_view name,
    std::optional<std::string> senderName,
    std::shared_ptr<DispatchQueue> queue,
    Block block) {
    if (!block)
        return nullptr;
    // Without a senderName this check is skipped and the wrapper block later lets every sender
    // through. A name that is given but not valid registers nothing.
    if (senderName && !NotifyBus::isValidSenderName(*senderName))
        return nullptr;
    return NotifyBus::shared().addObserver(
        NotifyBus::Kind::Distributed, name, std::move(queue),
        [block = std::move(block),
         senderName = std::move(senderName)](const NotifyBus::Message& message) {
            // An exact comparison with the claimed name; a message that differs is dropped without
            // calling block.
            if (senderName && message.senderName != *senderName)
                return;
            DistributedNotification notification;
            notification.name = message.name;
            notification.senderName = message.senderName;
            notification.payload = message.payload;
            notification.senderPID = message.senderPID;
            notification.senderUID = message.senderUID;
            notification.senderProcessName = message.senderProcessName;
            block(notification);
        });
}

}  // namespace base
