#pragma once
// Joins a set of tasks: enter() before each, leave() when it ends; notify()
// runs a block on a queue once the count is back to zero, wait() blocks until
// then. A group can be reused after it emptied. Not a barrier and not a counter
// of results (see Semaphore for hand-offs).

#include <functional>
#include <memory>

namespace base {

class DispatchQueue;

class DispatchGroup {
  public:
    using Block = std::function<void()>;

    DispatchGroup();
    DispatchGroup(const DispatchGroup&) = delete;
    DispatchGroup& operator=(const DispatchGroup&) = delete;
    ~DispatchGroup();

    // Any thread. leave() without a matching enter() asserts.
    void enter();
    void leave();

    // enter(), then the block on the queue, then leave().
    void async(const std::shared_ptr<DispatchQueue>& queue, Block block);

    // Queues the block on the queue when the group is empty: at once if it is
    // empty now, else when the last task leaves. Each notify runs once.
    void notify(std::shared_ptr<DispatchQueue> queue, Block block);

    // Blocks the calling thread until the group is empty.
    void wait();
    // The same, for at most timeoutSeconds of base::Clock; false on timeout.
    bool wait(double timeoutSeconds);

    // Tasks entered and not yet left.
    long count() const;

  private:
    struct State;
    std::shared_ptr<State> state_;  // shared with blocks started by async()
};

}  // namespace base
