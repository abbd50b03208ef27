// The page view with 20 cities at 390x844 scale 3: frames while it scrolls
// from one page to the next (the pages stagger, the shared background
// cross-fades to the next city's weather) and, in the same run, frames of the
// same screen standing still with its background animating. Each frame lays
// out and draws the screen. Counters: the median frame of each kind (ms) and
// their ratio; the goals are a paging median within 8.3 ms and within 1.5×
// the still one. The cities are made in memory: the run leaves no files.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "WeatherBenchSupport.h"
#include "XEPageCollectionViewController.h"
#include "base/Clock.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "gfx/ImageContext.h"
#include "ui/lists/CollectionView.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"
#include "weather/City.h"
#include "weatherui/BQXDynamicWeatherBackground.h"

namespace {

constexpr double kFrame = 0.016;
constexpr int kCities = 20;
constexpr int kFramesPerPage = 24;

void BM_WeatherPaging(benchmark::State& state) {
    base::ScopedManualClock clock(base::Date(788918400));
    for (auto _ : state) {
        auto window = makePhoneWindow();
        auto controller = base::make<XEPageCollectionViewController>();
        controller->setCities(makeCities(kCities));
        controller->setActiveCityIndex(0);
        window->setRootViewController(controller);
        window->layoutIfNeeded();
        gfx::ImageContext target(window->bounds().size, 3, true);
        auto frame = [&] { return timedFrame(*window, target, true); };
        auto view = controller->collectionView();
        double w = window->bounds().size.width;
        std::vector<double> paging;
        // Across the first pages, each scrolled over in steps as a drag would.
        for (int page = 0; page < 6; ++page) {
            for (int f = 1; f <= kFramesPerPage; ++f) {
                clock->advance(kFrame);
                view->setContentOffset({w * (page + double(f) / kFramesPerPage), 0});
                paging.push_back(frame());
            }
        }
        std::vector<double> still;
        for (int i = 0; i < 6 * kFramesPerPage; ++i) {
            clock->advance(kFrame);
            window->setNeedsRender();
            still.push_back(frame());
        }
        double pagingMedian = median(paging);
        double stillMedian = median(still);
        state.counters["paging_frame_ms"] = pagingMedian;
        state.counters["still_frame_ms"] = stillMedian;
        state.counters["ratio"] = stillMedian > 0 ? pagingMedian / stillMedian : 0;
        // Shown even when a goal is missed (an error hides the counters).
        std::fprintf(stderr, "paging %.2f ms, still %.2f ms, ratio %.2f\n", pagingMedian,
                     stillMedian, state.counters["ratio"].value);
        window->setRootViewController(nullptr);
        weatherui::BQXDynamicWeatherBackground::drainPool();
        if (pagingMedian > 8.3)
            state.SkipWithError("the paging median frame is over 8.3 ms");
        else if (pagingMedian > 1.5 * stillMedian)
            state.SkipWithError("the paging frame is over 1.5 times the still one");
    }
}
BENCHMARK(BM_WeatherPaging)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
