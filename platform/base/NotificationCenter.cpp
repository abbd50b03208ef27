/*
 * Keeps a list of registrations and hands each post to those that match. A post picks its matches
 * under the registry's lock, then releases it and calls each block, inline or through the
 * registration's queue. Queued deliveries share ownership of their registration, so taking one off
 * the list is not enough to stop them; removal also clears its live flag, which a delivery tests
 * just before calling the block.
 */
#include "base/NotificationCenter.h"

#include <algorithm>
#include <utility>

#include "base/Assert.h"
#include "base/DispatchQueue.h"

namespace base {

namespace {

// Same owner (control block): robust against base-class pointers and aliasing.
bool sameOwner(const std::weak_ptr<void>& a, const std::shared_ptr<void>& b) {
    // Equal means neither orders before the other. An expired weak pointer keeps its control
    // block, so a new object at a reused address does not match it.
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

struct NotificationCenter::Registration {
    std::string name;  // "" = every name
    // Kept apart from sender, because an expired weak pointer must mean "matches nothing" while a
    // null sender at registration means "matches any".
    bool anySender = true;
    std::weak_ptr<void> sender;
    std::shared_ptr<DispatchQueue> queue;
    Block block;
    // The observer-object form.
    bool hasObserver = false;
    std::weak_ptr<void> observer;
    // Removal compares this plain address, since in the observer's destructor the weak pointer can
    // no longer be locked. It is not dereferenced.
    const void* observerAddress = nullptr;
    // Cleared on removal, so that deliveries already queued do nothing.
    std::atomic<bool> live{true};

    bool matches(const Notification& notification) const {
        if (!name.empty() && name != notification.name)
            return false;
        if (anySender)
            return true;
        return notification.object != nullptr && sameOwner(sender, notification.object);
    }
};

struct NotificationCenter::Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<Registration>> registrations;

    void remove(const Registration* registration) {
        std::lock_guard lock(mutex);
        std::erase_if(registrations, [&](const std::shared_ptr<Registration>& r) {
            if (r.get() != registration)
                return false;
            r->live = false;
            return true;
        });
    }
};

NotificationCenter& NotificationCenter::defaultCenter() {
    static auto* center = new NotificationCenter;  // never destroyed; posts may come late
    return *center;
}

NotificationCenter::NotificationCenter() : registry_(std::make_shared<Registry>()) {}

NotificationCenter::~NotificationCenter() {
    // Deliveries already queued hold their registrations and can run after the centre is gone;
    // clearing live makes them do nothing.
    std::lock_guard lock(registry_->mutex);
    for (auto& registration : registry_->registrations)
        registration->live = false;
    registry_->registrations.clear();
}

std::shared_ptr<ObserverToken> NotificationCenter::addObserver(const std::string& name,
                                                               const std::shared_ptr<void>& sender,
                                                               std::shared_ptr<DispatchQueue> queue,
                                                               Block block) {
    BASE_ASSERT(block != nullptr);
    auto registration = std::make_shared<Registration>();
    registration->name = name;
    registration->anySender = sender == nullptr;
    registration->sender = sender;
    registration->queue = std::move(queue);
    registration->block = std::move(block);
    {
        std::lock_guard lock(registry_->mutex);
        registry_->registrations.push_back(registration);
    }
    // The token holds both weakly, so it keeps neither the registry nor the block alive and may be
    // released after the centre. The raw key only serves for comparison in remove().
    std::weak_ptr<Registry> weakRegistry = registry_;
    const Registration* key = registration.get();
    return std::make_shared<ObserverToken>(
        [weakRegistry, weakRegistration = std::weak_ptr(registration), key] {
            if (auto registration = weakRegistration.lock())
                registration->live = false;
            if (auto registry = weakRegistry.lock())
                registry->remove(key);
        });
}

void NotificationCenter::addObserver(const std::weak_ptr<void>& observer,
                                     const std::string& name,
                                     const std::shared_ptr<void>& sender,
                                     Block block) {
    BASE_ASSERT(block != nullptr);
    auto strongObserver = observer.lock();
    // The observer must still be alive here, as its address is taken from the locked pointer.
    BASE_ASSERT(strongObserver != nullptr);
    auto registration = std::make_shared<Registration>();
    registration->name = name;
    registration->anySender = sender == nullptr;
    registration->sender = sender;
    registration->block = std::move(block);
    registration->hasObserver = true;
    registration->observer = observer;
    registration->observerAddress = strongObserver.get();
    std::lock_guard lock(registry_->mutex);
    registry_->registrations.push_back(std::move(registration));
}

void NotificationCenter::removeObserver(const std::shared_ptr<ObserverToken>& token) {
    if (token)
        token->invalidate();
}

void NotificationCenter::removeObserver(const void* observer,
                                        const std::string& name,
                                        const std::shared_ptr<void>& sender) {
    if (!observer)
        return;
    std::lock_guard lock(registry_->mutex);
    std::erase_if(registry_->registrations, [&](const std::shared_ptr<Registration>& r) {
        if (!r->hasObserver || r->observerAddress != observer)
            return false;
        if (!name.empty() && r->name != name)
            return false;
        // Naming a sender leaves the observer's any-sender registrations in place; they go only
        // when sender is null.
        if (sender && (r->anySender || !sameOwner(r->sender, sender)))
            return false;
        r->live = false;
        return true;
    });
}

void NotificationCenter::post(const std::string& name,
                              const std::shared_ptr<void>& sender,
                              UserInfo userInfo) {
    post(Notification{name, sender, std::move(userInfo)});
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<std::shared_ptr<Registration>> matching;
    {
        std::lock_guard lock(registry_->mutex);
        // Registrations whose observer has died are dropped here, at the next post, whatever its
        // name. Token registrations have no observer and stay.
        std::erase_if(registry_->registrations, [](const std::shared_ptr<Registration>& r) {
            if (!r->hasObserver || !r->observer.expired())
                return false;
            r->live = false;
            return true;
        });
        // Only collected here and called after the lock is released, so a block may post, add or
        // remove observers. One added by a block does not get the current notification.
        for (auto& registration : registry_->registrations) {
            if (registration->matches(notification))
                matching.push_back(registration);
        }
    }
    if (matching.empty())
        return;
    // One copy serves the deliveries and holds the posting object until the last queued one is
    // done.
    auto shared = std::make_shared<const Notification>(notification);
    for (auto& registration : matching) {
        auto deliver = [registration, shared] {
            // Tested at delivery time, so a block called earlier in this loop can still cancel a
            // later one.
            if (!registration->live)
                return;
            std::shared_ptr<void> observer;
            if (registration->hasObserver) {
                // The strong reference keeps the observer alive until its block returns.
                observer = registration->observer.lock();
                if (!observer)
                    return;
            }
            registration->block(*shared);
        };
        auto& queue = registration->queue;
        if (!queue || queue->isCurrent()) {
            deliver();
        } else {
            queue->async(std::move(deliver));
        }
    }
}

}  // namespace base
