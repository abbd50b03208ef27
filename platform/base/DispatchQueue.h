#pragma once
// Queues that run blocks: the main queue (the main run loop), serial queues (one
// block at a time, in order, on a shared worker pool) and the global concurrent
// queue (a thread pool sized to the cores). Delays read base::Clock. Not an
// operation queue (no dependencies or cancellation; see OperationQueue).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace base {

class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
  public:
    using Block = std::function<void()>;
    enum class Kind { Main, Serial, Concurrent };

    // The main thread's queue; its blocks run in the main run loop, in every mode.
    static const std::shared_ptr<DispatchQueue>& main();
    // The one global concurrent queue.
    static const std::shared_ptr<DispatchQueue>& global();

    // A serial queue, labelled for logs and debugging: base::make<DispatchQueue>("resource").
    explicit DispatchQueue(std::string label);

    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;
    ~DispatchQueue();

    const std::string& label() const { return label_; }
    Kind kind() const { return kind_; }
    bool isMain() const { return kind_ == Kind::Main; }

    // Any thread. Runs the block later on this queue.
    void async(Block block);
    // Any thread. Runs the block on this queue once delaySeconds of base::Clock
    // passed. On the main queue it runs at its due time while a ManualClock advances.
    void asyncAfter(double delaySeconds, Block block);

    // Runs the work on this queue and waits for it; answers what it returns.
    // Asserts instead of deadlocking when called from this very serial queue (and
    // for the main queue, from the main thread). On the global queue the work runs
    // on the calling thread.
    template <class F>
    std::invoke_result_t<F&> sync(F&& work) {
        using R = std::invoke_result_t<F&>;
        if constexpr (std::is_void_v<R>) {
            syncBlock([&work] { work(); });
        } else {
            std::optional<R> result;
            syncBlock([&] { result.emplace(work()); });
            return std::move(*result);
        }
    }

    // Whether the calling code runs on this queue (the main queue: on the main thread).
    bool isCurrent() const;
    // The queue whose block the calling thread runs, the main queue on the main
    // thread, nullptr on a thread of our own.
    static DispatchQueue* current();
    static bool isMainThread();

    // Construction of the two shared queues; use main() and global().
    struct SharedTag {
        explicit SharedTag() = default;
    };
    DispatchQueue(SharedTag, Kind kind, std::string label);

  private:
    struct SerialState;

    void syncBlock(const Block& block);
    void scheduleDrain();
    void drain();

    std::string label_;
    Kind kind_;
    std::unique_ptr<SerialState> serial_;  // serial queues only
};

}  // namespace base
