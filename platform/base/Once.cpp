#include "base/Once.h"

namespace base {

// A mutex rather than std::call_once: the latter is unreliable when the work throws.
void Once::call(const std::function<void()>& work) {
    if (done_.load(std::memory_order_acquire))
        return;
    std::lock_guard lock(mutex_);
    if (done_.load(std::memory_order_relaxed))
        return;
    work();
    done_.store(true, std::memory_order_release);
}

}  // namespace base
