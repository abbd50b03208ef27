#pragma once
// Running a closure later on a queue, by default the main queue: at once when
// the queue comes to it, or once a number of seconds of base::Clock passed.
// Thin forms of base::DispatchQueue's own calls; they keep no state.

#include <functional>
#include <memory>

#include "base/DispatchQueue.h"

namespace utility {

void async(std::function<void()> closure,
           const std::shared_ptr<base::DispatchQueue>& queue = base::DispatchQueue::main());
void after(double seconds,
           std::function<void()> closure,
           const std::shared_ptr<base::DispatchQueue>& queue = base::DispatchQueue::main());

}  // namespace utility
