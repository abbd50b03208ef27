/*
 * Hands each closure straight to the given queue, moved and not copied; a null queue is not
 * checked for.
 */
#include "QueueHelpers.h"

#include <utility>

namespace utility {

void async(std::function<void()> closure, const std::shared_ptr<base::DispatchQueue>& queue) {
    queue->async(std::move(closure));
}

void after(double seconds,
           std::function<void()> closure,
           const std::shared_ptr<base::DispatchQueue>& queue) {
    queue->asyncAfter(seconds, std::move(closure));
}

}  // namespace utility
