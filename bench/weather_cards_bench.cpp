// The card list with 20 cities at 390x844 scale 3: frames while it scrolls
// with its one-second clock ticking, frames of the change into a page held
// at progress 0.5 (the card layout and the page-tall card layout
// interpolated), and, in the same run, frames of the list standing still.
// Each frame lays out and draws the screen. Counters: the median frame of
// each kind (ms); the goal is a scrolling and a transition median within
// 8.3 ms. The cities are made in memory: the run leaves no files.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "WeatherBenchSupport.h"
#include "XECardCollectionViewController.h"
#include "XEReorderableCardLayout.h"
#include "XETransitionCardLayout.h"
#include "base/Clock.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "gfx/ImageContext.h"
#include "ui/lists/CollectionView.h"
#include "ui/lists/CollectionViewTransitionLayout.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"
#include "weatherui/BQXDynamicWeatherBackground.h"

namespace {

constexpr double kFrame = 0.016;
constexpr int kCities = 20;
constexpr int kFrames = 120;

void BM_WeatherCards(benchmark::State& state) {
    base::ScopedManualClock clock(base::Date(788918400));
    for (auto _ : state) {
        auto window = makePhoneWindow();
        auto controller = base::make<XECardCollectionViewController>();
        controller->setCities(makeCities(kCities));
        window->setRootViewController(controller);
        window->layoutIfNeeded();
        gfx::ImageContext target(window->bounds().size, 3, true);
        auto frame = [&] { return timedFrame(*window, target, true); };
        auto view = controller->collectionView();
        double maxOffset = view->contentSize().height - view->bounds().size.height;

        // Down the list as a drag would; the clock's second ticks fall in it.
        std::vector<double> scrolling;
        for (int f = 1; f <= kFrames; ++f) {
            clock->advance(kFrame);
            view->setContentOffset({0, maxOffset * f / kFrames});
            scrolling.push_back(frame());
        }
        view->setContentOffset({0, 0});
        frame();

        std::vector<double> still;
        for (int i = 0; i < kFrames; ++i) {
            clock->advance(kFrame);
            window->setNeedsRender();
            still.push_back(frame());
        }

        // Half way from the cards to a page-tall third card.
        auto pageTall = base::make<XETransitionCardLayout>();
        pageTall->setPivotIndexPath(ui::IndexPath::forItem(2, 0));
        pageTall->setFooterReferenceSize(controller->cardLayout()->footerReferenceSize());
        auto transition = view->startInteractiveTransitionToCollectionViewLayout(pageTall);
        transition->setTransitionProgress(0.5);
        std::vector<double> pinching;
        for (int i = 0; i < kFrames; ++i) {
            clock->advance(kFrame);
            transition->invalidateLayout();
            window->setNeedsRender();
            pinching.push_back(frame());
        }
        view->cancelInteractiveTransition();
        clock->advance(1);
        frame();

        double scrollingMedian = median(scrolling);
        double pinchingMedian = median(pinching);
        double stillMedian = median(still);
        state.counters["scrolling_frame_ms"] = scrollingMedian;
        state.counters["transition_frame_ms"] = pinchingMedian;
        state.counters["still_frame_ms"] = stillMedian;
        // Shown even when a goal is missed (an error hides the counters).
        std::fprintf(stderr, "scrolling %.2f ms, transition %.2f ms, still %.2f ms\n",
                     scrollingMedian, pinchingMedian, stillMedian);
        window->setRootViewController(nullptr);
        weatherui::BQXDynamicWeatherBackground::drainPool();
        if (scrollingMedian > 8.3)
            state.SkipWithError("the scrolling median frame is over 8.3 ms");
        else if (pinchingMedian > 8.3)
            state.SkipWithError("the transition median frame is over 8.3 ms");
    }
}
BENCHMARK(BM_WeatherCards)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
