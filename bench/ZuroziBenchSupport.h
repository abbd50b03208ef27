#pragma once
// What Zurozi's benchmarks share: a private data folder for a run's
// preferences (no service address, so nothing leaves the process), removed
// at the end; the app's screen in a window with the first stock selected,
// torn down at the end; timed frames; and the median of a run's frames.

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "StocksMainController.h"
#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "gfx/ImageContext.h"
#include "stocks/NetPreferences.h"
#include "stocks/StockManager.h"
#include "stocks/StocksPreferences.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace zurozi_bench {

inline double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

struct Folder {
    explicit Folder(const std::string& name) {
        path = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path / "shared");
        std::filesystem::create_directories(path / "data");
        base::UserDefaults::setSharedDefaultsDirectory(path / "shared");
        base::setApplicationDataDirectory(path / "data");
        base::UserDefaults::resetStandardUserDefaults();
        StocksPreferences::resetSharedPreferences();
        NetPreferences::sharedPreferences().setServiceBaseURL(std::nullopt);
    }
    ~Folder() {
        base::UserDefaults::setSharedDefaultsDirectory({});
        base::setApplicationDataDirectory({});
        std::filesystem::remove_all(path);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    std::filesystem::path path;
};

// The coordinator's screen over the shared list, the first stock selected.
struct AppScreen {
    explicit AppScreen(const std::shared_ptr<ui::Screen>& screen) {
        StocksController::setObservesHostReachability(false);
        controller = StocksMainController::sharedStocksController();
        window = base::make<ui::Window>(screen);
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
        controller->setSelectedStock(StockManager::sharedManager().stocksList().front());
        window->layoutIfNeeded();
        base::RunLoop::main().runUntilIdle();
        target = std::make_unique<gfx::ImageContext>(window->bounds().size, 3, true);
    }
    ~AppScreen() {
        window->setRootViewController(nullptr);
        window->setHidden(true);
        StocksMainController::resetSharedStocksController();
        StockManager::resetSharedManager();
        base::RunLoop::main().runUntilIdle();
    }
    AppScreen(const AppScreen&) = delete;
    AppScreen& operator=(const AppScreen&) = delete;

    // One frame `seconds` later: what is due runs, then layout and a render (ms).
    double frame(base::ManualClock& clock, double seconds) {
        clock.advance(seconds);
        auto start = std::chrono::steady_clock::now();
        base::RunLoop::main().runUntilIdle();
        window->layoutIfNeeded();
        window->render(target->context());
        benchmark::DoNotOptimize(target->bitmap().pixel(0, 0));
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    }

    std::shared_ptr<StocksMainController> controller;
    std::shared_ptr<ui::Window> window;
    std::unique_ptr<gfx::ImageContext> target;
};

}  // namespace zurozi_bench
