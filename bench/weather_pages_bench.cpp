// The page view with 20 cities at 390x844 scale 3: frames while a finger
// drags it from one page to the next and the page settles (the pages stagger,
// the shared background cross-fades to the next city's weather) and, in the
// same run, frames of the same screen standing still with its background animating. Each frame lays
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
#include "ui/views/Event.h"
#include "ui/views/Screen.h"
#include "ui/views/Touch.h"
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
        // A finger drags each page most of the way over, a move a frame, and
        // lets go; the frames until the next page settles count as paging too.
        // Dragging is what makes the shared background cross-fade.
        auto send = [&](const std::shared_ptr<ui::Touch>& touch) {
            window->sendEvent(ui::Event::touches({touch}));
        };
        for (int page = 0; page < 6; ++page) {
            auto touch = std::make_shared<ui::Touch>(gfx::Point{w - 20, 150});
            send(touch);
            for (int f = 1; f <= kFramesPerPage; ++f) {
                clock->advance(kFrame);
                touch->moveTo({w - 20 - 0.8 * w * f / kFramesPerPage, 150});
                send(touch);
                paging.push_back(frame());
            }
            clock->advance(kFrame);
            touch->end();
            send(touch);
            for (int f = 0; f < 60 && view->isDecelerating(); ++f) {
                clock->advance(kFrame);
                paging.push_back(frame());
            }
        }
        if (controller->activeCityIndex() != 6)
            state.SkipWithError("the drags did not page through six cities");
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
