// Hand-off cost of the queues against a bare thread and condition variable
// doing the same two hops. Goal: the queues within 2x of the bare ping-pong.
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "base/Semaphore.h"

namespace {

// Main thread -> worker -> main thread, through the global queue and the main
// queue, driven by the main run loop as the app's would be.
void BM_MainQueueRoundTrip(benchmark::State& state) {
    auto& loop = base::RunLoop::main();
    auto& main = base::DispatchQueue::main();
    auto& global = base::DispatchQueue::global();
    bool done = false;
    for (auto _ : state) {
        done = false;
        global->async([&] { main->async([&] { done = true; }); });
        loop.runUntil([&] { return done; }, 60);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MainQueueRoundTrip)->UseRealTime();

// Main thread -> serial queue -> main thread, the reply through a semaphore.
void BM_SerialQueueHandOff(benchmark::State& state) {
    auto queue = base::make<base::DispatchQueue>("bench");
    base::Semaphore reply;
    for (auto _ : state) {
        queue->async([&] { reply.signal(); });
        reply.wait();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SerialQueueHandOff)->UseRealTime();

// The floor: two threads passing a turn back and forth under one condition variable.
void BM_ThreadConditionVariablePingPong(benchmark::State& state) {
    std::mutex mutex;
    std::condition_variable cv;
    int turn = 0;  // 0: main's, 1: partner's, 2: partner must stop
    std::thread partner([&] {
        std::unique_lock lock(mutex);
        for (;;) {
            cv.wait(lock, [&] { return turn != 0; });
            if (turn == 2)
                return;
            turn = 0;
            cv.notify_all();
        }
    });
    for (auto _ : state) {
        std::unique_lock lock(mutex);
        turn = 1;
        cv.notify_all();
        cv.wait(lock, [&] { return turn == 0; });
    }
    {
        std::lock_guard lock(mutex);
        turn = 2;
        cv.notify_all();
    }
    partner.join();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ThreadConditionVariablePingPong)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
