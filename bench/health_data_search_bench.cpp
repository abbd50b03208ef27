// Typing into the Health Data tab's search over the full catalogue on a
// 390x844 screen at scale 3: each letter of a few words, then the next frame
// laid out and drawn; beside it, frames of the browsing screen standing
// still. Counters: the median frame of each kind (ms); the run fails when the
// typing median is above 8.3 ms. The store lives in a folder of its own,
// removed at the end.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "VLProfile.h"
#include "VLUserActivityManager.h"
#include "ViewControllers/HealthData/VLHealthDataViewController.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "gfx/ImageContext.h"
#include "health/PVHealthStore.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/SearchController.h"
#include "ui/controls/SearchBar.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

constexpr double kFrame = 0.016;
constexpr double kBudgetMs = 8.3;

void BM_HealthDataSearchTyping(benchmark::State& state) {
    base::ScopedManualClock clock;
    char pattern[] = "/tmp/health_data_search_bench.XXXXXX";
    std::filesystem::path dir = mkdtemp(pattern);
    base::setApplicationDataDirectory(dir / "app");
    std::filesystem::create_directories(dir / "app");
    base::Bundle::setMainResourcePath(std::filesystem::path(SUITE_SOURCE_DIR) / "health" /
                                      "Resources");
    for (auto _ : state) {
        auto store = std::make_shared<health::PVHealthStore>(dir / "store");
        auto profile = std::make_shared<VLProfile>(store);
        auto root = base::make<VLHealthDataViewController>(profile);
        profile->userActivityManager()->setRootViewController(root);
        auto navigation = base::make<ui::NavigationController>(root);
        auto device = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
        auto window = base::make<ui::Window>(device);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        clock->advance(1);
        base::RunLoop::main().runUntilIdle();
        window->layoutIfNeeded();
        gfx::ImageContext target(window->bounds().size, 3, true);

        std::vector<double> still;
        for (int i = 0; i < 60; ++i) {
            clock->advance(kFrame);
            window->setNeedsRender();
            still.push_back(timedFrame(*window, target, false));
        }
        std::vector<double> typing;
        auto& search = *root->searchController();
        for (const std::string word : {"heart rate", "blood pressure", "steps", "sleep"}) {
            std::string text;
            for (char letter : word) {
                text.push_back(letter);
                clock->advance(kFrame);
                const auto start = std::chrono::steady_clock::now();
                search.searchBar()->setText(text);
                root->updateSearchResultsForSearchController(search);
                timedFrame(*window, target, true);
                typing.push_back(millisecondsSince(start));
            }
            search.searchBar()->setText("");
            root->updateSearchResultsForSearchController(search);
        }
        state.counters["typing_frame_ms"] = median(typing);
        state.counters["still_frame_ms"] = median(still);
        state.counters["letters"] = static_cast<double>(typing.size());
        if (median(typing) > kBudgetMs)
            state.SkipWithError("the median frame after a letter is above 8.3 ms");
        window.reset();
        base::RunLoop::main().runUntilIdle();
    }
    base::Bundle::setMainResourcePath({});
    base::setApplicationDataDirectory({});
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HealthDataSearchTyping)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
