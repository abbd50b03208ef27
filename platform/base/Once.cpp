#include "base/Once.h"

namespace base {

void Once::call(const std::function<void()>& work) {
    if (done_.load(std::memory_order_acquire)) return;
    std::call_once(flag_, [&] {
        work();
        done_.store(true, std::memory_order_release);
    });
}

}  // namespace base
