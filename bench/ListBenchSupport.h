#pragma once
// Shared by the list benchmarks: start a list provider and ask for the next
// page after every answer until it lists all the samples.

#include <chrono>
#include <cstddef>
#include <memory>

#include "BenchSupport.h"
#include "base/RunLoop.h"

// Milliseconds from the start of collection to the last page.
template <typename Provider>
double pageToTheEnd(const std::shared_ptr<Provider>& provider, size_t total) {
    const auto start = std::chrono::steady_clock::now();
    int answers = 0;
    provider->dataListViewControllerShouldStartCollectingDataWithUpdateHandler(nullptr,
                                                                               [&] { ++answers; });
    int asked = 0;
    while (provider->samples().count() < total) {
        if (!base::RunLoop::main().runUntil([&] { return answers > asked; }, 60))
            break;
        asked = answers;
        provider->dataListViewControllerIsNearEndOfScreen(nullptr);
    }
    const double ms = millisecondsSince(start);
    provider->dataListViewControllerShouldStopCollectingData(nullptr);
    return ms;
}
