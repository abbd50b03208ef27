#pragma once
// A distributed notification: a name, the sender's name as the sender gives it
// (a process or app identifier) and an optional small payload, posted to every
// observing process on this machine. The sender's name is only a claim; the
// receiver also gets the kernel-verified pid and uid of the sending process and
// that process's executable name, so it can refuse a sender that is not who it
// says. Messages from other users are dropped before they reach an observer.

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/ObserverToken.h"

namespace base {

class DispatchQueue;

struct DistributedNotification {
    static constexpr size_t kMaxPayloadSize = 16 * 1024;

    std::string name;
    // What the sender says it is; anyone can claim any name.
    std::string senderName;
    std::optional<std::string> payload;

    // Checked by the kernel.
    pid_t senderPID = 0;
    uid_t senderUID = 0;
    // The executable name of the sending process (from /proc); empty when the
    // process was gone before it could be read.
    std::string senderProcessName;

    bool isFromThisProcess() const;

    // The executable name other processes see for this one.
    static std::string currentProcessName();

    using Block = std::function<void(const DistributedNotification& notification)>;

    // Posts to every observing process. False for an invalid name or sender
    // name (see CrossProcessNotification::isValidName; the sender may be
    // empty), a payload over kMaxPayloadSize, or an unusable bus folder.
    static bool post(std::string_view name,
                     std::string_view senderName,
                     const std::optional<std::string>& payload = std::nullopt);

    // Calls block on queue (nullptr: the main queue) for each post of name,
    // from any sender or only from senders that claim senderName. nullptr for
    // an invalid name.
    [[nodiscard]] static std::shared_ptr<ObserverToken> addObserver(
        std::string_view name,
        std::optional<std::string> senderName,
        std::shared_ptr<DispatchQueue> queue,
        Block block);
};

}  // namespace base
