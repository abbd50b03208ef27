/*
 * Holds a callback that is swapped out under the lock and called after it is released, so it runs
 * at most once and may itself use the token.
 */
#include "base/ObserverToken.h"

#include <utility>

namespace base {

ObserverToken::ObserverToken(std::function<void()> unregister)
    : unregister_(std::move(unregister)) {}

ObserverToken::~ObserverToken() {
    invalidate();
}

void ObserverToken::invalidate() {
    std::function<void()> unregister;
    {
        std::lock_guard lock(mutex_);
        unregister.swap(unregister_);
    }
    if (unregister)
        unregister();
}

bool ObserverToken::isValid() const {
    std::lock_guard lock(mutex_);
    return unregister_ != nullptr;
}

}  // namespace base
