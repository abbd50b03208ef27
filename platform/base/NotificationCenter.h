#pragma once
// Named notifications within one process. Observers register for a name (or
// every name, "") and a sender (or any sender, nullptr) and are called with each
// matching post. Posts come from any thread; an observer registered with a
// queue is called on that queue (inline when the poster already runs on it),
// one without a queue synchronously on the posting thread. Removing an observer
// stops deliveries still queued for it. Not cross-process (see the distributed
// notification centre for that).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/Notification.h"
#include "base/ObserverToken.h"

namespace base {

class DispatchQueue;

class NotificationCenter {
  public:
    using Block = std::function<void(const Notification& notification)>;

    static NotificationCenter& defaultCenter();

    NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;
    ~NotificationCenter();

    // Calls block for each post of name ("" = all) by sender (nullptr = any; held
    // weakly and compared by ownership, so a sender that is gone matches nothing)
    // on queue (nullptr = the posting thread), until the token is released.
    [[nodiscard]] std::shared_ptr<ObserverToken> addObserver(const std::string& name,
                                                             const std::shared_ptr<void>& sender,
                                                             std::shared_ptr<DispatchQueue> queue,
                                                             Block block);

    // The observer-object form: block runs on the posting thread while observer
    // lives, until removeObserver(observer...) or the observer is gone. The block
    // should hold the observer weakly.
    void addObserver(const std::weak_ptr<void>& observer,
                     const std::string& name,
                     const std::shared_ptr<void>& sender,
                     Block block);

    void removeObserver(const std::shared_ptr<ObserverToken>& token);
    // Removes the observer's registrations for name ("" = all names) and sender
    // (nullptr = any). observer is the same pointer given to addObserver (also
    // usable from the observer's destructor).
    void removeObserver(const void* observer,
                        const std::string& name = {},
                        const std::shared_ptr<void>& sender = nullptr);

    void post(const std::string& name,
              const std::shared_ptr<void>& sender = nullptr,
              UserInfo userInfo = {});
    void post(const Notification& notification);

  private:
    struct Registration;
    struct Registry;

    std::shared_ptr<Registry> registry_;  // shared with tokens, which may outlive the centre
};

}  // namespace base
