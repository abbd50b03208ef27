#pragma once
// What the benchmarks share.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "base/RunLoop.h"
#include "gfx/ImageContext.h"
#include "ui/views/Window.h"

// The middle of the values (the upper middle of an even count); 0 for none.
inline double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

inline double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// One frame of `window` into `target` (after the main run loop's waiting
// work when `drainRunLoop`), in milliseconds.
inline double timedFrame(ui::Window& window, gfx::ImageContext& target, bool drainRunLoop) {
    const auto start = std::chrono::steady_clock::now();
    if (drainRunLoop)
        base::RunLoop::main().runUntilIdle();
    window.layoutIfNeeded();
    window.render(target.context());
    benchmark::DoNotOptimize(target.bitmap().pixel(0, 0));
    return millisecondsSince(start);
}

// A folder of the run's own under /tmp, the application data directory while
// it lives, removed with everything in it at the end.
struct BenchDataFolder {
    explicit BenchDataFolder(const std::string& name) {
        std::string pattern = "/tmp/" + name + ".XXXXXX";
        path = mkdtemp(pattern.data());
        base::setApplicationDataDirectory(path / "app");
        std::filesystem::create_directories(path / "app");
    }
    ~BenchDataFolder() {
        base::setApplicationDataDirectory({});
        std::filesystem::remove_all(path);
    }
    BenchDataFolder(const BenchDataFolder&) = delete;
    BenchDataFolder& operator=(const BenchDataFolder&) = delete;
    std::filesystem::path path;
};
