// Scrolling the Nutrition category screen (one row per display type) from
// the top to the bottom in 16 ms frames on a 390x844 screen at scale 3, each
// frame laid out and drawn; beside it, frames of the same screen standing
// still. Counters: the median frame of each kind (ms); the run fails when the
// scrolling median is above 8.3 ms. The store lives in a folder of its own,
// removed at the end.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "VLProfile.h"
#include "VLUserActivityManager.h"
#include "ViewControllers/HealthData/VLHealthDataCategoryViewController.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "gfx/ImageContext.h"
#include "health/PVHealthStore.h"
#include "healthui/PVDisplayCategoryController.h"
#include "healthui/PVDisplayTypeController.h"
#include "ui/controllers/NavigationController.h"
#include "ui/lists/TableView.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

// Seconds on the manual clock. With kStep points per frame the list moves at 40 / 0.016 = 2500
// points a second. kBudgetMs is in milliseconds of real time.
constexpr double kFrame = 0.016;
constexpr double kStep = 40;
constexpr double kBudgetMs = 8.3;

void BM_NutritionCategoryScroll(benchmark::State& state) {
    // From here on time stands still for code that reads this clock, except where the bench
    // advances it.
    base::ScopedManualClock clock;
    // mkdtemp writes the unique name over the X characters, so this has to be a writable array and
    // not a string literal.
    char pattern[] = "/tmp/health_category_bench.XXXXXX";
    std::filesystem::path dir = mkdtemp(pattern);
    // The data and resource paths are process-wide settings, so they are set before the store and
    // profile are built and reset at the end.
    base::setApplicationDataDirectory(dir / "app");
    std::filesystem::create_directories(dir / "app");
    base::Bundle::setMainResourcePath(std::filesystem::path(SUITE_SOURCE_DIR) / "health" /
                                      "Resources");
    // The body builds the whole screen as well as scrolling it, so the time the library reports
    // covers setup too; the frame figures are in the counters.
    for (auto _ : state) {
        auto store = std::make_shared<health::PVHealthStore>(dir / "store");
        auto profile = std::make_shared<VLProfile>(store);
        // The category and its display types are looked up with the same identifier, so the title
        // and the rows belong together.
        auto category = profile->displayCategoryController()->categoryWithID(4);
        auto types = profile->displayTypeController()->displayTypesForCategoryIdentifier(4);
        auto screen = base::make<VLHealthDataCategoryViewController>(
            types, profile, category->displayName(), category);
        profile->userActivityManager()->setRootViewController(screen);
        auto navigation = base::make<ui::NavigationController>(screen);
        auto device = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
        auto window = base::make<ui::Window>(device);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        // Waits for the date ranges to load, with a timeout of 10, so that their arrival doesn't
        // fall into the measured frames.
        base::RunLoop::main().runUntil(
            [&] {
                return profile->sampleTypeDateRangeController()
                    ->dateRangesBySampleType()
                    .has_value();
            },
            10);
        // Moves the clock on by a second and drains the loop, so timers and work that came due are
        // finished before the first layout.
        clock->advance(1);
        base::RunLoop::main().runUntilIdle();
        window->layoutIfNeeded();
        gfx::ImageContext target(window->bounds().size, 3, true);
        auto frame = [&] {
            auto start = std::chrono::steady_clock::now();
            window->layoutIfNeeded();
            window->render(target.context());
            // Reading a pixel keeps the compiler from treating the drawing as unused.
            benchmark::DoNotOptimize(target.bitmap().pixel(0, 0));
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                             start)
                .count();
        };
        auto table = screen->tableView();
        std::vector<double> scrolling;
        // The end is tested after drawing, so the bottom position is measured too. From 0 with a
        // bottom of 100 the offsets are 0, 40, 80 and 100: four frames. A list that doesn't scroll
        // still gives one.
        for (double y = table->minimumContentOffset().y;; y += kStep) {
            clock->advance(kFrame);
            // Read again for each frame, because the content height may change as rows are laid
            // out.
            double bottom = table->maximumContentOffset().y;
            table->setContentOffset({0, std::min(y, bottom)});
            scrolling.push_back(frame());
            if (y >= bottom)
                break;
        }
        std::vector<double> still;
        for (int i = 0; i < 100; ++i) {
            clock->advance(kFrame);
            // Without these two marks an unchanged screen could skip its layout and drawing, and
            // the still frames would measure nothing.
            window->setNeedsRender();
            table->setNeedsLayout();
            still.push_back(frame());
        }
        state.counters["rows"] = static_cast<double>(types.size());
        state.counters["scroll_frame_ms"] = median(scrolling);
        state.counters["still_frame_ms"] = median(still);
        state.counters["frames"] = static_cast<double>(scrolling.size());
        // SkipWithError marks the run as failed but doesn't leave the function, so the cleanup
        // below still happens.
        if (median(scrolling) > kBudgetMs)
            state.SkipWithError("the median scrolling frame is above 8.3 ms");
        // Drops the bench's reference to the window first, then runs what that queued while the
        // profile and store still exist.
        window.reset();
        base::RunLoop::main().runUntilIdle();
    }
    base::Bundle::setMainResourcePath({});
    base::setApplicationDataDirectory({});
    // The store and profile were local to the loop body, so the bench's own references to them are
    // gone before their folder is deleted.
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_NutritionCategoryScroll)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
