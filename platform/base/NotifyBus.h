#pragma once
// The machine-wide bus under cross-process and distributed notifications. No
// daemon: every process that observes binds one datagram socket in the bus
// folder (<runtime dir>/notify-bus, mode 0700); a post sends one datagram to
// every socket there and removes the ones nobody listens on any more. The
// kernel stamps each datagram with the sender's pid and uid, which the receiver
// checks (other users' messages are dropped) and passes on. Not a general
// message queue: delivery is best effort and a busy receiver may miss a post.
//
// Use CrossProcessNotification and DistributedNotification; this class is
// their shared transport.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ObserverToken.h"

namespace base {

class DispatchQueue;

class NotifyBus {
  public:
    enum class Kind : uint8_t { Plain = 'N', Distributed = 'D' };

    static constexpr size_t kMaxNameLength = 255;
    static constexpr size_t kMaxPayloadSize = 16 * 1024;

    // One message as a receiver sees it.
    struct Message {
        Kind kind = Kind::Plain;
        std::string name;
        std::string senderName;  // as the sender claims it (distributed only)
        std::optional<std::string> payload;
        // Stamped by the kernel, not by the sender.
        pid_t senderPID = 0;
        uid_t senderUID = 0;
        std::string senderProcessName;  // from /proc (distributed only)
    };
    using Block = std::function<void(const Message& message)>;

    static NotifyBus& shared();

    // The user's runtime folder: SUITE_RUNTIME_DIR, else XDG_RUNTIME_DIR, else
    // /tmp/suite-runtime-<uid>; made with mode 0700 when missing. The /tmp one
    // is refused when someone else owns it or others may enter it.
    static std::optional<std::filesystem::path> runtimeDirectory();
    // <runtime dir>/notify-bus, made and checked (ours, 0700).
    static std::optional<std::filesystem::path> busDirectory();

    // Non-empty, at most kMaxNameLength bytes, printable ASCII (space included).
    static bool isValidName(std::string_view name);
    // Like a name, but may be empty.
    static bool isValidSenderName(std::string_view name);
    // This process's executable name.
    static std::string currentProcessName();
    // The executable name of a process, from /proc/<pid>/exe, else its comm;
    // empty when the process is gone.
    static std::string processName(pid_t pid);

    // Sends to every listening process, this one included. False when the
    // message is invalid or the bus folder cannot be used.
    bool post(Kind kind,
              std::string_view name,
              std::string_view senderName = {},
              const std::optional<std::string>& payload = std::nullopt);

    // Calls block on queue (nullptr: the main queue) for each message of kind
    // and name, until the token is released. nullptr when the name is invalid
    // or no socket could be bound.
    [[nodiscard]] std::shared_ptr<ObserverToken> addObserver(Kind kind,
                                                             std::string_view name,
                                                             std::shared_ptr<DispatchQueue> queue,
                                                             Block block);

    // The socket this process listens on, if any (for tests).
    std::optional<std::filesystem::path> listeningPath() const;

    // The wire form, exposed for tests and fuzzing; decode gives no message for
    // malformed bytes.
    static std::string encode(Kind kind,
                              std::string_view name,
                              std::string_view senderName,
                              const std::optional<std::string>& payload);
    static std::optional<Message> decode(std::string_view bytes);

  private:
    struct Registration;
    struct Listener;

    NotifyBus();
    ~NotifyBus();

    void removeRegistration(uint64_t id);
    void deliver(Message message);
    static void runListener(NotifyBus* bus, Listener* listener);
    static std::unique_ptr<Listener> startListener(const std::filesystem::path& folder);
    static void stopListener(std::unique_ptr<Listener> listener);

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Registration>> registrations_;
    std::unique_ptr<Listener> listener_;
    uint64_t nextID_ = 1;
};

}  // namespace base
